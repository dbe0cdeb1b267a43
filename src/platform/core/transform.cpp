#include "platform/core/transform.h"

#include "platform/core/game_object.h"

namespace engine {

Transform* Transform::parent() const {
  GameObject* p = owner_.parent();
  return p ? &p->transform : nullptr;
}

Transform::Affine Transform::LocalMatrix() const {
  const float radians = localRotation * kPi / 180.0f;
  const float cs = std::cos(radians), sn = std::sin(radians);
  Affine m;
  m.a = cs * localScale.x;
  m.b = sn * localScale.x;
  m.c = -sn * localScale.y;
  m.d = cs * localScale.y;
  m.tx = localPosition.x;
  m.ty = localPosition.y;
  m.z = localPosition.z;
  return m;
}

Transform::Affine Transform::WorldMatrix() const {
  Affine m = LocalMatrix();
  for (const Transform* p = parent(); p; p = p->parent()) {
    const Affine q = p->LocalMatrix();
    Affine r;
    r.a = q.a * m.a + q.c * m.b;
    r.b = q.b * m.a + q.d * m.b;
    r.c = q.a * m.c + q.c * m.d;
    r.d = q.b * m.c + q.d * m.d;
    r.tx = q.a * m.tx + q.c * m.ty + q.tx;
    r.ty = q.b * m.tx + q.d * m.ty + q.ty;
    r.z = m.z + q.z;
    m = r;
  }
  return m;
}

Vector3 Transform::Position() const {
  const Affine m = WorldMatrix();
  return {m.tx, m.ty, m.z};
}

void Transform::SetPosition(Vector3 world) {
  const Transform* p = parent();
  localPosition = p ? p->InverseTransformPoint(world) : world;
}

float Transform::Rotation() const {
  float total = localRotation;
  for (const Transform* p = parent(); p; p = p->parent()) total += p->localRotation;
  return total;
}

Vector3 Transform::LossyScale() const {
  Vector3 s = localScale;
  for (const Transform* p = parent(); p; p = p->parent())
    s = {s.x * p->localScale.x, s.y * p->localScale.y, s.z * p->localScale.z};
  return s;
}

Vector3 Transform::Right() const {
  const Affine m = WorldMatrix();
  const Vector3 axis{m.a, m.b, 0};
  const float length = axis.Length();
  return length > 0 ? axis / length : Vector3{1, 0, 0};
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  const Affine m = WorldMatrix();
  return {m.a * local.x + m.c * local.y + m.tx, m.b * local.x + m.d * local.y + m.ty, local.z + m.z};
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  const Affine m = WorldMatrix();
  const float det = m.a * m.d - m.b * m.c;
  if (det == 0) return {};
  const float x = world.x - m.tx, y = world.y - m.ty;
  return {(m.d * x - m.c * y) / det, (-m.b * x + m.a * y) / det, world.z - m.z};
}

}  // namespace engine
