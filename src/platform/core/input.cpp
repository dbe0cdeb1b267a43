/*
 * Turns a frame's pointer events into press and release flags that last one frame, and a held flag
 * and position that persist.
 */
#include "platform/core/input.h"

namespace engine {

void Input::BeginFrame(const std::vector<PointerEvent>& events) {
  down_ = false;
  up_ = false;
  for (const PointerEvent& e : events) {
    position_ = e.position;
    if (e.kind == PointerEvent::Kind::Down) {
      // A press and release within one frame leave both down_ and up_ set, with held_ false.
      down_ = true;
      held_ = true;
    } else if (e.kind == PointerEvent::Kind::Up) {
      up_ = true;
      held_ = false;
    }
  }
}

}  // namespace engine
