#include "combat/camera_controler.h"

#include <algorithm>
#include <cmath>

#include "battle/game_manager.h"
#include "combat/backgound_controler.h"
#include "combat/bone_collection.h"
#include "combat/character.h"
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

// A fighter's centre point; its own position when it has none, nothing without a fighter.
bool CenterOf(const Character* fighter, engine::Vector3& out) {
  if (!fighter) return false;
  const BoneCollection* bones = fighter->bones();
  const engine::GameObject* center = bones ? bones->GetBone(SkillBoneType::Center) : nullptr;
  out = center ? center->transform.Position() : fighter->transform().Position();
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
      &art->transform() == &placement ? engine::Vector3{} : art->transform().localPosition;
  const engine::Vector3 view = parent->InverseTransformPoint(camera.ViewCenter());
  const float halfHeight = camera.orthographicSize, halfWidth = halfHeight * camera.aspect();
  const float scale =
      std::max({placement.localScale.x, 2 * halfWidth / art->size.x, 2 * halfHeight / art->size.y});
  placement.localScale = {scale, scale, placement.localScale.z};
  const float slackX = scale * art->size.x / 2 - halfWidth, slackY = scale * art->size.y / 2 - halfHeight;
  const float x = view.x - scale * offset.x, y = view.y - scale * offset.y;
  placement.localPosition.x = std::clamp(placement.localPosition.x, x - slackX, x + slackX);
  placement.localPosition.y = std::clamp(placement.localPosition.y, y - slackY, y + slackY);
}

}  // namespace

void CameraControler::SetTarget(engine::Transform& target, bool state, float size) {
  followTarget = &target.gameObject();
  isFollowTarget = state;
  sizeValue = size;
}

void CameraControler::Update() {
  engine::Camera* camera = engine().mainCamera();
  if (!camera) return;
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
  engine::Vector3 position =
      engine::Vector3::Lerp(transform().Position(), {target.x, target.y, kCameraDepth}, t);
  if (!closeUp) {
    // The camera eases behind a push or the return from a close-up: it may lag, but never so far
    // that a fighter slips out at the screen's side.
    const float viewX = position.x - camera->lensShift.x * 2 * halfWidth;
    const float low = std::max(player.x, opponent.x) + kBodyHalfWidth - halfWidth;
    const float high = std::min(player.x, opponent.x) - kBodyHalfWidth + halfWidth;
    if (low <= high) position.x += std::clamp(viewX, low, high) - viewX;
  }
  camera->transform().SetPosition(position);

  if (engine::GameObject* overlay = screamObject.Get(); overlay && overlay->activeSelf() != closeUp)
    overlay->SetActive(closeUp);

  if (!closeUp && game && game->backgoundControler) {
    engine::Transform& background = game->backgoundControler->transform();
    const float scale = size / kBackgroundFullSize;
    background.localScale = {scale, scale, 1};
    background.localPosition = {transform().Position().x / kBackgroundDrift, 0, kBackgroundDepth};
  }
  camera->orthographicSize = size;
  if (game && game->backgoundControler) CoverView(*camera, *game->backgoundControler);
  // The board casts rays through the camera later in this frame: its shapes (on the canvas) must
  // already sit on the view the rays use.
  engine().ui().SyncCanvases();
}

}  // namespace md
