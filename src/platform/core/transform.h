#pragma once

#include <cstdint>

#include "platform/core/math.h"

namespace engine {

class GameObject;

// Placement of an object: local position, rotation about z (degrees) and scale, relative to the parent.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  // The local values. Reading the position settles a placement still waiting (PlaceLater), so
  // what is read is where the transform is; setting it cancels one, so a write is never lost to a
  // placement that lands later.
  // (Returned const, so that an assignment to the copy cannot compile as if it moved anything.)
  const Vector3 LocalPosition() const {
    if (late_) SettleLate();
    return localPosition_;
  }
  void SetLocalPosition(Vector3 position) {
    late_ = nullptr;
    localPosition_ = position;
  }
  float LocalRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees) { localRotation_ = degrees; }
  const Vector3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vector3 scale) { localScale_ = scale; }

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

  // Local to world: x' = a x + c y + tx, y' = b x + d y + ty, z' = z + z.
  struct Matrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, z = 0;
    Vector3 Apply(Vector3 local) const {
      return {a * local.x + c * local.y + tx, b * local.x + d * local.y + ty, local.z + z};
    }
    // The local point at `world`; the origin when the matrix cannot be undone.
    Vector3 Unapply(Vector3 world) const;
  };
  // What TransformPoint and InverseTransformPoint use, for callers that place many points through
  // one transform in a row. Valid until a local value on the way to the root changes.
  const Matrix& WorldMatrix() const;

  // Sets a transform's local position when it is next read: a bone follower is placed every frame
  // and read far less often. Reading this transform (or anything under it) settles it first;
  // setting its position (SetLocalPosition, SetPosition) drops the pending placement.
  class LatePlacement {
   public:
    virtual void Settle(Transform& target) = 0;

   protected:
    ~LatePlacement() = default;
  };
  // Null: placed as it stands.
  void PlaceLater(LatePlacement* placement) { late_ = placement; }
  bool placedLater() const { return late_ != nullptr; }

 private:
  // The local matrix of the current local values, computed again only when they (or the parent)
  // changed since; returns the engine's change stamp of that matrix.
  uint64_t RefreshLocal() const;
  void SettleLate() const;

  GameObject& owner_;
  Vector3 localPosition_;
  float localRotation_ = 0;
  Vector3 localScale_ = Vector3::One();
  // Changes to the local values are found by comparing them with the cache.
  struct LocalCache {
    Vector3 position;
    float rotation = 0;
    Vector3 scale;
    const GameObject* parent = nullptr;
    Matrix matrix;
    uint64_t stamp = 0;  // 0: never computed
  };
  mutable LocalCache local_;
  mutable Matrix world_;
  mutable uint64_t worldStamp_ = 0;  // the engine's stamp when world_ was made; 0: never
  mutable LatePlacement* late_ = nullptr;
};

}  // namespace engine
