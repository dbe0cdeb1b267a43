#include "combat/camera_controler.h"

#include <algorithm>
#include <cmath>

#include "battle/game_manager.h"
#include "combat/backgound_controler.h"
#include "combat/bone_collection.h"
#include "combat/character.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/ui_system.h"

namespace md {
namespace {

constexpr float kFramingRate = 10;
constexpr float kCloseUpRate = 20;
constexpr float kFramingMargin = 2;
constexpr float kCameraDepth = -10;
constexpr float kBackgroundDrift = -5;  // the background moves against the camera by a fifth of its x
constexpr float kBackgroundDepth = 20;
constexpr float kBodyHalfWidth = 1.1f;    // a fighter's centre this far inside the view keeps it whole
constexpr float kHeldEffectReach = 1.5f;  // how far a charge ball reaches above its point
constexpr int kAttachmentPoints = 8;
constexpr const char* kHeadBone = "head";
constexpr float kHeadReach = 1.45f;      // the tallest hair (or crest) above the head bone, whatever its tilt
constexpr float kHeadClearance = 0.01f;  // of the screen's height, between the heads and the bars

// The shake: a fraction of the view's half-height at its start, easing out over its seconds, on two
// unrelated frequencies so that it reads as a jolt rather than a sway.
constexpr float kHeavyShakeReach = 0.025f, kHeavyShakeSeconds = 0.25f;
constexpr float kKnockoutShakeReach = 0.05f, kKnockoutShakeSeconds = 0.45f;
constexpr float kShakeHertzX = 23, kShakeHertzY = 17;
constexpr float kTwoPi = 6.2831853f;

// A fighter's centre point; its own position when it has none, nothing without a fighter.
bool CenterOf(const Character* fighter, engine::Vector3& out) {
  if (!fighter) return false;
  const BoneCollection* bones = fighter->bones();
  const engine::GameObject* center = bones ? bones->GetBone(SkillBoneType::Center) : nullptr;
  out = center ? center->transform.Position() : fighter->transform().Position();
  return true;
}

// The top of a fighter's head and its feet; false without a fighter or its skeleton.
bool HeightOf(Character* fighter, float& headTop, float& feet) {
  engine::SkeletonAnimation* skeleton = fighter ? fighter->skeletonAnimator : nullptr;
  if (!skeleton) return false;
  headTop =
      skeleton->BoneWorldPosition(kHeadBone).y + kHeadReach * std::abs(skeleton->transform().LossyScale().y);
  feet = fighter->transform().Position().y;
  return true;
}

// The drift of a fight pushed far to one side, or a close-up after a tight framing, would bring the
// picture's edge into view: it grows and slides only as far as it takes to cover the view again.
// The picture drawn may sit off the placement's centre (a part of the art, on a child).
void CoverView(const engine::Camera& camera, BackgoundControler& stage) {
  const engine::SpriteRenderer* art = stage.background;
  engine::Transform& placement = stage.transform();
  const engine::Transform* parent = placement.parent();
  if (!art || !parent || !(art->size.x > 0) || !(art->size.y > 0)) return;
  const engine::Vector3 offset =
      &art->transform() == &placement ? engine::Vector3{} : art->transform().LocalPosition();
  const engine::Vector3 view = parent->InverseTransformPoint(camera.ViewCenter());
  const float halfHeight = camera.orthographicSize, halfWidth = halfHeight * camera.aspect();
  const float scale =
      std::max({placement.LocalScale().x, 2 * halfWidth / art->size.x, 2 * halfHeight / art->size.y});
  placement.SetLocalScale({scale, scale, placement.LocalScale().z});
  const float slackX = scale * art->size.x / 2 - halfWidth, slackY = scale * art->size.y / 2 - halfHeight;
  const float x = view.x - scale * offset.x, y = view.y - scale * offset.y;
  engine::Vector3 placed = placement.LocalPosition();
  placed.x = std::clamp(placed.x, x - slackX, x + slackX);
  placed.y = std::clamp(placed.y, y - slackY, y + slackY);
  placement.SetLocalPosition(placed);
}

}  // namespace

void CameraControler::Shake(ShakeKind kind) {
  const bool knockout = kind == ShakeKind::Knockout;
  const float reach = knockout ? kKnockoutShakeReach : kHeavyShakeReach;
  const float seconds = knockout ? kKnockoutShakeSeconds : kHeavyShakeSeconds;
  // A heavy hit during the knockout's shake does not cut it short.
  if (shakeLeft_ > 0 && shakeReach_ * shakeLeft_ / shakeSeconds_ > reach) return;
  shakeReach_ = reach;
  shakeSeconds_ = shakeLeft_ = seconds;
}

engine::Vector3 CameraControler::FramedPosition() const {
  return transform().Position() - shakeOffset_;
}

void CameraControler::SetTarget(engine::Transform& target, bool state, float size) {
  followTarget = &target.gameObject();
  isFollowTarget = state;
  sizeValue = size;
}

void CameraControler::Update() {
  engine::Camera* camera = engine().mainCamera();
  if (!camera) return;
  if (engine().config().drawsNothing) {
    // Nobody sees the framing: the view stays where it was built, so the canvases stay on it as the
    // frame's click routing left them. The close-up bars go on coming and going (they take taps).
    ShowCloseUpBars(isFollowTarget && followTarget.Get());
    return;
  }
  GameManager* game = GameManager::instance;

  // A followed point that has gone leaves nothing to close in on: frame the fight instead.
  const engine::GameObject* followed = isFollowTarget ? followTarget.Get() : nullptr;
  const bool closeUp = followed != nullptr;
  engine::Vector3 target;
  float rate = kCloseUpRate, size = sizeValue;
  engine::Vector3 player, opponent;  // the fighters' centres, when framing the fight
  if (closeUp) {
    target = followed->transform.Position();
  } else {
    if (!game || !CenterOf(game->mainPlayer, player) || !CenterOf(game->mainOpponent, opponent)) return;
    target = (player + opponent) * 0.5f;
    rate = kFramingRate;
    size = std::hypot(player.x - opponent.x, player.y - opponent.y) + kFramingMargin;
  }
  // Framing the fight, close fighters zoom in no further than the band between the board and the
  // health bars holds them whole.
  float top = 0, bottom = 0, headA = 0, feetA = 0, headB = 0, feetB = 0;
  const float headLine = visibleTop - kHeadClearance;
  const bool heights = !closeUp && headLine > feetLine && HeightOf(game->mainPlayer, headA, feetA) &&
                       HeightOf(game->mainOpponent, headB, feetB);
  if (heights) {
    top = std::max(headA, headB);
    bottom = std::min(feetA, feetB);
    size = std::max(size, (top - bottom) / (2 * (headLine - feetLine)));
  }
  if (!(size > 0) || !std::isfinite(size))
    size = camera->orthographicSize;  // a bad size would break the view

  const float halfWidth = size * camera->aspect();
  if (closeUp) {
    // Effects held on the charging fighter's points (the charge balls) show under the health bars
    // when the camera centres its middle: it rises until they clear the bars.
    const engine::GameObject* owner = followed->parent();
    const Character* fighter = owner ? owner->GetComponent<Character>() : nullptr;
    const BoneCollection* bones = fighter ? fighter->bones() : nullptr;
    const float above = (visibleTop - 0.5f - camera->lensShift.y) * 2 * size;
    for (int i = 0; bones && i < kAttachmentPoints; ++i)
      if (const engine::GameObject* point = bones->GetBone(static_cast<SkillBoneType>(i));
          point && !point->children().empty())
        target.y = std::max(target.y, point->transform.Position().y + kHeldEffectReach - above);
  }
  const float t = std::clamp(rate * engine().clock.deltaTime, 0.0f, 1.0f);
  engine::Vector3 position = engine::Vector3::Lerp(FramedPosition(), {target.x, target.y, kCameraDepth}, t);
  if (!closeUp) {
    // The camera eases behind a push or the return from a close-up: it may lag, but never so far
    // that a fighter slips out at the screen's side.
    const float viewX = position.x - camera->lensShift.x * 2 * halfWidth;
    const float low = std::max(player.x, opponent.x) + kBodyHalfWidth - halfWidth;
    const float high = std::min(player.x, opponent.x) - kBodyHalfWidth + halfWidth;
    if (low <= high) position.x += std::clamp(viewX, low, high) - viewX;
    // No head under the bars: the camera rises over them, which the size above leaves room for
    // without the feet sinking behind the board.
    if (heights) position.y = std::max(position.y, top - (headLine - 0.5f - camera->lensShift.y) * 2 * size);
  }
  camera->transform().SetPosition(position + NextShake(size));

  ShowCloseUpBars(closeUp);

  if (!closeUp && game && game->backgoundControler) {
    engine::Transform& background = game->backgoundControler->transform();
    const float scale = size / kBackgroundFullSize;
    background.SetLocalScale({scale, scale, 1});
    background.SetLocalPosition({position.x / kBackgroundDrift, 0, kBackgroundDepth});
  }
  camera->orthographicSize = size;
  if (game && game->backgoundControler) CoverView(*camera, *game->backgoundControler);
  // The board casts rays through the camera later in this frame: its shapes (on the canvas) must
  // already sit on the view the rays use.
  engine().ui().SyncCanvases();
}

void CameraControler::ShowCloseUpBars(bool shown) {
  if (engine::GameObject* overlay = screamObject.Get(); overlay && overlay->activeSelf() != shown)
    overlay->SetActive(shown);
}

engine::Vector3 CameraControler::NextShake(float size) {
  shakeOffset_ = {};
  if (shakeLeft_ <= 0) return shakeOffset_;
  // Real time, so the knockout's slow motion does not drag the jolt out.
  shakeLeft_ = std::max(0.0f, shakeLeft_ - engine().clock.unscaledDeltaTime);
  const float age = shakeSeconds_ - shakeLeft_, left = shakeLeft_ / shakeSeconds_;
  const float reach = shakeReach_ * size * left * left;
  shakeOffset_ = {reach * std::sin(kTwoPi * kShakeHertzX * age),
                  reach * std::sin(kTwoPi * kShakeHertzY * age + 1.3f), 0};
  return shakeOffset_;
}

}  // namespace md
