#pragma once

#include <algorithm>
#include <vector>

namespace engine {

class Collider2D;

// The colliders that ray casts consider: each is here from its OnEnable to its OnDisable, so a cast
// looks at these few instead of walking the scene. In no particular order (see Physics2D::Raycast).
class ColliderRegistry {
 public:
  void Add(Collider2D* collider) { colliders_.push_back(collider); }
  void Remove(Collider2D* collider) {
    const auto it = std::find(colliders_.begin(), colliders_.end(), collider);
    if (it == colliders_.end()) return;
    *it = colliders_.back();
    colliders_.pop_back();
  }
  const std::vector<Collider2D*>& colliders() const { return colliders_; }

 private:
  std::vector<Collider2D*> colliders_;
};

}  // namespace engine
