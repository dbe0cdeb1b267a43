/*
 * Finds the first 2D collider a ray meets. Colliders join the engine's registry when enabled and
 * leave it when disabled; Raycast walks that list, asks Intersect for each entry distance and
 * keeps the nearest. LaterInHierarchy settles equal distances, so the result does not hang on the
 * registry's order, which removals shuffle. A zero direction turns the cast into a point test.
 */
#include "platform/physics/collider2d.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace engine {
namespace {

// Depth below the roots: 0 for a root.
int DepthOf(const GameObject* object) {
  int depth = 0;
  for (; object->parent(); object = object->parent()) ++depth;
  return depth;
}

// Where `object` stands among `siblings`.
size_t IndexAmong(const std::vector<std::shared_ptr<GameObject>>& siblings, const GameObject* object) {
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == object) return i;
  return siblings.size();
}

// Whether `a` comes after `b` in hierarchy order (parents before children, siblings in order, an
// object's components in the order attached), without building paths: a cast allocates nothing.
bool LaterInHierarchy(const Engine& engine, const Collider2D& a, const Collider2D& b) {
  const GameObject* x = &a.gameObject();
  const GameObject* y = &b.gameObject();
  if (x == y) {
    // Whichever of the two turns up first was attached earlier, so meeting `a` first means it is
    // not the later one.
    for (const auto& c : x->components()) {
      if (c.get() == &a) return false;
      if (c.get() == &b) return true;
    }
    return false;
  }
  int dx = DepthOf(x), dy = DepthOf(y);
  // An object comes after its ancestors.
  for (; dx > dy; --dx) {
    x = x->parent();
    if (x == y) return true;
  }
  for (; dy > dx; --dy) {
    y = y->parent();
    if (y == x) return false;
  }
  // At equal depth both climb together until they share a parent. Two separate roots stop here
  // too, both parents being null, and engine.roots() then gives their order.
  while (x->parent() != y->parent()) {
    x = x->parent();
    y = y->parent();
  }
  const auto& siblings = x->parent() ? x->parent()->children() : engine.roots();
  return IndexAmong(siblings, x) > IndexAmong(siblings, y);
}

}  // namespace

void Collider2D::OnEnable() {
  engine().colliders.Add(this);
}

void Collider2D::OnDisable() {
  engine().colliders.Remove(this);
}

bool Collider2D::Contains(Vector2 world) const {
  float distance = 0;
  // With a zero direction Intersect succeeds only for a point inside the shape or on its edge.
  return Intersect(world, {0, 0}, distance) && distance == 0;
}

bool Collider2D::Intersect(Vector2 origin, Vector2 direction, float& distance) const {
  const Vector3 scale = transform().LossyScale();
  const Vector2 centre = transform().TransformPoint({offset.x, offset.y, 0}).XY();
  if (shape == Shape::Circle) {
    const float r = radius * std::max(std::abs(scale.x), std::abs(scale.y));
    const Vector2 d = origin - centre;
    const float c = d.x * d.x + d.y * d.y - r * r;
    if (c <= 0) {
      distance = 0;
      return true;
    }
    const float a = direction.x * direction.x + direction.y * direction.y;
    if (a == 0) return false;
    const float b = d.x * direction.x + d.y * direction.y;
    const float disc = b * b - a * c;
    // The origin is outside here, so a positive b means the ray heads away from the centre.
    if (disc < 0 || b > 0) return false;
    // Dividing by sqrt(a), not a, gives world units whatever the direction's length. From (0,0)
    // along (2,0) to a circle of radius 1 at (5,0): a = 4, b = -10, c = 24, disc = 4, so (10 - 2)
    // / 2 = 4.
    distance = (-b - std::sqrt(disc)) / std::sqrt(a);
    return true;
  }
  // The absolute scale keeps the half sizes from turning negative on a mirrored object.
  const float hw = size.x * std::abs(scale.x) / 2, hh = size.y * std::abs(scale.y) / 2;
  const Vector2 lo{centre.x - hw, centre.y - hh}, hi{centre.x + hw, centre.y + hh};
  if (origin.x >= lo.x && origin.x <= hi.x && origin.y >= lo.y && origin.y <= hi.y) {
    distance = 0;
    return true;
  }
  const float length = direction.Length();
  if (length == 0) return false;
  const Vector2 dir = direction / length;
  // The stretch of the ray inside the ranges of both axes. Starting t0 at 0 rules out boxes behind
  // the origin.
  float t0 = 0, t1 = 1e30f;
  const float o[2] = {origin.x, origin.y}, dv[2] = {dir.x, dir.y}, l[2] = {lo.x, lo.y}, h[2] = {hi.x, hi.y};
  for (int axis = 0; axis < 2; ++axis) {
    // A ray parallel to this axis's sides never crosses them, and dividing by zero is avoided: it
    // misses or leaves the stretch unchanged.
    if (dv[axis] == 0) {
      if (o[axis] < l[axis] || o[axis] > h[axis]) return false;
      continue;
    }
    float a = (l[axis] - o[axis]) / dv[axis], b = (h[axis] - o[axis]) / dv[axis];
    // A ray running towards lower values meets the high side first.
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  distance = t0;
  return true;
}

RaycastHit2D Physics2D::Raycast(const Engine& engine, Vector2 origin, Vector2 direction, float maxDistance) {
  RaycastHit2D best;
  for (Collider2D* collider : engine.colliders.colliders()) {
    // An object destroyed this frame leaves the registry only at the frame's end.
    if (!collider->IsActiveAndEnabled()) continue;
    float distance = 0;
    if (!collider->Intersect(origin, direction, distance) || distance > maxDistance) continue;
    // Later in hierarchy order wins a tie.
    if (!best || distance < best.distance ||
        (distance == best.distance && LaterInHierarchy(engine, *collider, *best.collider))) {
      best.collider = collider;
      best.distance = distance;
      const float length = direction.Length();
      // A zero direction cannot be normalised; its hit lies at the origin.
      best.point = length > 0 ? origin + direction / length * distance : origin;
    }
  }
  return best;
}

}  // namespace engine
