/*
 * Matches keys to a button: the one set explicitly, or else the one on the same game object.
 */
#include "platform/ui/key_shortcut.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/ui/button.h"

namespace engine {

Button* KeyShortcut::target() const {
  return button ? button : gameObject().GetComponent<Button>();
}

bool KeyShortcut::Answers(Key key) const {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace engine
