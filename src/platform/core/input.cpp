/*
 * Translates between key names and key presses through one table, and folds a frame's raw events
 * into state the game can query. BeginFrame has to run before the frame's queries: it rebuilds the
 * press and release flags, the key list and the wheel total, while the held flag and the pointer
 * position carry over from earlier frames. Taking a press marks it and taking the wheel empties
 * it, so whoever asks later in the same frame no longer sees them.
 */
#include "platform/core/input.h"

#include <cctype>

namespace engine {
namespace {

// clang-format off
constexpr struct { Key key; std::string_view name; } kKeyNames[] = {
    {Key::Escape, "Escape"}, {Key::Back, "AC Back"}, {Key::Return, "Return"},
    {Key::KeypadEnter, "Keypad Enter"}, {Key::Space, "Space"},
    {Key::Digit0, "0"}, {Key::Digit1, "1"}, {Key::Digit2, "2"}, {Key::Digit3, "3"}, {Key::Digit4, "4"},
    {Key::Digit5, "5"}, {Key::Digit6, "6"}, {Key::Digit7, "7"}, {Key::Digit8, "8"}, {Key::Digit9, "9"},
    {Key::Minus, "-"}, {Key::Equals, "="}, {Key::F11, "F11"},
};
// clang-format on
constexpr std::string_view kAlt = "Alt+";

// The cast keeps bytes above 127 from reaching tolower as negative values, which it does not
// accept.
char Folded(char c) {
  return c == '_' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Folded(a[i]) != Folded(b[i])) return false;
  return true;
}

}  // namespace

std::string_view KeyName(Key key) {
  for (const auto& k : kKeyNames)
    if (k.key == key) return k.name;
  return "?";
}

std::optional<KeyEvent> ParseKeyPress(std::string_view name) {
  KeyEvent press;
  // Strictly longer, so a bare "Alt+" is looked up as a key name and finds nothing; "alt+ac_back"
  // gives Back with alt set.
  if (name.size() > kAlt.size() && SameName(name.substr(0, kAlt.size()), kAlt)) {
    press.alt = true;
    name.remove_prefix(kAlt.size());
  }
  for (const auto& k : kKeyNames)
    if (SameName(name, k.name)) {
      press.key = k.key;
      return press;
    }
  return std::nullopt;
}

std::string KeyPressWord(const KeyEvent& press) {
  std::string word = (press.alt ? std::string(kAlt) : std::string()) + std::string(KeyName(press.key));
  for (char& c : word)
    if (c == ' ') c = '_';
  return word;
}

std::string KeyNames() {
  std::string names;
  for (const auto& k : kKeyNames) names += (names.empty() ? "" : ", ") + std::string(k.name);
  return names;
}

void Input::BeginFrame(const std::vector<PointerEvent>& events, const std::vector<KeyEvent>& keys) {
  // held_ is left alone, as it lasts until an Up arrives; a press and release in one batch end
  // with down_ and up_ true and held_ false.
  down_ = false;
  up_ = false;
  for (const PointerEvent& e : events) {
    position_ = e.position;
    if (e.kind == PointerEvent::Kind::Down) {
      down_ = true;
      held_ = true;
    } else if (e.kind == PointerEvent::Kind::Up) {
      up_ = true;
      held_ = false;
    }
  }
  keys_.clear();
  wheel_ = 0;
  for (const KeyEvent& e : keys) {
    if (e.kind == KeyEvent::Kind::Wheel)
      wheel_ += e.wheel;
    else
      keys_.push_back({e, false});
  }
}

bool Input::GetKeyDown(Key key, bool alt) const {
  for (const Press& p : keys_)
    if (!p.taken && p.event.key == key && p.event.alt == alt) return true;
  return false;
}

bool Input::TakeKey(Key key, bool alt) {
  // Takes one press per call, so a key pressed twice in a frame can be taken twice.
  for (Press& p : keys_)
    if (!p.taken && p.event.key == key && p.event.alt == alt) {
      p.taken = true;
      return true;
    }
  return false;
}

bool Input::anyKeyDown() const {
  for (const Press& p : keys_)
    if (!p.taken) return true;
  return false;
}

std::vector<KeyEvent> Input::untakenKeys() const {
  std::vector<KeyEvent> out;
  for (const Press& p : keys_)
    if (!p.taken) out.push_back(p.event);
  return out;
}

float Input::TakeWheel() {
  const float turned = wheel_;
  wheel_ = 0;
  return turned;
}

}  // namespace engine
