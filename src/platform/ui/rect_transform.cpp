/*
 * Tests a world point against the rectangle in the element's own local space.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/game_object.h"

#include "platform/core/transform.h"

namespace engine {

bool RectTransform::ContainsWorldPoint(Vector3 world) const {
  return LocalRect().Contains(transform().InverseTransformPoint(world).XY());
}

}  // namespace engine
