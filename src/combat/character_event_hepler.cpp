#include "combat/character_event_hepler.h"

#include "app/hub_services.h"
#include "battle/game_manager.h"
#include "combat/bone_collection.h"
#include "combat/character.h"
#include "combat/kame_skill_controler.h"
#include "combat/prefabs_manager.h"
#include "combat/projectile_manager.h"
#include "combat/skill_info.h"
#include "platform/anim/animator.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/core/engine.h"

namespace md {
namespace {

constexpr float kLoud = 0.5f;
constexpr float kSoft = 0.2f;  // the quick impacts: melee 3 and 8, the chi jab
constexpr float kDashSeconds = 0.3f;
constexpr int kHitPushPower = 1;
constexpr float kThunderSpread = 0.9f;
constexpr engine::Vector3 kAboveFeet{0, 1, 0};
constexpr uint8_t kChargeJingle = 1;
constexpr float kChargeSize = 4, kWideChargeSize = 6;

constexpr engine::Vector3 kFacesLeft{-1, 1, 1};
constexpr engine::Vector3 kFacesLeftUpsideDown{-1, -1, 1};
constexpr engine::Vector3 kBigFacingLeft{-1.6f, 1.6f, 1.6f};

using Fx = engine::ObjectTemplate PrefabsManager::*;

}  // namespace

void CharacterEventHepler::Awake() {
  for (engine::GameObject* o = &gameObject(); o && !character; o = o->parent())
    character = o->GetComponent<Character>();
  auto* animator = gameObject().GetComponent<engine::Animator>();
  if (!animator) return;
  // The animation system calls handlers by the event's name.
  const std::pair<const char*, void (CharacterEventHepler::*)()> handlers[] = {
      {"OnDameOpponent", &CharacterEventHepler::OnDameOpponent},
      {"OnPushBack", &CharacterEventHepler::OnPushBack},
      {"OnSpawnSkillRanged", &CharacterEventHepler::OnSpawnSkillRanged},
      {"FX_SKILL", &CharacterEventHepler::FX_SKILL},
      {"StartChargePowerEvent", &CharacterEventHepler::StartChargePowerEvent},
      {"EndChargePowerEvent", &CharacterEventHepler::EndChargePowerEvent},
      {"MoveToOpponentEvent", &CharacterEventHepler::MoveToOpponentEvent},
      {"EndSkillEvent", &CharacterEventHepler::EndSkillEvent},
      {"AppearEvent", &CharacterEventHepler::AppearEvent},
      {"DisappearEvent", &CharacterEventHepler::DisappearEvent},
      {"FX_Tele", &CharacterEventHepler::FX_Tele},
      {"StartDefense", &CharacterEventHepler::StartDefense},
      {"EndDefense", &CharacterEventHepler::EndDefense},
  };
  for (const auto& [name, handler] : handlers)
    animator->AddEventHandler(name, [this, handler] { (this->*handler)(); });
}

void CharacterEventHepler::Init() {
  gManager = GameManager::instance;
  prefabsManager = gManager ? gManager->prefabsManager : nullptr;
  audioManager = DatabaseControler::instance ? DatabaseControler::instance->audioManager : nullptr;
}

// ---- hits ----

void CharacterEventHepler::OnDameOpponent() {
  SkillInfo* skill = Skill();
  Character* opponent = Opponent();
  if (!skill || !opponent) return;
  opponent->OnHit(skill->basicDame);
  CheckSpawnFX();  // also after a hit the opponent ignored: the impact still shows
}

void CharacterEventHepler::OnPushBack() {
  SkillInfo* skill = Skill();
  Character* opponent = Opponent();
  if (!skill || !opponent) return;
  opponent->OnHit(skill->basicDame);
  opponent->PushBack(opponent->transform(), kHitPushPower);
  CheckSpawnFX();
}

void CharacterEventHepler::CheckSpawnFX() {
  const SkillInfo* skill = Skill();
  if (!skill) return;
  if (skill->Type == SkillType::Ranged)
    OnRangedFx();
  else
    OnMeleeFx();
}

void CharacterEventHepler::OnMeleeFx() {
  const SkillInfo* skill = Skill();
  Character* opponent = Opponent();
  if (!skill || !opponent || !prefabsManager) return;
  engine::Transform* center = Point(opponent, SkillBoneType::Center);
  switch (skill->SkillId) {
    case 0:
    case 1:
    case 2:
    case 7:
      // The basic impacts are pooled; each copy sounds by itself. An empty pool shows nothing.
      if (center && DatabaseControler::instance && DatabaseControler::instance->poolerManager)
        DatabaseControler::instance->poolerManager->SpawnFormPool(PoolType::MeleeFx, center->Position());
      break;
    case 3:
    case 8:
      PlaySound(skill->impactClip, kSoft);
      CreateFx(prefabsManager->hit_impactV7, center);
      break;
    case 4:
      PlaySound(skill->impactClip, kLoud);
      CreateFx(prefabsManager->Explosion_Bomb_V3, center);
      break;
    case 5:
    case 9:
      PlaySound(skill->impactClip, kLoud);
      break;
    case 6:
      PlaySound(skill->impactClip, kLoud);
      CreateFx(prefabsManager->Explosion_Lightning, center);
      break;
    default:
      break;
  }
}

void CharacterEventHepler::OnRangedFx() {
  const SkillInfo* skill = Skill();
  Character* opponent = Opponent();
  if (!skill || !opponent || !prefabsManager) return;
  const engine::Vector3 at = opponent->transform().Position();
  switch (skill->SkillId) {
    case 9: {
      PlaySound(skill->impactClip, kLoud);
      // Each strike lands somewhere else around the opponent.
      const float dx = engine().random.Range(-kThunderSpread, kThunderSpread);
      SpawnAt(prefabsManager->ThunderFx, at + engine::Vector3{dx, 0, 0});
      break;
    }
    case 7:
      SpawnAt(prefabsManager->Impact_Fire_Lv3, at + kAboveFeet);
      break;
    case 3:
      SpawnAt(prefabsManager->Explosion_Fire, at + kAboveFeet);
      break;
    case 0:
      // The chi jab strikes from afar: without a burst on the opponent it punches the air.
      PlaySound(skill->impactClip, kSoft);
      CreateFx(prefabsManager->hit_impactV7, Point(opponent, SkillBoneType::Center));
      break;
    default:
      break;
  }
}

// ---- releases ----

void CharacterEventHepler::OnSpawnSkillRanged() {
  const SkillInfo* skill = Skill();
  if (!skill) return;
  if (skill->Type == SkillType::Melee) {
    if (skill->SkillId == 8) ReleaseBeam();
    return;
  }
  switch (skill->SkillId) {
    case 1:
      ReleaseProjectile(&PrefabsManager::Projectile_Energy_Star, SkillBoneType::Hand_R, false);
      break;
    case 2:
      ReleaseProjectile(&PrefabsManager::Projectile_Spinning_Blade, SkillBoneType::Hand_R, true);
      break;
    case 4:
      ReleaseProjectile(&PrefabsManager::Projectile_Light_Ball_Lv1, SkillBoneType::Hand_L, false);
      break;
    case 5:
      ReleaseProjectile(&PrefabsManager::Projectile_Ice_Ball_Lv1, SkillBoneType::Hand_L, false);
      break;
    case 6:
      ReleaseProjectile(&PrefabsManager::BestBlueEnergyBall_0, SkillBoneType::Skill2, false);
      break;
    case 7:
      ReleaseBeam();
      break;
    case 8:
      ReleaseProjectile(&PrefabsManager::KinhKhiProjectile, SkillBoneType::Skill2, false);
      break;
    default:
      break;
  }
}

void CharacterEventHepler::ReleaseProjectile(Fx fx, SkillBoneType bone, bool mirrored) {
  engine::GameObject* copy = Effect(fx, bone, false);
  if (!copy) return;
  // Init sounds the release itself.
  if (auto* projectile = copy->GetComponent<ProjectileManager>()) projectile->Init(Opponent(), Skill());
  if (mirrored) Mirror(copy, kFacesLeft);
}

void CharacterEventHepler::ReleaseBeam() {
  const SkillInfo* skill = Skill();
  Character* opponent = Opponent();
  if (!skill) return;
  PlaySound(skill->spawmClip, kLoud);
  engine::GameObject* copy = Effect(&PrefabsManager::Laserbeam3, SkillBoneType::Skill2, false);
  if (!copy || !opponent) return;
  if (auto* beam = copy->GetComponent<KameSkillControler>())
    beam->Init(opponent->transform(), IsBot() ? -1 : 1);
}

// ---- wind-ups ----

void CharacterEventHepler::FX_SKILL() {
  const SkillInfo* skill = Skill();
  if (!skill) return;
  if (skill->Type == SkillType::Ranged)
    RangedWindUp(*skill);
  else
    MeleeWindUp(*skill);
}

void CharacterEventHepler::RangedWindUp(const SkillInfo& skill) {
  switch (skill.SkillId) {
    case 3:
      PlaySound(skill.spawmClip, kLoud);
      Mirror(Effect(&PrefabsManager::Flamethrower_001, SkillBoneType::Hand_R, false), kFacesLeft);
      break;
    case 4:
      Mirror(Effect(&PrefabsManager::ShockWaveShield5x6_0, SkillBoneType::Hand_L, false), kFacesLeft);
      break;
    case 5:
      Effect(&PrefabsManager::Projectile_Ice_Ball_Lv1_Demo, SkillBoneType::Hand_L, true);
      break;
    case 6:
      PlaySound(skill.chargePower, kLoud);
      Effect(&PrefabsManager::BlueBallDemo, SkillBoneType::Skill2, true);
      break;
    case 7:
      PlaySound(skill.chargePower, kLoud);
      Effect(&PrefabsManager::Charge_Fire, SkillBoneType::Skill2, true);
      break;
    case 8:
      PlaySound(skill.chargePower, kLoud);
      Effect(&PrefabsManager::kinhKhiDemo, SkillBoneType::Skill2, true);
      break;
    default:
      break;
  }
}

void CharacterEventHepler::MeleeWindUp(const SkillInfo& skill) {
  switch (skill.SkillId) {
    case 2:
    case 7:
      Mirror(Effect(&PrefabsManager::fx_handPunch, SkillBoneType::Feet_L, false), kFacesLeftUpsideDown);
      break;
    case 4:
      Effect(&PrefabsManager::Projectile_Fire_Ball_Lv2, SkillBoneType::Hand_L, true);
      break;
    case 5:
      PlaySound(skill.spawmClip, kLoud);
      Effect(&PrefabsManager::Aura_V24, SkillBoneType::Center, false);
      break;
    case 6:
      Mirror(Effect(&PrefabsManager::Projectile_Lightning_Ball_Lv3, SkillBoneType::Skill2, true),
             kBigFacingLeft);
      break;
    case 8:
      Effect(&PrefabsManager::Charge_Fire, SkillBoneType::Skill2, true);
      break;
    default:
      break;
  }
}

// ---- charge, movement, visibility, defence ----

float CharacterEventHepler::ChargeSize(const SkillInfo& skill) {
  const bool wide = skill.Type == SkillType::Ranged && (skill.SkillId == 8 || skill.SkillId == 9);
  return wide ? kWideChargeSize : kChargeSize;
}

void CharacterEventHepler::StartChargePowerEvent() {
  if (audioManager) audioManager->PlayInter(kChargeJingle, kLoud);
  const SkillInfo* skill = Skill();
  engine::Transform* center = Point(character, SkillBoneType::Center);
  if (!skill || !center) return;
  character->ChargePowerFx(true, *center, ChargeSize(*skill));
}

void CharacterEventHepler::EndChargePowerEvent() {
  // The charge sound runs out by itself.
  if (character) character->ChargePowerFx(false, transform(), kChargeSize);
}

void CharacterEventHepler::MoveToOpponentEvent() {
  if (Character* opponent = Opponent()) character->MoveToOpponent(opponent->transform(), kDashSeconds);
}

void CharacterEventHepler::EndSkillEvent() {
  if (character) character->ChangeStateActive(false);
}

void CharacterEventHepler::AppearEvent() {
  if (auto* skeleton = gameObject().GetComponent<engine::SkeletonAnimation>()) skeleton->visible = true;
}

void CharacterEventHepler::DisappearEvent() {
  if (auto* skeleton = gameObject().GetComponent<engine::SkeletonAnimation>()) skeleton->visible = false;
}

void CharacterEventHepler::FX_Tele() {
  if (audioManager && !audioManager->prefabsSfx.audioClips.empty())
    PlaySound(audioManager->prefabsSfx.audioClips[0], kLoud);
  Effect(&PrefabsManager::star_flash_v1, SkillBoneType::Center, false);
}

void CharacterEventHepler::StartDefense() {
  if (const SkillInfo* skill = Skill()) PlaySound(skill->spawmClip, kLoud);
  if (character) character->ChangeDefenseSate(true);
}

void CharacterEventHepler::EndDefense() {
  if (character) character->ChangeDefenseSate(false);
}

// ---- helpers ----

engine::GameObject* CharacterEventHepler::CreateFx(const engine::ObjectTemplate& fx,
                                                   engine::Transform* parent, bool isSetParent) {
  if (!parent) return nullptr;
  return engine().Instantiate(fx, parent->Position(), isSetParent ? &parent->gameObject() : nullptr);
}

SkillInfo* CharacterEventHepler::Skill() const {
  return character ? character->skillInfo : nullptr;
}

Character* CharacterEventHepler::Opponent() const {
  return character ? character->oppenent : nullptr;
}

bool CharacterEventHepler::IsBot() const {
  return character && character->charType == CharType::Bot;
}

engine::Transform* CharacterEventHepler::Point(const Character* fighter, SkillBoneType bone) {
  engine::GameObject* point = fighter && fighter->bones() ? fighter->bones()->GetBone(bone) : nullptr;
  return point ? &point->transform : nullptr;
}

void CharacterEventHepler::PlaySound(const engine::ClipHandle& clip, float volume) {
  if (audioManager) audioManager->PlayPrefabSFX(clip, volume);
}

engine::GameObject* CharacterEventHepler::SpawnAt(const engine::ObjectTemplate& fx,
                                                  engine::Vector3 position) {
  return engine().Instantiate(fx, position);
}

engine::GameObject* CharacterEventHepler::Effect(Fx fx, SkillBoneType bone, bool attached) {
  if (!prefabsManager) return nullptr;
  return CreateFx(prefabsManager->*fx, Point(character, bone), attached);
}

void CharacterEventHepler::Mirror(engine::GameObject* copy, engine::Vector3 scale) {
  if (copy && IsBot()) copy->transform.localScale = scale;
}

}  // namespace md
