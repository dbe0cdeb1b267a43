#pragma once

#include <vector>

#include "platform/render/painter.h"
#include "platform/render/world_drawable.h"
#include "platform/ui/ui_system.h"

namespace engine {

class Engine;

// Draws a frame through a painter: the camera's background, the world's drawables, then every
// canvas in drawing order.
// `viewport` is the painter's size in pixels.
class SceneRenderer {
 public:
  SceneRenderer() { world_.reserve(kWorldRoom); }
  void Render(Engine& engine, Painter& painter, Vector2 viewport);

  // The axis-aligned pixel rectangle (top-left origin) that a UI element covers.
  static bool ElementRect(const Engine& engine, const GameObject& object, Vector2 viewport, PixelRect& out);

 private:
  void CollectWorld(GameObject& object);

  std::vector<UIDrawItem> items_;
  struct WorldItem {
    WorldDrawable* drawable;
    size_t place;  // hierarchy order, which breaks ties of sorting order
  };
  // Drawables a frame holds at most, with room to spare: a busy fight's effects never grow the list.
  static constexpr size_t kWorldRoom = 1024;
  std::vector<WorldItem> world_;
};

}  // namespace engine
