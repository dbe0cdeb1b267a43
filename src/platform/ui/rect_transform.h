#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

// Size and pivot of a UI element, in canvas units (the canvas is 1080 x 1920 units).
// Its position is the object's transform, relative to the parent.
class RectTransform : public Component {
 public:
  Vector2 size{100, 100};
  Vector2 pivot{0.5f, 0.5f};

  Rect LocalRect() const { return {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y}; }
  bool ContainsWorldPoint(Vector3 world) const;
};

}  // namespace engine
