#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/painter.h"

namespace engine {

class Camera;

// Maps world points to the painter's pixels for one frame.
struct WorldView {
  const Camera* camera = nullptr;
  Vector2 viewport;         // painter pixels
  float pixelsPerUnit = 1;  // pixels per world unit

  Vector2 ToPixels(Vector3 world) const;
};

// Something drawn in the world (below the UI), ordered by `sortingOrder`, then hierarchy order.
class WorldDrawable : public Component {
 public:
  int sortingOrder = 0;
  bool visible = true;  // the renderer's own switch, apart from the object's active flag

  virtual void Draw(Painter& painter, const WorldView& view) = 0;
};

}  // namespace engine
