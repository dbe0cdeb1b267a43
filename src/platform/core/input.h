#pragma once

#include <vector>

#include "platform/core/math.h"

namespace engine {

// One change of the primary pointer (left mouse button or first touch) reported by a backend.
// Positions are in screen pixels of the game's viewport, origin at the lower left.
struct PointerEvent {
  enum class Kind { Down, Move, Up };
  Kind kind;
  Vector2 position;
};

// The primary pointer as the game sees it during one frame.
class Input {
 public:
  // Folds the events gathered since the last frame into this frame's state.
  void BeginFrame(const std::vector<PointerEvent>& events);

  bool GetMouseButtonDown() const { return down_; }
  bool GetMouseButton() const { return held_; }
  bool GetMouseButtonUp() const { return up_; }
  Vector2 mousePosition() const { return position_; }

 private:
  bool down_ = false, held_ = false, up_ = false;
  Vector2 position_;
};

}  // namespace engine
