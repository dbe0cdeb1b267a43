#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/input.h"
#include "platform/services/local_services.h"

namespace md {

// A session's input, as a small text file a player can send with a bug report:
//
//   merge-duel-input 1            format and version
//   seed 42                       the run's seed
//   ads normal                    the ad network's behaviour
//   ads-close-themselves 0        whether advertisements closed by themselves (headless runs)
//   screen 540 960                the viewport in pixels, from here on
//   12 down 270.5 480             at frame 12 (counting from 0): a pointer event, viewport pixels
//   300 key Escape                a key pressed ("Alt+Return" with Alt held; a space as "_")
//   310 wheel -1                  the mouse wheel turned, in notches (up positive)
//   340 away                      the player left (away) or came back (back) before frame 340
//   1201 end                      the session ran 1201 frames
//
// Lines starting with # are comments.
struct InputEvent {
  enum class Kind { Down, Move, Up, Away, Back, Key, Wheel };
  int64_t frame = 0;
  Kind kind = Kind::Down;
  engine::Vector2 position;  // pointer events only
  engine::Vector2 screen;    // the viewport the position is in
  engine::KeyEvent key;      // key and wheel events only
};

struct InputRecording {
  uint64_t seed = 0;
  engine::AdBehaviour ads = engine::AdBehaviour::Normal;
  bool adsCloseThemselves = false;
  std::vector<InputEvent> events;  // by frame, in the order they happened
  std::optional<int64_t> frames;   // unset when the session did not end cleanly
};

constexpr int kInputRecordingVersion = 1;
// Hours of dragging fill a few megabytes; anything far larger is not a recording.
constexpr size_t kMaxInputRecordingBytes = 64 << 20;

// Reads a recording; on a bad file, nullopt with "line N: what is wrong".
std::optional<InputRecording> ParseInputRecording(const std::string& text, std::string* error);
// Reads and parses the recording in `path`, a regular file of at most kMaxInputRecordingBytes (a
// device or a FIFO is refused without reading from it); on failure, nullopt with what is wrong.
std::optional<InputRecording> LoadInputRecording(const std::string& path, std::string* error);
std::string FormatInputHeader(const InputRecording& recording);
// One event line (a screen line first when `screenChanged`).
std::string FormatInputEvent(const InputEvent& event, bool screenChanged);

}  // namespace md
