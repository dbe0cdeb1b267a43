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

  bool PicturesShown(Engine&, const GameObject& root) override {
    return !picturesShown || picturesShown(root);
  }

  // Called in the render phase of every frame; lets tests look at a frame as it is drawn.
  std::function<void()> onRender;
  // Tests stand in for a backend whose pictures are still on their way.
  std::function<bool(const GameObject&)> picturesShown;
  int64_t renderedFrames() const { return renderedFrames_; }

 private:
  Vector2 screenSize_;
  int64_t renderedFrames_ = 0;
};

}  // namespace engine
