#pragma once

#include "platform/core/math.h"

namespace engine {

class GameObject;

// Placement of an object: local position, rotation about z (degrees) and scale, relative to the parent.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  Vector3 localPosition;
  float localRotation = 0;
  Vector3 localScale = Vector3::One();

  GameObject& gameObject() const { return owner_; }
  Transform* parent() const;

  Vector3 Position() const;
  void SetPosition(Vector3 world);
  float Rotation() const;
  Vector3 LossyScale() const;
  // The local x axis in world space (mirrored by a negative x scale), normalised.
  Vector3 Right() const;

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

 private:
  struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, z = 0;  // x' = a x + c y + tx; y' = b x + d y + ty
  };
  Affine LocalMatrix() const;
  Affine WorldMatrix() const;

  GameObject& owner_;
};

}  // namespace engine
