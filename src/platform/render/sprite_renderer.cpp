/*
 * Projects two opposite corners of the sprite's box to pixels and draws the picture, unrotated, in
 * the upright rectangle between them.
 */
#include "platform/render/sprite_renderer.h"

#include <algorithm>

#include "platform/core/game_object.h"

namespace engine {

void SpriteRenderer::Draw(Painter& painter, const WorldView& view) {
  if (sprite.empty() || color.a <= 0) return;
  const Vector2 a = view.ToPixels(transform().TransformPoint({-size.x / 2, -size.y / 2, 0}));
  const Vector2 b = view.ToPixels(transform().TransformPoint({size.x / 2, size.y / 2, 0}));
  SpriteDraw draw;
  draw.path = &sprite;
  draw.rect = {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  // The rectangle no longer tells left from right, so mirroring is passed on separately.
  draw.flipX = a.x > b.x;
  draw.tint = color;
  painter.DrawSprite(draw);
}

}  // namespace engine
