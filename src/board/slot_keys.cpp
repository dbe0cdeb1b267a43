#include "board/slot_keys.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "board/slot.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"

namespace md {
namespace {

using engine::Key;

// The keys of slots 1 to 12, left to right along the keyboard's top row.
constexpr std::array<Key, 12> kSlotKeys{Key::Digit1, Key::Digit2, Key::Digit3, Key::Digit4,
                                        Key::Digit5, Key::Digit6, Key::Digit7, Key::Digit8,
                                        Key::Digit9, Key::Digit0, Key::Minus,  Key::Equals};
// Slots whose centres lie this close in height (world units) share a row.
constexpr float kRowSlop = 0.05f;

}  // namespace

std::vector<Slot*> SlotKeys::ReadingOrder() const {
  std::vector<Slot*> order = slots;
  std::stable_sort(order.begin(), order.end(), [](const Slot* a, const Slot* b) {
    const engine::Vector3 p = a->transform().Position(), q = b->transform().Position();
    if (std::abs(p.y - q.y) > kRowSlop) return p.y > q.y;
    return p.x < q.x;
  });
  return order;
}

void SlotKeys::Update() {
  engine::Input& input = engine().input;
  if (!input.anyKeyDown()) return;
  const std::vector<Slot*> order = ReadingOrder();
  for (size_t i = 0; i < kSlotKeys.size() && i < order.size(); ++i) {
    if (!input.GetKeyDown(kSlotKeys[i])) continue;
    const ItemSkill* item = order[i]->itemSkill;
    engine::Button* button = item ? item->gameObject().GetComponent<engine::Button>() : nullptr;
    if (button && engine().ui().PressIfOnTop(*button)) input.TakeKey(kSlotKeys[i]);
  }
}

}  // namespace md
