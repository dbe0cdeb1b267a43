#include "combat/stage_look.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/painter.h"
#include "platform/render/sprite_renderer.h"
#include "settings/graphics_switches.h"

namespace md {

void StageLook::Update() {
  const bool plainWanted = LowGraphicsOn();
  if (!picture) return;
  if (!shown_ || plainWanted != plainShown_) {
    // An empty path draws nothing: the sky costs no picture.
    if (plainWanted)
      picture->sprite.clear();
    else
      picture->sprite = art;
    if (plainFloor) plainFloor->SetActive(plainWanted);
    if (camera) camera->backgroundColor = plainWanted ? plainSky : artClear;
    shown_ = true;
    plainShown_ = plainWanted;
    plainTint_ = engine::Color::White();
  }
  if (plainShown_ && !(picture->color == plainTint_)) TintPlain(picture->color);
}

void StageLook::TintPlain(engine::Color tint) {
  plainTint_ = tint;
  const auto tinted = [&tint](engine::Color c) {
    return engine::Color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
  };
  if (plainTiles) plainTiles->color = tint;
  if (plainGround) plainGround->color = tinted(groundColor);
  if (camera) camera->backgroundColor = tinted(plainSky);
}

void FlatBand::Draw(engine::Painter& painter, const engine::WorldView& view) {
  if (color.a <= 0) return;
  const engine::Vector2 a = view.ToPixels(transform().TransformPoint({-size.x / 2, -size.y / 2, 0}));
  const engine::Vector2 b = view.ToPixels(transform().TransformPoint({size.x / 2, size.y / 2, 0}));
  // Cut just outside the screen: edges out of sight stay put as the camera moves, so the band is
  // drawn again only when an edge that shows moves (kept pixels would otherwise be redrawn alike).
  const float left = std::max(std::min(a.x, b.x), -kOutside), top = std::max(std::min(a.y, b.y), -kOutside);
  const float right = std::min(std::max(a.x, b.x), view.viewport.x + kOutside);
  const float bottom = std::min(std::max(a.y, b.y), view.viewport.y + kOutside);
  if (right <= left || bottom <= top) return;
  painter.FillRoundedRect({left, top, right - left, bottom - top}, 0, color);
}

}  // namespace md
