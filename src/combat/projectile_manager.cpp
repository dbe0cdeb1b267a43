#include "combat/projectile_manager.h"

#include "combat/character.h"
#include "combat/skill_info.h"
#include "hub/hub_services.h"
#include "platform/core/engine.h"

namespace md {
namespace {

constexpr float kSoundVolume = 0.5f;
constexpr float kAimHeight = 1.8f;  // about the chest of a 3.2-unit fighter
constexpr float kArrivalDistance = 0.3f;
constexpr int kPushPower = 3;

// Heard on the side of `fighter` (or of its opponent), in the middle without one.
void PlaySound(const engine::ClipHandle& clip, const Character* fighter, bool opponentOf) {
  const float pan =
      fighter ? AudioManager::FighterPan((fighter->charType == CharType::Bot) != opponentOf) : 0;
  if (DatabaseControler* hub = DatabaseControler::instance; hub && hub->audioManager)
    hub->audioManager->PlayPrefabSFX(clip, kSoundVolume, pan);
}

}  // namespace

void ProjectileManager::Init(Character* newTarget, SkillInfo* info) {
  target = newTarget;
  skillInfo = info;
  isActive = true;
  // The release is the thrower's, the target's opponent.
  if (skillInfo) PlaySound(skillInfo->spawmClip, newTarget, true);
}

void ProjectileManager::Update() {
  if (!isActive) return;
  Character* hit = target.Get();
  if (!hit) {
    // Its target left the scene: nothing would ever end the flight.
    engine().Destroy(&gameObject());
    return;
  }
  // Read anew each frame, so a target that moves is still hit.
  const engine::Vector3 aim = hit->transform().Position() + engine::Vector3{0, kAimHeight, 0};
  const engine::Vector3 from = transform().Position();
  const float distance = engine::Vector3::Distance(from, aim);
  if (distance > kArrivalDistance) {
    const float step = speed * engine().clock.deltaTime;
    transform().SetPosition(step >= distance ? aim : from + (aim - from) * (step / distance));
    return;
  }
  Strike(*hit);
}

void ProjectileManager::Strike(Character& hit) {
  isActive = false;
  if (skillInfo) PlaySound(skillInfo->impactClip, &hit, false);
  engine().Instantiate(impactPrefab, transform().Position());
  // Push-back does not look at the fight; the hit does, so a late arrival only pushes.
  hit.PushBack(hit.transform(), kPushPower);
  hit.OnHit(skillInfo ? skillInfo->basicDame : 0);
  engine().Destroy(&gameObject());
}

}  // namespace md
