#include "platform/ui/canvas.h"

#include "platform/core/transform.h"
#include "platform/render/camera.h"

namespace engine {

void Canvas::FollowCamera(const Camera& camera) {
  const Vector3 center = camera.transform().Position();
  const float unit = 2 * camera.orthographicSize / kReferenceResolution.y;
  transform().SetPosition({center.x, center.y, 0});
  transform().localScale = {unit, unit, 1};
}

}  // namespace engine
