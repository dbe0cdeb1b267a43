/*
 * Reads and writes the text form of an input recording. ParseInputRecording goes through the text
 * line by line, first the version line, then settings and events, and stops at the first line it
 * cannot accept. LoadInputRecording puts a bounded file read in front of it. FormatInputHeader and
 * FormatInputEvent produce the lines the parser takes, and both directions share the names in
 * kKindNames, so a change to the format has to be made on both sides.
 */
#include "app/replay/input_recording.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/core/parse_number.h"
#include "platform/storage/storage.h"

namespace md {
namespace {

// clang-format off
constexpr struct { InputEvent::Kind kind; const char* name; } kKindNames[] = {
    {InputEvent::Kind::Down, "down"},
    {InputEvent::Kind::Move, "move"},
    {InputEvent::Kind::Up, "up"},
    {InputEvent::Kind::Away, "away"},
    {InputEvent::Kind::Back, "back"},
    {InputEvent::Kind::Key, "key"},
    {InputEvent::Kind::Wheel, "wheel"},
};
// clang-format on

constexpr float kLargestScreen = 100000;

const char* KindName(InputEvent::Kind kind) {
  for (const auto& k : kKindNames)
    if (k.kind == kind) return k.name;
  return "?";
}

bool IsPointer(InputEvent::Kind kind) {
  return kind == InputEvent::Kind::Down || kind == InputEvent::Kind::Move || kind == InputEvent::Kind::Up;
}

// Splits at white space, so extra blanks or tabs between words make no difference and a blank line
// gives an empty list.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

}  // namespace

// What carries over from line to line is the current screen, the last frame number and whether the
// version and seed lines have been seen. A recording without an end line is accepted and leaves
// frames unset; one without a seed line is not. Settings that are absent keep their defaults.
std::optional<InputRecording> ParseInputRecording(const std::string& text, std::string* error) {
  InputRecording recording;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  bool versioned = false, seeded = false;
  engine::Vector2 screen;
  int64_t lastFrame = 0;
  const auto fail = [&](const std::string& why) -> std::optional<InputRecording> {
    if (error) *error = "line " + std::to_string(number) + ": " + why;
    return std::nullopt;
  };
  while (std::getline(in, line)) {
    ++number;
    // getline leaves the '\r' of a Windows line end. Words would skip it, but the message that
    // quotes an unknown line would not.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> w = Words(line);
    // Skipped lines have already been counted in number, so messages give the line as an editor
    // shows it. Comments may even stand before the version line or after the end line.
    if (w.empty() || w[0][0] == '#') continue;
    if (!versioned) {
      int version = 0;
      if (w.size() != 2 || w[0] != "merge-duel-input" || !engine::ParseWhole(w[1], version))
        return fail("not an input recording (it starts with \"merge-duel-input VERSION\")");
      // Only the exact version is read, older ones included in the refusal.
      if (version != kInputRecordingVersion)
        return fail("recording version " + w[1] + ", this game reads version " +
                    std::to_string(kInputRecordingVersion));
      versioned = true;
      continue;
    }
    // frames is set by the end line alone, so it also serves as the mark that the end has been
    // passed.
    if (recording.frames) return fail("nothing may follow the end line");
    if (w[0] == "seed") {
      if (w.size() != 2 || !engine::ParseWhole(w[1], recording.seed))
        return fail("seed needs a whole number");
      seeded = true;
    } else if (w[0] == "ads") {
      const auto behaviour = w.size() == 2 ? engine::ParseAdBehaviour(w[1]) : std::nullopt;
      if (!behaviour) return fail("ads needs normal, always, never or flaky");
      recording.ads = *behaviour;
    } else if (w[0] == "ads-close-themselves") {
      if (w.size() != 2 || (w[1] != "0" && w[1] != "1")) return fail("ads-close-themselves needs 0 or 1");
      recording.adsCloseThemselves = w[1] == "1";
    } else if (w[0] == "screen") {
      // Applies to the pointer events that follow, until another screen line. The minimum of 1
      // pixel matters later: InputReplay divides by this size when its own screen differs.
      if (w.size() != 3 || !engine::ParseFinite(w[1], screen.x) || !engine::ParseFinite(w[2], screen.y) ||
          screen.x < 1 || screen.y < 1 || screen.x > kLargestScreen || screen.y > kLargestScreen)
        return fail("screen needs a width and a height in pixels");
    } else {
      int64_t frame = 0;
      if (!engine::ParseWhole(w[0], frame) || frame < 0) return fail("unknown line \"" + line + "\"");
      // Several events may share a frame, but frame numbers must not go down: InputReplay walks
      // the list once, forwards, and would drop an event that came too late.
      if (frame < lastFrame) return fail("frame " + w[0] + " comes after frame " + std::to_string(lastFrame));
      lastFrame = frame;
      // The end line starts with a number like an event and has passed the same order check, so
      // the session's length is never below the last event's frame. "1201 end" sets frames to
      // 1201.
      if (w.size() == 2 && w[1] == "end") {
        recording.frames = frame;
        continue;
      }
      InputEvent event;
      event.frame = frame;
      bool known = false;
      for (const auto& k : kKindNames)
        if (w.size() >= 2 && w[1] == k.name) event.kind = k.kind, known = true;
      if (!known) return fail("unknown event \"" + (w.size() >= 2 ? w[1] : std::string()) + "\"");
      if (IsPointer(event.kind)) {
        // A screen line that was accepted has a width of at least 1, so a smaller one means there
        // was none yet.
        if (screen.x < 1) return fail("a pointer event before the screen line");
        if (w.size() != 4 || !engine::ParseFinite(w[2], event.position.x) ||
            !engine::ParseFinite(w[3], event.position.y))
          return fail("a pointer event needs x and y");
        event.screen = screen;
      } else if (event.kind == InputEvent::Kind::Key) {
        const std::optional<engine::KeyEvent> press =
            w.size() == 3 ? engine::ParseKeyPress(w[2]) : std::nullopt;
        if (!press) return fail("a key event needs the name of a key the game answers");
        event.key = *press;
      } else if (event.kind == InputEvent::Kind::Wheel) {
        // The event's own kind is not handed on in a replay, only the key is, so the key must say
        // itself that it is a wheel turn.
        event.key.kind = engine::KeyEvent::Kind::Wheel;
        if (w.size() != 3 || !engine::ParseFinite(w[2], event.key.wheel))
          return fail("a wheel event needs its notches");
      } else if (w.size() != 2) {
        return fail(std::string(KindName(event.kind)) + " takes nothing more");
      }
      recording.events.push_back(event);
    }
  }
  if (!versioned) {
    number = 1;
    return fail("empty: not an input recording");
  }
  if (!seeded) return fail("the recording has no seed line");
  return recording;
}

std::optional<InputRecording> LoadInputRecording(const std::string& path, std::string* error) {
  using Refusal = engine::Storage::Refusal;
  // The limit is 64 << 20, or 67108864 bytes, and applies before any parsing.
  const engine::Storage::BoundedRead read = engine::Storage::ReadRegularFile(path, kMaxInputRecordingBytes);
  if (read.text) return ParseInputRecording(*read.text, error);
  if (error)
    *error = read.refusal == Refusal::NotRegular ? "not a regular file"
             : read.refusal == Refusal::TooLarge
                 ? "more than " + std::to_string(kMaxInputRecordingBytes) + " bytes: not an input recording"
                 : "cannot read it (" + read.error + ")";
  return std::nullopt;
}

// The version line has to come first and the seed line may not be missing, or ParseInputRecording
// refuses the file. The screen is left out here; FormatInputEvent writes it when a pointer event
// needs it.
std::string FormatInputHeader(const InputRecording& recording) {
  char text[160];
  std::snprintf(text, sizeof text, "merge-duel-input %d\nseed %llu\nads %s\nads-close-themselves %d\n",
                kInputRecordingVersion, static_cast<unsigned long long>(recording.seed),
                std::string(engine::AdBehaviourName(recording.ads)).c_str(),
                recording.adsCloseThemselves ? 1 : 0);
  return text;
}

// The screen line goes before the event because the parser applies it only to what follows: a down
// at frame 12 on a new 540 by 960 screen gives "screen 540 960" and then "12 down 270.5 480". For
// events without a position screenChanged has no effect.
std::string FormatInputEvent(const InputEvent& event, bool screenChanged) {
  // %.9g writes a float exactly.
  char text[160];
  const auto x = static_cast<double>(event.position.x), y = static_cast<double>(event.position.y);
  const auto frame = static_cast<long long>(event.frame);
  if (event.kind == InputEvent::Kind::Key)
    std::snprintf(text, sizeof text, "%lld key %s\n", frame, engine::KeyPressWord(event.key).c_str());
  else if (event.kind == InputEvent::Kind::Wheel)
    std::snprintf(text, sizeof text, "%lld wheel %.9g\n", frame, static_cast<double>(event.key.wheel));
  else if (!IsPointer(event.kind))
    std::snprintf(text, sizeof text, "%lld %s\n", frame, KindName(event.kind));
  else if (screenChanged)
    std::snprintf(text, sizeof text, "screen %.9g %.9g\n%lld %s %.9g %.9g\n",
                  static_cast<double>(event.screen.x), static_cast<double>(event.screen.y), frame,
                  KindName(event.kind), x, y);
  else
    std::snprintf(text, sizeof text, "%lld %s %.9g %.9g\n", frame, KindName(event.kind), x, y);
  return text;
}

}  // namespace md
