#pragma once

#include <functional>
#include <vector>

#include "platform/core/backend.h"

namespace engine {

// No window and no sound: a fixed viewport and pointer input injected by tests and scripts.
class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(Vector2 screenSize = {1080, 1920}) : screenSize_(screenSize) {}

  Vector2 ScreenSize() const override { return screenSize_; }
  void PollPointer(std::vector<PointerEvent>& out) override;
  void Render(Engine&) override {
    ++renderedFrames_;
    if (onRender) onRender();
  }
  // Called in the render phase of every frame; lets tests look at a frame as it is drawn.
  std::function<void()> onRender;

  // Queued for the next frame.
  void InjectPointer(PointerEvent::Kind kind, Vector2 position) { queued_.push_back({kind, position}); }
  // A press and a release at the same point, delivered in one frame.
  void InjectTap(Vector2 position);
  long renderedFrames() const { return renderedFrames_; }

 private:
  Vector2 screenSize_;
  std::vector<PointerEvent> queued_;
  long renderedFrames_ = 0;
};

}  // namespace engine
