#include "platform/core/game_object.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string objectName)
    : name(std::move(objectName)), engine_(engine) {}

GameObject::~GameObject() = default;

bool GameObject::ActiveInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  const bool was = ActiveInHierarchy();
  activeSelf_ = active;
  const bool now = ActiveInHierarchy();
  if (was != now) PropagateActivation(now);
}

void GameObject::PropagateActivation(bool nowActive) {
  for (auto& component : components_) {
    if (nowActive)
      engine_.Activate(component.get());
    else
      engine_.Deactivate(component.get());
  }
  // Children iterate over a copy: a hook may reparent or create objects.
  const auto snapshot = children_;
  for (const auto& child : snapshot)
    if (child->activeSelf_ && child->parent_ == this) child->PropagateActivation(nowActive);
}

void GameObject::SetParent(GameObject* newParent) {
  if (newParent == parent_) return;
  for (GameObject* p = newParent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  const bool was = ActiveInHierarchy();
  auto& oldSiblings = engine_.SiblingsOf(parent_);
  auto it =
      std::find_if(oldSiblings.begin(), oldSiblings.end(), [this](const auto& s) { return s.get() == this; });
  if (it == oldSiblings.end()) return;
  std::shared_ptr<GameObject> self = *it;
  oldSiblings.erase(it);
  parent_ = newParent;
  engine_.SiblingsOf(parent_).push_back(std::move(self));
  const bool now = ActiveInHierarchy();
  if (was != now) PropagateActivation(now);
}

GameObject* GameObject::Root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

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

Component* GameObject::Attach(std::unique_ptr<Component> component, bool hasUpdate) {
  Component* raw = component.get();
  raw->gameObject_ = this;
  raw->hasUpdate_ = hasUpdate;
  components_.push_back(std::move(component));
  engine_.ComponentAttached(raw);
  return raw;
}

}  // namespace engine
