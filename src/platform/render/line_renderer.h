#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/world_drawable.h"

namespace engine {

// A stroke through two or more points given in world space (it does not move with its object),
// its width changing evenly from `startWidth` at the first point to `endWidth` at the last.
class LineRenderer : public WorldDrawable {
 public:
  float startWidth = 0.1f;  // world units
  float endWidth = 0.1f;
  Color color = Color::White();

  size_t positionCount() const { return positions_.size(); }
  // Grows or shrinks the point list; new points sit at the origin.
  void SetPositionCount(size_t count) { positions_.resize(count); }
  // An index past the end grows the list up to it.
  void SetPosition(size_t index, Vector3 position);
  // The origin for an index past the end.
  Vector3 GetPosition(size_t index) const {
    return index < positions_.size() ? positions_[index] : Vector3{};
  }

  void Draw(Painter& painter, const WorldView& view) override;

 private:
  std::vector<Vector3> positions_;
  std::vector<Vector2> pixels_;  // reused between frames
};

}  // namespace engine
