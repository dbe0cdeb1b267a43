#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/input.h"
#include "platform/ui/ui_kinds.h"

namespace engine {

class Button;

// Keys that press a button as a tap on its centre would, when nothing covers it there: a key reaches
// only the screen on top. Of several buttons a key names, the one drawn highest takes the press.
class KeyShortcut : public Component {
 public:
  static constexpr uint32_t kKinds = kKeyShortcutKind;
  std::vector<Key> keys;     // pressed without Alt
  Button* button = nullptr;  // null: the Button of its own object

  Button* target() const;
  bool Answers(Key key) const;
};

}  // namespace engine
