#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace engine {

class Engine;

// A node of the scene tree: name, tag, active flag, transform and owned components.
// Objects are created and destroyed through the Engine; destruction is deferred to the end of the frame.
class GameObject : public std::enable_shared_from_this<GameObject> {
  // What every frame reads (the way to the root, the activity flags, the transform) comes first and
  // together, so a placement or activity check touches few cache lines; the names come after.
  Engine& engine_;
  GameObject* parent_ = nullptr;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool surviveLoads_ = false;
  bool destroyPending_ = false;
  // Components that override Update, on this object and in its whole subtree: the update list
  // walk passes over subtrees without any (most of a screen's elements).
  uint32_t updaters_ = 0;
  uint32_t updatersBelow_ = 0;
  uint32_t kinds_ = 0;  // the union of the components' kKinds

 public:
  GameObject(Engine& engine, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  Transform transform{*this};
  std::string name;
  std::string tag;

  Engine& engine() const { return engine_; }

  bool activeSelf() const { return activeSelf_; }
  // Kept up to date by SetActive and SetParent, so asking is free.
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  GameObject* parent() const { return parent_; }
  const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
  // Moves this object under `newParent` (nullptr: a root). Keeps the local placement.
  void SetParent(GameObject* newParent);
  GameObject* Root();

  // The child found by a slash-separated path of names ("panel/button").
  GameObject* FindChild(std::string_view path) const;
  // The first object named `childName` in this subtree (depth first, this object excluded).
  GameObject* FindDescendant(std::string_view childName) const;
  // Slash-separated names from the root to this object.
  std::string Path() const;

  // Kept alive when another scene is loaded (applies to the object's root).
  void SetSurviveLoads(bool value) { surviveLoads_ = value; }
  bool surviveLoads() const { return surviveLoads_; }
  bool IsDestroyed() const { return destroyPending_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  // The second component of type T (in the order attached), remembered in the same way: asked
  // each frame, it is mostly none.
  template <class T>
  T* GetSecondComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  uint32_t componentKinds() const { return kinds_; }

 private:
  friend class Engine;
  friend class Component;

  Component* Attach(std::unique_ptr<Component> component, bool hasUpdate, uint32_t kinds);
  // What ActiveInHierarchy would find by walking up: own flag and the parent's.
  bool ComputeActiveInHierarchy() const { return activeSelf_ && (!parent_ || parent_->activeInHierarchy_); }
  // Sets the cached flag through the subtree (no hooks run), before any OnEnable or OnDisable is told.
  void RefreshActiveInHierarchy(bool nowActive);
  // Calls OnEnable or OnDisable through the subtree after its active-in-hierarchy state changed.
  void PropagateActivation(bool nowActive);

  // The last few GetComponent answers by type. Components are only ever added, which clears them,
  // so an answer stays true; the search it saves casts every component each time.
  template <class T>
  static constexpr char kLookupKey = 0;
  template <class T>
  static constexpr char kSecondLookupKey = 0;
  struct Lookup {
    const void* type = nullptr;
    void* found = nullptr;
  };
  // Two ways in each of four buckets, chosen by the type's key: one or two compares per look-up.
  static constexpr size_t kBuckets = 4, kWays = 2;
  mutable Lookup lookups_[kBuckets * kWays];
  void* Remember(const void* type, void* found) const {
    Lookup* bucket = &lookups_[(reinterpret_cast<uintptr_t>(type) % kBuckets) * kWays];
    bucket[1] = bucket[0];  // the newest answer first
    bucket[0] = {type, found};
    return found;
  }
  const Lookup* Remembered(const void* type) const {
    const Lookup* bucket = &lookups_[(reinterpret_cast<uintptr_t>(type) % kBuckets) * kWays];
    if (bucket[0].type == type) return &bucket[0];
    if (bucket[1].type == type) return &bucket[1];
    return nullptr;
  }

  std::vector<std::shared_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  // Adds `count` to updatersBelow_ of this object and every ancestor (negative: takes away).
  void CountUpdatersUp(int64_t count);
};

// A reference to an object that may die first; Get() is null once it has been destroyed.
class WeakObject {
 public:
  WeakObject() = default;
  WeakObject(GameObject* object)  // NOLINT
      : ptr_(object ? object->weak_from_this() : std::weak_ptr<GameObject>{}), object_(object) {}

  // Objects are freed on the main thread only, between frames, so a handle that has not expired
  // still points at a live object: no lock (two atomic operations) needed to ask.
  GameObject* Get() const { return !ptr_.expired() && !object_->IsDestroyed() ? object_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  GameObject* operator->() const { return Get(); }

 private:
  std::weak_ptr<GameObject> ptr_;
  GameObject* object_ = nullptr;
};

// The same for a component: valid while its object lives.
template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(T* component)  // NOLINT
      : object_(component ? &component->gameObject() : nullptr), component_(component) {}

  T* Get() const { return object_.Get() ? component_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Get(); }

 private:
  WeakObject object_;
  T* component_ = nullptr;
};

inline Transform& Component::transform() const {
  return gameObject_->transform;
}

inline Engine& Component::engine() const {
  return gameObject_->engine();
}

inline bool Component::IsActiveAndEnabled() const {
  return enabled_ && !gameObject_->IsDestroyed() && gameObject_->ActiveInHierarchy();
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  // Only components that override Update join the per-frame list.
  constexpr bool hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = component.get();
  Attach(std::move(component), hasUpdate, T::kKinds);
  return raw;
}

template <class T>
T* GameObject::GetComponent() const {
  const void* type = &kLookupKey<T>;
  if (const Lookup* known = Remembered(type)) return static_cast<T*>(known->found);
  T* found = nullptr;
  for (const auto& c : components_)
    if ((found = dynamic_cast<T*>(c.get()))) break;
  return static_cast<T*>(Remember(type, found));
}

template <class T>
T* GameObject::GetSecondComponent() const {
  const void* type = &kSecondLookupKey<T>;
  if (const Lookup* known = Remembered(type)) return static_cast<T*>(known->found);
  T* found = nullptr;
  bool first = false;
  for (const auto& c : components_)
    if ((found = dynamic_cast<T*>(c.get()))) {
      if (first) break;
      first = true;
      found = nullptr;
    }
  return static_cast<T*>(Remember(type, found));
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !ActiveInHierarchy()) return nullptr;
  if (T* own = GetComponent<T>()) return own;
  for (const auto& child : children_)
    if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !ActiveInHierarchy()) return;
  for (const auto& c : components_)
    if (auto* typed = dynamic_cast<T*>(c.get())) out.push_back(typed);
  for (const auto& child : children_) child->GetComponentsInChildren<T>(out, includeInactive);
}

}  // namespace engine
