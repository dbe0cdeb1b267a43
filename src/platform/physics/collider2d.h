#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

class Engine;

// A 2D shape for ray casts. Its tag is its object's tag. Box: `size` around the object's position
// plus `offset`, scaled by the object's world scale; circle: `radius`, scaled by the larger of x and y.
class Collider2D : public Component {
 public:
  enum class Shape { Box, Circle };
  Shape shape = Shape::Box;
  Vector2 size{1, 1};
  float radius = 0.5f;
  Vector2 offset;

  void OnEnable() override;
  void OnDisable() override;

  bool Contains(Vector2 world) const;
  // Distance along the ray to where it enters the shape (0 when it starts inside); false if it misses.
  bool Intersect(Vector2 origin, Vector2 direction, float& distance) const;
};

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vector2 point;
  float distance = 0;
  explicit operator bool() const { return collider != nullptr; }
};

// Ray casts against every active collider (those of the engine's ColliderRegistry). The first hit is the
// nearest along the ray; among shapes at the same distance (a point test, or shapes that contain the origin)
// the one later in hierarchy order wins, so shapes drawn on top (UI children after their parents) are found
// first.
class Physics2D {
 public:
  static RaycastHit2D Raycast(const Engine& engine, Vector2 origin, Vector2 direction,
                              float maxDistance = 1e30f);
};

}  // namespace engine
