#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace engine {

// One change of the primary pointer (left mouse button or first touch) reported by a backend.
// Positions are in screen pixels of the game's viewport, origin at the lower left.
struct PointerEvent {
  enum class Kind { Down, Move, Up };
  Kind kind;
  Vector2 position;
};

// The keys the game answers; the rest never reach it. Back is a phone's back button.
enum class Key {
  Escape,
  Back,
  Return,
  KeypadEnter,
  Space,
  Digit0,
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  Minus,
  Equals,
  F11,
};

// A key pressed, or the mouse wheel (or a two-finger scroll) turned, since the last frame.
struct KeyEvent {
  enum class Kind { Press, Wheel };
  Kind kind = Kind::Press;
  Key key = Key::Escape;
  bool alt = false;  // pressed with Alt held
  float wheel = 0;   // notches; positive turns away from the player (scrolls up)
};

// The key's name as SDL spells it ("Escape", "Return", "AC Back", "1", "F11").
std::string_view KeyName(Key key);
// A key by that name (any case; "_" for a space), or with an "Alt+" before it; nullopt for a key the
// game does not answer.
std::optional<KeyEvent> ParseKeyPress(std::string_view name);
// "Alt+Return" as ParseKeyPress reads it back, spaces as "_" so that it is one word.
std::string KeyPressWord(const KeyEvent& press);
// The names ParseKeyPress takes, for messages.
std::string KeyNames();

// The primary pointer as the game sees it during one frame, with the keys pressed and the wheel.
class Input {
 public:
  // Folds the events gathered since the last frame into this frame's state.
  void BeginFrame(const std::vector<PointerEvent>& events, const std::vector<KeyEvent>& keys = {});

  bool GetMouseButtonDown() const { return down_; }
  bool GetMouseButton() const { return held_; }
  bool GetMouseButtonUp() const { return up_; }
  Vector2 mousePosition() const { return position_; }

  // `key` was pressed this frame (without Alt unless `alt`) and nothing has taken the press yet.
  bool GetKeyDown(Key key, bool alt = false) const;
  // Takes that press: what handled a key keeps it from what lies under. False when there was none.
  bool TakeKey(Key key, bool alt = false);
  // Some key pressed this frame is not taken yet.
  bool anyKeyDown() const;
  // The keys pressed this frame that nothing has taken, in order.
  std::vector<KeyEvent> untakenKeys() const;
  // Wheel notches of this frame that nothing has taken.
  float wheel() const { return wheel_; }
  float TakeWheel();

 private:
  bool down_ = false, held_ = false, up_ = false;
  Vector2 position_;
  struct Press {
    KeyEvent event;
    bool taken = false;
  };
  std::vector<Press> keys_;
  float wheel_ = 0;
};

}  // namespace engine
