#pragma once

#include <vector>

#include "platform/core/input.h"
#include "platform/core/math.h"

namespace engine {

class Engine;

// What a platform backend gives the engine: the viewport, pointer input and presentation.
class Backend {
 public:
  virtual ~Backend() = default;

  // Viewport size in pixels (the letterboxed game area).
  virtual Vector2 ScreenSize() const = 0;
  // Pointer changes since the last call, oldest first.
  virtual void PollPointer(std::vector<PointerEvent>& out) = 0;
  // Draws the frame; a headless backend draws nothing.
  virtual void Render(Engine& engine) = 0;
};

}  // namespace engine
