#include "platform/ui/canvas.h"

#include "platform/core/transform.h"
#include "platform/render/camera.h"

namespace engine {

void Canvas::FollowCamera(const Camera& camera) {
  // The middle of the view, not the camera's position: a lens shift must not move the UI on screen.
  const Vector3 center = camera.ViewCenter();
  const float unit = 2 * camera.orthographicSize / kReferenceResolution.y;
  transform().SetPosition({center.x, center.y, 0});
  transform().localScale = {unit, unit, 1};
}

}  // namespace engine
