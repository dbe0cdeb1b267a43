#pragma once

#include <string>

#include "platform/core/math.h"
#include "platform/render/world_drawable.h"

namespace engine {

// A picture in the world: `size` world units centred on the object, scaled by its transform.
class SpriteRenderer : public WorldDrawable {
 public:
  std::string sprite;  // content path (SVG or PNG)
  Vector2 size{1, 1};
  Color color = Color::White();

  void Draw(Painter& painter, const WorldView& view) override;
};

}  // namespace engine
