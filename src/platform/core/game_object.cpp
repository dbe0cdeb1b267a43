/*
 * Keeps the object tree consistent while objects are switched on or off, moved and given
 * components. Each object caches its effective activity; switching and moving compare that value
 * before and after, and only when it flips do they refresh the subtree's flags and then run the
 * engine's activation or deactivation over it. Sibling lists own the objects, while parent links
 * are plain pointers. Counts of updating components are carried up the ancestors, which lets the
 * engine keep its update list when a changed subtree has none.
 */
#include "platform/core/game_object.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace engine {
namespace {

constexpr size_t kUsualComponents = 3;

}  // namespace

GameObject::GameObject(Engine& engine, std::string objectName)
    : engine_(engine), name(std::move(objectName)) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  const bool was = activeInHierarchy_;
  activeSelf_ = active;
  const bool now = ComputeActiveInHierarchy();
  if (was == now) return;
  // The flags of the whole subtree settle before the first hook runs, so a hook that looks at
  // another object below sees its new state.
  RefreshActiveInHierarchy(now);
  PropagateActivation(now);
}

void GameObject::RefreshActiveInHierarchy(bool nowActive) {
  activeInHierarchy_ = nowActive;
  engine_.SubtreeChanged(*this);
  if (nowActive)
    for (const auto& c : components_) engine_.StartMayBeDue(c.get());
  // A child switched off itself stays inactive whichever way its parent goes, so its whole subtree
  // is skipped.
  for (const auto& child : children_)
    if (child->activeSelf_) child->RefreshActiveInHierarchy(nowActive);
}

void GameObject::PropagateActivation(bool nowActive) {
  // By index over the components present now: a hook may add more (they are told on their own).
  for (size_t i = 0, count = components_.size(); i < count; ++i) {
    Component* component = components_[i].get();
    if (nowActive)
      engine_.Activate(component);
    else
      engine_.Deactivate(component);
  }
  // The children present now, on the engine's scratch stack: a hook may reparent or create objects.
  // Nothing is freed before the end of the frame, so the pointers stay good.
  std::vector<GameObject*>& stack = engine_.hookScratch_;
  const size_t base = stack.size();
  for (const auto& child : children_) stack.push_back(child.get());
  const size_t end = stack.size();
  // Nested walks push above `end` and shrink back to their own base, leaving this range intact.
  // Reading by index matters because their pushes may reallocate the stack.
  for (size_t i = base; i < end; ++i) {
    GameObject* child = stack[i];
    // Checked again here because an earlier hook may have switched this child off or moved it
    // elsewhere.
    if (child->activeSelf_ && child->parent_ == this) child->PropagateActivation(nowActive);
  }
  stack.resize(base);
}

void GameObject::SetParent(GameObject* newParent) {
  if (newParent == parent_) return;
  for (GameObject* p = newParent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  const bool was = activeInHierarchy_;
  auto& oldSiblings = engine_.SiblingsOf(parent_);
  auto it =
      std::find_if(oldSiblings.begin(), oldSiblings.end(), [this](const auto& s) { return s.get() == this; });
  if (it == oldSiblings.end()) return;
  // Taking over the owning pointer before the erase keeps the object alive while it is in neither
  // list.
  std::shared_ptr<GameObject> self = std::move(*it);
  oldSiblings.erase(it);
  // The count includes this object and everything below it: moving a subtree with 3 updaters takes
  // 3 from each old ancestor and adds 3 to each new one, so the old parent link must still be in
  // place for the subtraction.
  const auto moved = static_cast<int64_t>(updatersBelow_);
  if (parent_) parent_->CountUpdatersUp(-moved);
  parent_ = newParent;
  if (parent_) parent_->CountUpdatersUp(moved);
  engine_.SiblingsOf(parent_).push_back(std::move(self));
  engine_.SubtreeChanged(*this);  // the order of updates changed
  const bool now = ComputeActiveInHierarchy();
  if (was == now) return;
  RefreshActiveInHierarchy(now);
  PropagateActivation(now);
}

GameObject* GameObject::Root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

// An empty path gives this object itself. Each name settles on the first matching child without
// backtracking: for "a/b" with two children named "a", a "b" under the second is not found.
GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* current = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (const auto& child : current->children_)
      if (child->name == part) {
        next = child.get();
        break;
      }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(current);
}

// Depth first: a match deep under the first child wins over a direct second child of the same
// name.
GameObject* GameObject::FindDescendant(std::string_view childName) const {
  for (const auto& child : children_) {
    if (child->name == childName) return child.get();
    if (GameObject* found = child->FindDescendant(childName)) return found;
  }
  return nullptr;
}

std::string GameObject::Path() const {
  std::string path = name;
  for (const GameObject* p = parent_; p; p = p->parent_) path = p->name + "/" + path;
  return path;
}

void GameObject::CountUpdatersUp(int64_t count) {
  for (GameObject* o = this; o; o = o->parent_)
    o->updatersBelow_ = static_cast<uint32_t>(static_cast<int64_t>(o->updatersBelow_) + count);
}

Component* GameObject::Attach(std::unique_ptr<Component> component, bool hasUpdate, uint32_t kinds) {
  Component* raw = component.get();
  kinds_ |= kinds;
  raw->gameObject_ = this;
  raw->hasUpdate_ = hasUpdate;
  if (hasUpdate) {
    ++updaters_;
    CountUpdatersUp(1);
  }
  // Most objects get two or three (a rect, a graphic, a button): one allocation instead of a growth
  // step for each.
  if (components_.empty()) components_.reserve(kUsualComponents);
  components_.push_back(std::move(component));
  for (Lookup& lookup : lookups_) lookup = {};
  if (!parent_) ++engine_.rootsVersion_;
  // Comes last, when the component is already owned, linked to its object and counted, since the
  // engine works from those.
  engine_.ComponentAttached(raw);
  return raw;
}

}  // namespace engine
