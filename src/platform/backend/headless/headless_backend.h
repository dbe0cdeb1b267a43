#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/backend.h"

namespace engine {

// No window and no sound: a fixed viewport and pointer input injected by tests and scripts.
class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(Vector2 screenSize = {1080, 1920}) : screenSize_(screenSize) {}

  Vector2 ScreenSize() const override { return screenSize_; }
  void Render(Engine&) override {
    ++renderedFrames_;
    if (onRender) onRender();
  }

  // Called in the render phase of every frame; lets tests look at a frame as it is drawn.
  std::function<void()> onRender;
  int64_t renderedFrames() const { return renderedFrames_; }

 private:
  Vector2 screenSize_;
  int64_t renderedFrames_ = 0;
};

}  // namespace engine
