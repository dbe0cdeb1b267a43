#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace engine {

class Camera;

// Root of a scene's UI. It follows the main camera (position and zoom), so every control has a
// world position and the camera's rays reach shapes on controls.
class Canvas : public Component {
 public:
  static constexpr Vector2 kReferenceResolution{1080, 1920};

  // Canvases draw (and take clicks) in this order, lowest first; equal ones in hierarchy order.
  int sortingOrder = 0;

  // Centres the canvas on the camera's view (lens shift included): one canvas unit is
  // 2 * orthographicSize / 1920 world units.
  void FollowCamera(const Camera& camera);
  // The same from the camera's view centre and the world size of one canvas unit, worked out once
  // for every canvas.
  void FollowView(Vector3 viewCenter, float unit);
  static float UnitFor(const Camera& camera);
};

}  // namespace engine
