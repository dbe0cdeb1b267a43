/*
 * Works out where on screen an object is, and plays a drag as pointer events queued through the
 * backend. Start queues the press and resets the count; each later call of Next queues one move,
 * then the release that ends the drag.
 */
#include "platform/ui/pointer_aim.h"

#include <algorithm>

#include "platform/core/backend.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace engine {

std::optional<Vector2> ScreenCentreOf(Engine& engine, const GameObject& object) {
  const Camera* camera = engine.mainCamera();
  if (!camera || object.IsDestroyed() || !object.ActiveInHierarchy()) return std::nullopt;
  engine.ui().SyncCanvases();
  Vector3 world = object.transform.Position();
  if (const auto* rect = object.GetComponent<RectTransform>()) {
    const Rect local = rect->LocalRect();
    // A pivot may lie off the middle, so the centre comes from the rectangle.
    world = object.transform.TransformPoint(Vector2{local.x + local.width / 2, local.y + local.height / 2});
  }
  return camera->WorldToScreenPoint(world);
}

void PointerDrag::Start(Backend& backend, Vector2 from, Vector2 to, int moves) {
  from_ = from;
  to_ = to;
  moves_ = 0;
  totalMoves_ = std::max(1, moves);
  active_ = true;
  backend.InjectPointer(PointerEvent::Kind::Down, from_);
}

bool PointerDrag::Next(Backend& backend) {
  if (!active_) return false;
  if (moves_ < totalMoves_) {
    ++moves_;
    // The last factor is 1, which lands on the target: 4 moves give 0.25, 0.5, 0.75 and 1.
    backend.InjectPointer(
        PointerEvent::Kind::Move,
        from_ + (to_ - from_) * (static_cast<float>(moves_) / static_cast<float>(totalMoves_)));
    return true;
  }
  backend.InjectPointer(PointerEvent::Kind::Up, to_);
  active_ = false;
  return false;
}

}  // namespace engine
