#include "platform/core/transform.h"

#include <algorithm>
#include <cstring>

#include "platform/core/check.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace engine {

Transform* Transform::parent() const {
  GameObject* p = owner_.parent();
  return p ? &p->transform : nullptr;
}

namespace {

bool SameBits(const Vector3& a, const Vector3& b) {
  return std::memcmp(&a, &b, sizeof(Vector3)) == 0;
}
bool SameBits(float a, float b) {
  return std::memcmp(&a, &b, sizeof(float)) == 0;
}

}  // namespace

void Transform::SettleLate() const {
  LatePlacement* placement = late_;
  late_ = nullptr;  // first: settling writes this transform's position
  placement->Settle(const_cast<Transform&>(*this));
}

uint64_t Transform::RefreshLocal() const {
  MD_CHECK(owner_.engine().mainThread.IsMainThread(),
           "transforms are read on the main thread: reading fills their caches");
  if (late_) SettleLate();
  // Compared bit for bit, so that the cached matrix is exactly the one the values would give.
  const GameObject* parent = owner_.parent();
  // Most changes move an object without turning or scaling it: the turn keeps its cosine and sine.
  const bool sameTurn =
      local_.stamp != 0 && SameBits(local_.rotation, localRotation_) && SameBits(local_.scale, localScale_);
  if (sameTurn && SameBits(local_.position, localPosition_) && local_.parent == parent) return local_.stamp;
  Matrix& m = local_.matrix;
  if (!sameTurn) {
    const float radians = localRotation_ * kPi / 180.0f;
    const float cs = std::cos(radians), sn = std::sin(radians);
    m.a = cs * localScale_.x;
    m.b = sn * localScale_.x;
    m.c = -sn * localScale_.y;
    m.d = cs * localScale_.y;
    local_.rotation = localRotation_;
    local_.scale = localScale_;
  }
  m.tx = localPosition_.x;
  m.ty = localPosition_.y;
  m.z = localPosition_.z;
  local_.position = localPosition_;
  local_.parent = parent;
  local_.stamp = ++owner_.engine().transformStamp_;
  return local_.stamp;
}

const Transform::Matrix& Transform::WorldMatrix() const {
  // Valid while no local matrix on the way to the root is newer than it.
  uint64_t newest = 0;
  for (const Transform* t = this; t; t = t->parent()) newest = std::max(newest, t->RefreshLocal());
  if (worldStamp_ != 0 && newest <= worldStamp_) return world_;
  // Child first, each parent applied on the left: the same sums in the same order as ever.
  Matrix m = local_.matrix;
  for (const Transform* p = parent(); p; p = p->parent()) {
    const Matrix& q = p->local_.matrix;
    Matrix r;
    r.a = q.a * m.a + q.c * m.b;
    r.b = q.b * m.a + q.d * m.b;
    r.c = q.a * m.c + q.c * m.d;
    r.d = q.b * m.c + q.d * m.d;
    r.tx = q.a * m.tx + q.c * m.ty + q.tx;
    r.ty = q.b * m.tx + q.d * m.ty + q.ty;
    r.z = m.z + q.z;
    m = r;
  }
  world_ = m;
  worldStamp_ = owner_.engine().transformStamp_;
  return world_;
}

Vector3 Transform::Position() const {
  const Matrix& m = WorldMatrix();
  return {m.tx, m.ty, m.z};
}

void Transform::SetPosition(Vector3 world) {
  late_ = nullptr;  // this write stands
  const Transform* p = parent();
  localPosition_ = p ? p->InverseTransformPoint(world) : world;
}

float Transform::Rotation() const {
  float total = localRotation_;
  for (const Transform* p = parent(); p; p = p->parent()) total += p->localRotation_;
  return total;
}

Vector3 Transform::LossyScale() const {
  Vector3 s = localScale_;
  for (const Transform* p = parent(); p; p = p->parent())
    s = {s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z};
  return s;
}

Vector3 Transform::Right() const {
  const Matrix& m = WorldMatrix();
  const Vector3 axis{m.a, m.b, 0};
  const float length = axis.Length();
  return length > 0 ? axis / length : Vector3{1, 0, 0};
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  return WorldMatrix().Apply(local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  return WorldMatrix().Unapply(world);
}

Vector3 Transform::Matrix::Unapply(Vector3 world) const {
  const float det = a * d - b * c;
  if (det == 0) return {};
  const float x = world.x - tx, y = world.y - ty;
  const float u = d * x - c * y, v = -b * x + a * y;
  // Unturned objects of unit or mirrored scale (the fighters) divide by 1 or -1, which is exact:
  // the same numbers without the divisions' wait.
  if (det == 1) return {u, v, world.z - z};
  if (det == -1) return {-u, -v, world.z - z};
  return {u / det, v / det, world.z - z};
}

}  // namespace engine
