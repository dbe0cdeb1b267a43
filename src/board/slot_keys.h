#pragma once

#include <vector>

#include "platform/core/component.h"

namespace md {

class Slot;

// The keys 1-9, 0, - and = tap the board's first twelve slots in reading order (rows from the top,
// each from the left): a ready item attacks, as a tap on it would, when nothing covers it.
class SlotKeys : public engine::Component {
 public:
  std::vector<Slot*> slots;

  void Update() override;

 private:
  // The slots by rows from the top, each row from the left.
  std::vector<Slot*> ReadingOrder() const;
};

}  // namespace md
