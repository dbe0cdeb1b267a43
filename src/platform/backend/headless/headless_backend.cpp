/*
 * Hands over the queued pointer events in order, emptying the queue, and makes a tap from a Down
 * and an Up.
 */
#include "platform/backend/headless/headless_backend.h"

namespace engine {

void HeadlessBackend::PollPointer(std::vector<PointerEvent>& out) {
  out.insert(out.end(), queued_.begin(), queued_.end());
  queued_.clear();
}

void HeadlessBackend::InjectTap(Vector2 position) {
  InjectPointer(PointerEvent::Kind::Down, position);
  InjectPointer(PointerEvent::Kind::Up, position);
}

}  // namespace engine
