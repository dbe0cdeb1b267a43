#pragma once

#include <functional>
#include <vector>

#include "platform/core/component.h"

namespace engine {

// Clickable when interactable; clicks reach it through its own or a child's raycast target.
class Button : public Component {
 public:
  bool interactable = true;

  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  // Runs the listeners (as a click does).
  void Click();

 private:
  std::vector<std::function<void()>> listeners_;
};

// Multiplies the opacity of its subtree and can turn its clicks off.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

// Draws this element and its subtree above the rest of its canvas (higher `sortingOrder` on top).
class DrawOrderOverride : public Component {
 public:
  bool overrideSorting = false;
  int sortingOrder = 100;
};

}  // namespace engine
