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
  // Where the camera's position shows on screen, from the screen's middle in fractions of its width
  // and height (y up). A game can steer the camera by its subject and still frame that subject off
  // centre, e.g. above a board that covers the lower half.
  Vector2 lensShift{0, 0};

  void Awake() override;
  void OnDestroy() override;

  // Width over height of the viewport.
  float aspect() const;
  // The world point at the middle of the screen (z of the camera).
  Vector3 ViewCenter() const;
  Vector3 ScreenToWorldPoint(Vector2 screen) const;
  Vector2 WorldToScreenPoint(Vector3 world) const;
};

}  // namespace engine
