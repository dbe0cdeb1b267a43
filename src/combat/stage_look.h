#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/render/world_drawable.h"

namespace engine {
class Camera;
class SpriteRenderer;
}  // namespace engine

namespace md {

// The stage by the low graphics switch: the full art, or a plain one where the sky is the camera's
// clear colour and a picture of a few flat bands holds the horizon and the same floor, so the
// fighters stand where they did and only the lower part of the view is a picture. Follows the
// switch at once. The plain parts take the art's tint, so a charge darkens either stage.
class FlatBand;
class StageLook : public engine::Component {
 public:
  engine::SpriteRenderer* picture = nullptr;  // the art
  std::string art;                            // its path
  engine::GameObject* plainFloor = nullptr;   // shown instead, under the sky
  engine::SpriteRenderer* plainTiles = nullptr;
  FlatBand* plainGround = nullptr;
  engine::Color groundColor{};  // the plain ground's colour untinted
  engine::Camera* camera = nullptr;
  engine::Color artClear{}, plainSky{};

  void Update() override;

 private:
  void TintPlain(engine::Color tint);

  bool shown_ = false, plainShown_ = false;
  engine::Color plainTint_ = engine::Color::White();
};

// A flat rectangle in the world, `size` units centred on its object: a plain fill, which costs less
// than a picture of the same size.
class FlatBand : public engine::WorldDrawable {
 public:
  engine::Vector2 size{1, 1};
  engine::Color color = engine::Color::White();

  void Draw(engine::Painter& painter, const engine::WorldView& view) override;

 private:
  static constexpr float kOutside = 4;  // pixels the band may reach past the screen's edges
};

}  // namespace md
