/*
 * Carries a fighter through a battle: Awake links it to its opponent and health bar, Init gives it
 * a skin and health, and attacks set a number and a trigger on the animator. Hits only lower the
 * health; the per-frame CheckDefeat notices that it has run out and ends the game. The active
 * state set by an attack lasts until ChangeStateActive(false), and for the player it also blocks
 * the board's items. EndOfFight then clears what a cut-off attack left on both fighters, the stage
 * and the camera.
 */
#include "combat/character.h"

#include <vector>

#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "board/skill_slot_manager.h"
#include "board/slot.h"
#include "board/spawn_item_button.h"
#include "combat/backgound_controler.h"
#include "combat/bone_collection.h"
#include "combat/camera_controler.h"
#include "combat/character_event_hepler.h"
#include "combat/heath_bar.h"
#include "combat/hit_fx.h"
#include "combat/skill_info.h"
#include "platform/anim/animator.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/core/engine.h"
#include "settings/graphics_switches.h"
#include "skins/skin_info.h"

namespace md {
namespace {

constexpr float kPushBackRange = 15;
constexpr float kPushBackSeconds = 0.3f;
constexpr float kInFrontOfTarget = 1.5f;
constexpr int kAttachmentPoints = 8;

// Null outside the battle scene (the effect gallery builds fighters on their own).
GamePlay_MiddleUI* MiddleUI() {
  return GameManager::instance ? &GameManager::instance->Middle() : nullptr;
}

}  // namespace

void Character::Awake() {
  boneCollection = gameObject().GetComponent<BoneCollection>();
  if (skeletonAnimator) animator = skeletonAnimator->gameObject().GetComponent<engine::Animator>();
  GameManager* game = GameManager::instance;
  GamePlay_MiddleUI* middle = MiddleUI();
  if (charType == CharType::Bot) {
    // The opponent and the health bar are looked up once, here. Left null, PushBack does nothing
    // and health changes are not displayed.
    oppenent = game ? game->mainPlayer : nullptr;
    gameObject().tag = Name(GameTagType::Opponent);
    heathBar = middle ? middle->OpponentHeathBar : nullptr;
  } else {
    oppenent = game ? game->mainOpponent : nullptr;
    gameObject().tag = Name(GameTagType::Player);
    heathBar = middle ? middle->PlayerHeathBar : nullptr;
    isPlayer = true;
  }
}

void Character::Init(const SkinInfo& skinInfo) {
  if (skeletonAnimator) {
    skeletonAnimator->SetSkin(SkinIdName(skinInfo.id));
    skeletonAnimator->Initialize(true);
  }
  // Health is 0 until this runs, and CheckDefeat would take that for a defeat once the fight is
  // on.
  InitHeath("", skinInfo.heath);
  if (skeletonAnimator)
    if (auto* helper = skeletonAnimator->gameObject().GetComponent<CharacterEventHepler>()) helper->Init();
}

engine::Vector3 Character::GetPosSlotSkeleton(const std::string& name) const {
  return skeletonAnimator ? skeletonAnimator->BoneWorldPosition(name) : transform().Position();
}

void Character::OnHit(int dame) {
  GameManager* game = GameManager::instance;
  if (!game || !game->IsFighting() || isDefense) return;
  if (animator) {
    // One of four reactions, 0 to 3. The number is set before the trigger so that the controller
    // already has it when the trigger fires.
    animator->SetInteger(Name(AnimationType::HitValue), engine().random.Range(0, 4));
    animator->SetTrigger(Name(AnimationType::Hit));
  }
  if (!isPlayer)
    if (GamePlay_MiddleUI* middle = MiddleUI()) middle->hitFx->AddHit();
  // Unlike defence, which drops the hit altogether, this keeps the reaction and the hit count and
  // spares only the health.
  if (isNotReciveDame) return;
  // Taken before the health drops, so only the hit that crosses zero counts as the knockout; later
  // hits on a beaten fighter do not.
  const bool standing = heath > 0;
  SetHeath(-dame);
  ShakeView(standing && heath <= 0, dame);
}

void Character::ShakeView(bool knockout, int dame) const {
  GameManager* game = GameManager::instance;
  // With a starting health of 200 the threshold is about 30: a hit of 40 shakes the view, one of
  // 20 does not unless it knocks out.
  const bool heavy = static_cast<float>(dame) >= kHeavyHitShare * static_cast<float>(startHeath);
  if (!game || !game->cameraControler || !(knockout || heavy) || !ScreenShakeOn()) return;
  game->cameraControler->Shake(knockout ? CameraControler::ShakeKind::Knockout
                                        : CameraControler::ShakeKind::HeavyHit);
}

void Character::MeleeAttack(SkillInfo* info) {
  ChangeStateActive(true);
  skillInfo = info;
  if (animator && info) {
    animator->SetInteger(Name(AnimationType::MeleeValue), info->SkillId);
    animator->SetTrigger(Name(AnimationType::Melee));
  }
}

void Character::RangedAttack(SkillInfo* info) {
  ChangeStateActive(true);
  skillInfo = info;
  if (animator && info) {
    animator->SetInteger(Name(AnimationType::RangedValue), info->SkillId);
    animator->SetTrigger(Name(AnimationType::Ranged));
  }
}

void Character::ChangeStateActive(bool state) {
  isSkillActiving = state;
  // The board belongs to the player, so the bot's attacks must not block its items.
  if (charType == CharType::Bot) return;
  GameManager* game = GameManager::instance;
  if (!game || !game->skillSlotManager) return;
  for (Slot* slot : game->skillSlotManager->slots)
    if (slot && slot->GetState() == SlotState::Full && slot->itemSkill) slot->itemSkill->BlockSkill(state);
}

void Character::PushBack(engine::Transform& target, int power) {
  if (isDefense || !oppenent) return;
  // The range is measured between the two fighters, not to the target; at exactly 15 the push
  // still happens.
  if (engine::Vector3::Distance(oppenent->transform().Position(), transform().Position()) > kPushBackRange)
    return;
  // Backwards is against the target's own right: standing at x = 2 and facing +x, a power of 3
  // sends it to x = -1.
  const engine::Vector3 end = target.Position() - target.Right() * static_cast<float>(power);
  engine().tweens.Move(target, end, kPushBackSeconds);
}

void Character::MoveToOpponent(engine::Transform& target, float speed) {
  // The spot in front of the target is read anew each frame: two fighters dashing at once meet face
  // to face instead of passing through each other.
  const engine::Vector3 from = transform().Position();
  engine::Transform* self = &transform();
  engine::WeakObject aim(&target.gameObject());
  engine::Vector3 end = target.Position() + target.Right() * kInFrontOfTarget;
  // dash_ has room for one dash, and overwriting it would bend the one in flight. dashStateTween
  // keeps the older id here, so a further call can still tell whether dash_ is taken.
  if (engine().tweens.IsActive(dashStateTween)) {
    // A dash before still runs on the fighter's state: this one keeps a copy.
    dashTween = engine()
                    .tweens
                    .Create(&gameObject(), self, speed,
                            [self, from, aim, end](float t) mutable { DashStep(*self, from, aim, end, t); })
                    .id();
    return;
  }
  // Held by the fighter, so the tween's step is small enough to store without the heap.
  dash_ = {from, aim, end};
  dashStateTween = dashTween =
      engine()
          .tweens
          .Create(&gameObject(), self, speed,
                  [self, dash = &dash_](float t) { DashStep(*self, dash->from, dash->aim, dash->end, t); })
          .id();
}

void Character::DashStep(engine::Transform& self, engine::Vector3 from, const engine::WeakObject& aim,
                         engine::Vector3& end, float t) {
  // The end is written back through the reference, so if the target is destroyed the dash finishes
  // at the last spot seen. From x = 0 towards 8, t = 0.5 gives 4; if the spot moves to 6, the same
  // t gives 3.
  if (const engine::GameObject* o = aim.Get())
    end = o->transform.Position() + o->transform.Right() * kInFrontOfTarget;
  self.SetPosition(engine::Vector3::Lerp(from, end, t));
}

void Character::ChargePowerFx(bool Start, engine::Transform& target, float size) {
  GameManager* game = GameManager::instance;
  if (!game) return;
  if (Start) {
    if (game->backgoundControler) game->backgoundControler->OnTurnOffLight();
    if (game->cameraControler) game->cameraControler->SetTarget(target, true, size);
  } else {
    if (game->backgoundControler) game->backgoundControler->OnTurnOnLight();
    // With following off, the camera frames both fighters and works out its own size, so neither
    // the target nor the 4 has an effect.
    if (game->cameraControler) game->cameraControler->SetTarget(target, false, 4);
  }
}

void Character::ChangeDefenseSate(bool state) {
  isDefense = state;
  if (shield) shield->SetActive(state);
}

void Character::SetHeath(int value) {
  // The value is a change, negative for damage, and is not clamped: 50 health and a hit of 70
  // leave -20, which the bar receives too.
  heath += value;
  if (heathBar) heathBar->UpdateHealth(heath);
}

void Character::InitHeath(const std::string& name, int value) {
  heath = startHeath = value;
  if (heathBar) heathBar->Init(name, value);
}

void Character::AnimatorSpeed(float speed) {
  if (animator) animator->speed = speed;
}

void Character::EndOfFight(GameManager& game) {
  for (Character* fighter : {game.mainPlayer, game.mainOpponent})
    if (fighter) fighter->StopAttackLook();
  if (game.backgoundControler) game.backgoundControler->OnTurnOnLight();
  if (CameraControler* camera = game.cameraControler) {
    // Following is off, so the camera's own transform merely fills the argument.
    camera->SetTarget(camera->transform(), false);
    // The camera's Update returns before it reaches the bars when a fighter is missing, so they
    // are hidden here directly.
    if (engine::GameObject* bars = camera->screamObject.Get()) bars->SetActive(false);
  }
}

// The child list is copied before the loop, because destroying a child may change the list being
// walked.
void Character::StopAttackLook() {
  engine().tweens.KillById(dashTween);
  if (skeletonAnimator) skeletonAnimator->visible = true;
  // Attached wind-ups and charge balls would hang on the points for good.
  if (boneCollection)
    for (int i = 0; i < kAttachmentPoints; ++i)
      if (engine::GameObject* point = boneCollection->GetBone(static_cast<SkillBoneType>(i)))
        for (const auto& child : std::vector(point->children())) engine().Destroy(child.get());
}

void Character::Update() {
  CheckDefeat();
}

void Character::CheckDefeat() {
  GameManager* game = GameManager::instance;
  // The IsEndGame test keeps a beaten fighter from reporting its defeat again on later frames.
  if (!game || !game->IsFighting() || game->IsEndGame() || heath > 0) return;
  if (animator) animator->SetTrigger(Name(AnimationType::Lose));
  // True means the bot lost, so the player has won.
  game->OnEndGame(charType == CharType::Bot);
}

}  // namespace md
