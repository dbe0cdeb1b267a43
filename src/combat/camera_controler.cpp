#include "combat/camera_controler.h"

#include <algorithm>
#include <cmath>

#include "battle/game_manager.h"
#include "combat/backgound_controler.h"
#include "combat/bone_collection.h"
#include "combat/character.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_system.h"

namespace md {
namespace {

constexpr float kFramingRate = 10;
constexpr float kCloseUpRate = 20;
constexpr float kFramingMargin = 2;
constexpr float kCameraDepth = -10;
constexpr float kBackgroundDrift = -5;  // the background moves against the camera by a fifth of its x
constexpr float kBackgroundDepth = 20;

// A fighter's centre point; its own position when it has none, nothing without a fighter.
bool CenterOf(const Character* fighter, engine::Vector3& out) {
  if (!fighter) return false;
  const BoneCollection* bones = fighter->bones();
  const engine::GameObject* center = bones ? bones->GetBone(SkillBoneType::Center) : nullptr;
  out = center ? center->transform.Position() : fighter->transform().Position();
  return true;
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
  if (closeUp) {
    target = followed->transform.Position();
  } else {
    engine::Vector3 player, opponent;
    if (!game || !CenterOf(game->mainPlayer, player) || !CenterOf(game->mainOpponent, opponent)) return;
    target = (player + opponent) * 0.5f;
    rate = kFramingRate;
    size = std::hypot(player.x - opponent.x, player.y - opponent.y) + kFramingMargin;
  }
  if (!(size > 0) || !std::isfinite(size))
    size = camera->orthographicSize;  // a bad size would break the view

  const float t = std::clamp(rate * engine().clock.deltaTime, 0.0f, 1.0f);
  camera->transform().SetPosition(
      engine::Vector3::Lerp(transform().Position(), {target.x, target.y, kCameraDepth}, t));

  if (engine::GameObject* overlay = screamObject.Get(); overlay && overlay->activeSelf() != closeUp)
    overlay->SetActive(closeUp);

  if (!closeUp && game && game->backgoundControler) {
    engine::Transform& background = game->backgoundControler->transform();
    const float scale = size / kBackgroundFullSize;
    background.localScale = {scale, scale, 1};
    background.localPosition = {transform().Position().x / kBackgroundDrift, 0, kBackgroundDepth};
  }
  camera->orthographicSize = size;
  // The board casts rays through the camera later in this frame: its shapes (on the canvas) must
  // already sit on the view the rays use.
  engine().ui().SyncCanvases();
}

}  // namespace md
