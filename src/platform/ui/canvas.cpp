#include "platform/ui/canvas.h"

#include "platform/core/transform.h"
#include "platform/render/camera.h"

namespace engine {

void Canvas::FollowCamera(const Camera& camera) {
  // The middle of the view, not the camera's position: a lens shift must not move the UI on screen.
  FollowView(camera.ViewCenter(), UnitFor(camera));
}

float Canvas::UnitFor(const Camera& camera) {
  return 2 * camera.orthographicSize / kReferenceResolution.y;
}

void Canvas::FollowView(Vector3 viewCenter, float unit) {
  transform().SetPosition({viewCenter.x, viewCenter.y, 0});
  transform().SetLocalScale({unit, unit, 1});
}

}  // namespace engine
