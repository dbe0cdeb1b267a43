#pragma once

#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/ui_kinds.h"

namespace engine {

// Clickable when interactable; clicks reach it through its own or a child's raycast target.
class Button : public Component {
 public:
  bool interactable = true;

  void AddListener(std::function<void()> listener);
  void RemoveAllListeners();
  // Runs the listeners present at the click (as a click does). Listeners added or removed by them
  // take effect once the click is over.
  void Click();

 private:
  std::vector<std::function<void()>> listeners_;
  // Changes asked for during a click, applied after it (in the order asked).
  std::vector<std::function<void()>> added_;
  bool clearAfter_ = false;
  int clicking_ = 0;
};

// Multiplies the opacity of its subtree and can turn its clicks off.
class CanvasGroup : public Component {
 public:
  static constexpr uint32_t kKinds = kCanvasGroupKind;
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

// Draws this element and its subtree above the rest of its canvas (higher `sortingOrder` on top).
class DrawOrderOverride : public Component {
 public:
  static constexpr uint32_t kKinds = kDrawOrderKind;
  bool overrideSorting = false;
  int sortingOrder = 100;
};

}  // namespace engine
