#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

// Orthographic camera looking down -z. `orthographicSize` is half the visible height in world units.
class Camera : public Component {
 public:
  float orthographicSize = 5;
  Color backgroundColor{0.08f, 0.09f, 0.14f, 1};
  bool isMain = true;

  void Awake() override;
  void OnDestroy() override;

  // Width over height of the viewport.
  float aspect() const;
  Vector3 ScreenToWorldPoint(Vector2 screen) const;
  Vector2 WorldToScreenPoint(Vector3 world) const;
};

}  // namespace engine
