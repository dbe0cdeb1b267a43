/*
 * Parses a line-based script and plays it against the running engine, one command at a time.
 * Loading turns the whole text into a command list before anything starts, and a bad line leaves
 * the runner finished with a failure. BeforeFrame starts the current command by injecting input or
 * testing state; AfterFrame decides whether that command is over and moves next_ on. The two share
 * next_, running_ and finished_, so they must be called in pairs around a frame. A failing command
 * ends the run through Fail with exit code 1, and passing the last command ends it through Finish
 * with 0.
 */
#include "app/automation/script_runner.h"

#include "platform/ui/pointer_aim.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

#include "hub/database_controler.h"
#include "hub/json_converter.h"
#include "platform/core/engine.h"
#include "platform/core/json_read.h"
#include "platform/core/parse_number.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace md {
namespace {

using engine::Vector2;
using engine::Vector3;

// Same tolerance as the engine's timers, so a wait and a tween of equal length end together.
constexpr double kTimeEpsilon = 1e-6;
constexpr Vector2 kCanvas = engine::Canvas::kReferenceResolution;
constexpr double kMostNotches = 100;  // one turn of the wheel in a line; more is a typing mistake

bool IsSpace(char c) {
  return c == ' ' || c == '\t';
}

// Dropping '\r' as well as blanks lets a script with Windows line endings parse like one with
// plain newlines.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (IsSpace(s.front()) || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (IsSpace(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Reads the argument at `pos` (skipping spaces before it) and moves past it. nullopt at the end
// of the line, or with `error` set for a broken quote.
std::optional<std::string> NextToken(std::string_view line, size_t& pos, std::string& error) {
  while (pos < line.size() && IsSpace(line[pos])) ++pos;
  if (pos >= line.size()) return std::nullopt;
  if (line[pos] != '"') {
    const size_t start = pos;
    while (pos < line.size() && !IsSpace(line[pos])) ++pos;
    return std::string(line.substr(start, pos - start));
  }
  // There is no escape for a quote inside a quoted argument: the next '"' always closes it. An
  // empty pair of quotes gives an empty token, which is different from nullopt, so callers have to
  // reject empty names themselves.
  const size_t close = line.find('"', pos + 1);
  if (close == std::string_view::npos) {
    error = "unterminated quote";
    return std::nullopt;
  }
  std::string token(line.substr(pos + 1, close - pos - 1));
  pos = close + 1;
  // Without this check, "a"b would be split silently into two arguments.
  if (pos < line.size() && !IsSpace(line[pos])) {
    error = "a closing quote must end the argument";
    return std::nullopt;
  }
  return token;
}

// The whole token has to be a finite number: "1.5s" is refused because ptr stops before end, and
// the isfinite test keeps infinity and NaN out of waits and coordinates.
std::optional<double> ParseNumber(const std::string& token) {
  double value = 0;
  const char* end = token.data() + token.size();
  const auto [ptr, ec] = engine::FromChars(token.data(), end, value);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

// Rounded to hundredths, without a negative zero.
double Round2(float v) {
  // Adding 0.0 turns -0.0 into 0.0: -0.001 rounds to -0.0 at the hundredths step and would
  // otherwise be printed as "-0.0" in the dump.
  return std::round(static_cast<double>(v) * 100) / 100 + 0.0;
}

// Grows to enclose the points added to it. There is no empty state, so callers seed both corners
// with the first point before calling Add.
struct Bounds {
  float minX, minY, maxX, maxY;
  void Add(Vector2 p) {
    minX = std::min(minX, p.x), minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
  }
  // Written as [x, y, width, height] from the minimum corner. For world bounds, y up, that corner
  // is the bottom left; for canvas bounds, y down, it is the top left.
  nlohmann::ordered_json Json() const {
    return {Round2(minX), Round2(minY), Round2(maxX - minX), Round2(maxY - minY)};
  }
};

// Viewport pixels (y up) to canvas coordinates from the top left, and back.
Vector2 ScreenToCanvas(Vector2 screen, Vector2 viewport) {
  // The y axis flips here. In a 540 x 960 viewport the pixel (270, 960), at the top middle,
  // becomes canvas (540, 0). Both viewport sides must be non-zero, as they are divisors.
  return {screen.x / viewport.x * kCanvas.x, (1 - screen.y / viewport.y) * kCanvas.y};
}
Vector2 CanvasToScreen(Vector2 canvas, Vector2 viewport) {
  return {canvas.x / kCanvas.x * viewport.x, (1 - canvas.y / kCanvas.y) * viewport.y};
}

// Appends one JSON object per line, the parent before its children, so the output can be read line
// by line. Inactive objects are included and marked as such; a destroyed object is left out
// together with everything below it.
void DumpObject(const engine::GameObject& object, const engine::Camera* camera, Vector2 viewport,
                std::string& out) {
  if (object.IsDestroyed()) return;
  nlohmann::ordered_json line;
  line["path"] = object.Path();
  line["active"] = object.ActiveInHierarchy();
  // Setting both keys to null first keeps them present and in the same order for objects without a
  // rectangle or when no camera is available.
  line["world"] = nullptr;
  line["screen"] = nullptr;
  if (const auto* rect = object.GetComponent<engine::RectTransform>()) {
    const engine::Rect local = rect->LocalRect();
    const Vector2 corners[] = {{local.x, local.y},
                               {local.x + local.width, local.y},
                               {local.x, local.y + local.height},
                               {local.x + local.width, local.y + local.height}};
    // All four corners are transformed, not just two opposite ones, because a rotated rectangle
    // can have its extremes at any corner. The result is the axis-aligned box around it.
    std::optional<Bounds> world, screen;
    for (const Vector2 corner : corners) {
      const Vector3 w = object.transform.TransformPoint(corner);
      if (!world) world = Bounds{w.x, w.y, w.x, w.y};
      world->Add(w.XY());
      // A zero-sized viewport would divide by zero in ScreenToCanvas, so "screen" stays null then,
      // as it does without a camera.
      if (camera && viewport.x > 0 && viewport.y > 0) {
        const Vector2 c = ScreenToCanvas(camera->WorldToScreenPoint(w), viewport);
        if (!screen) screen = Bounds{c.x, c.y, c.x, c.y};
        screen->Add(c);
      }
    }
    line["world"] = world->Json();
    if (screen) line["screen"] = screen->Json();
  }
  if (const auto* text = object.GetComponent<engine::Text>()) line["text"] = text->text;
  if (const auto* button = object.GetComponent<engine::Button>()) line["interactable"] = button->interactable;
  // Labels are player-facing text; a broken byte must not cost the whole dump.
  out += line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  out += '\n';
  for (const auto& child : object.children()) DumpObject(*child, camera, viewport, out);
}

struct CommandInfo {
  std::string_view name;
  // Exact number of arguments after the command word. The -1 of "expect" is a marker: Parse
  // handles that command in its own branches and does not compare its count with this field.
  int arguments;
  std::string_view usage;
};
constexpr CommandInfo kCommands[] = {
    {"wait", 1, "wait SECONDS"},
    {"tap", 1, "tap NAME"},
    {"tap-at", 2, "tap-at X Y"},
    {"drag", 2, "drag NAME NAME"},
    {"key", 1, "key KEY"},
    {"wheel", 1, "wheel NOTCHES"},
    {"screenshot", 1, "screenshot FILE"},
    {"dump", 1, "dump FILE"},
    {"expect", -1,
     "expect NAME visible|hidden|text=TEXT|over NAME, expect save PATH=VALUE, or expect scene N"},
};

// "TutorialData.step", "SkinSlotData.skinDatas.1.isUnlock": no empty part.
bool ValidSavePath(std::string_view path) {
  if (path.empty()) return false;
  // Each pass checks one part. In "a..b" the second pass has start 2 and finds a dot at 2, an
  // empty part; in "a." start reaches the size, 2, which is a trailing dot. "a.b" passes when no
  // further dot is found.
  for (size_t start = 0;;) {
    const size_t dot = path.find('.', start);
    if (dot == start || start == path.size()) return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

// The on-screen rectangle of a UI element in viewport pixels, or nullopt without one.
std::optional<engine::Rect> ScreenRect(const engine::GameObject& object, const engine::Camera& camera) {
  const auto* rect = object.GetComponent<engine::RectTransform>();
  if (!rect) return std::nullopt;
  const engine::Rect local = rect->LocalRect();
  const Vector2 corners[] = {{local.x, local.y},
                             {local.x + local.width, local.y},
                             {local.x, local.y + local.height},
                             {local.x + local.width, local.y + local.height}};
  std::optional<Bounds> screen;
  for (const Vector2 corner : corners) {
    const Vector2 p = camera.WorldToScreenPoint(object.transform.TransformPoint(corner));
    if (!screen) screen = Bounds{p.x, p.y, p.x, p.y};
    screen->Add(p);
  }
  return engine::Rect{screen->minX, screen->minY, screen->maxX - screen->minX, screen->maxY - screen->minY};
}

}  // namespace

ScriptRunner::ScriptRunner(engine::Engine& engine, engine::Backend& backend)
    : engine_(engine), backend_(backend) {}

bool ScriptRunner::LoadFile(const std::string& path, std::string* error) {
  // A folder reads as nothing and a device may never end.
  std::error_code ec;
  // A path that does not exist passes this test on purpose and gets its message from ReadAll
  // below.
  if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec))
    return Refuse(path + ": not a regular file", error);
  const engine::Storage::ReadResult read = engine::Storage::ReadAll(path);
  if (!read.text) return Refuse(read.error, error);
  return Load(*read.text, path + ":", error);
}

bool ScriptRunner::LoadText(std::string_view text, std::string* error) {
  return Load(text, "line ", error);
}

// `where` is the prefix put straight before the line number, "FILE:" or "line ". A script with no
// commands finishes here at once, with success, because AfterFrame would have no last command to
// step past.
bool ScriptRunner::Load(std::string_view text, std::string_view where, std::string* error) {
  std::vector<Command> commands;
  int line = 0;
  std::string reason;
  if (!Parse(text, commands, line, reason))
    return Refuse(std::string(where) + std::to_string(line) + ": " + reason, error);
  Reset(std::move(commands));
  if (commands_.empty()) Finish();
  return true;
}

bool ScriptRunner::Refuse(std::string message, std::string* error) {
  // Reset has to come before Fail, since it clears the failure, the exit code and the finished
  // flag that Fail sets.
  Reset({});
  Fail(std::move(message));
  if (error) *error = failure_;
  return false;
}

void ScriptRunner::Reset(std::vector<Command> commands) {
  commands_ = std::move(commands);
  next_ = 0;
  running_ = false;
  exitCode_ = 0;
  failure_.clear();
  finished_ = false;
}

// Stops at the first bad line, with its number in errorLine and the cause in reason. `out` may
// then hold the commands before it, so the caller must discard it. `reason` must be empty on
// entry, because a non-empty one is read as a tokenizer error.
bool ScriptRunner::Parse(std::string_view text, std::vector<Command>& out, int& errorLine,
                         std::string& reason) const {
  // A UTF-8 byte order mark would otherwise become part of the first command word and make it
  // unknown.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  int number = 0;
  while (!text.empty()) {
    const size_t newline = text.find('\n');
    const std::string_view raw = text.substr(0, newline);
    // The last line may lack a newline: find then gives npos, substr took all that was left, and
    // the empty view ends the loop.
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    ++number;
    const std::string_view line = Trim(raw);
    // '#' starts a comment only at the front of a line. In "tap Play # start" it is an ordinary
    // argument and makes the count wrong.
    if (line.empty() || line.front() == '#') continue;
    errorLine = number;

    size_t pos = 0;
    const std::optional<std::string> first = NextToken(line, pos, reason);
    if (!first) return false;  // a broken quote: the line is not blank
    const std::string& word = *first;
    const auto* info = std::find_if(std::begin(kCommands), std::end(kCommands),
                                    [&](const CommandInfo& c) { return c.name == word; });
    if (info == std::end(kCommands)) {
      reason = "unknown command " + Quoted(word);
      return false;
    }
    Command command;
    command.line = number;
    command.source = std::string(line);
    const std::string usage = "wrong number of arguments; usage: " + std::string(info->usage);

    std::vector<std::string> args;
    if (word == "expect") {
      // The expected text is the rest of the line as written, quotes and spaces included.
      std::optional<std::string> subject = NextToken(line, pos, reason);
      // NextToken returns nullopt both at the end of the line and for a broken quote; only
      // `reason` tells the two apart.
      if (!reason.empty()) return false;
      while (pos < line.size() && IsSpace(line[pos])) ++pos;
      // For `expect Title text="Hi" all` the expected text is `"Hi" all`, quotes kept. The line
      // was trimmed earlier, so spaces at its very end are not part of the text. Nothing after
      // "text=" means an empty text is expected.
      if (subject && line.substr(pos).starts_with("text=")) {
        command.kind = Kind::ExpectText;
        command.first = *subject;
        command.second = std::string(line.substr(pos + 5));
        if (command.first.empty()) {
          reason = "empty object name";
          return false;
        }
        out.push_back(std::move(command));
        continue;
      }
      if (subject && *subject == "save") {
        // The rest of the line is PATH=VALUE; the value may hold spaces, as text= does.
        const std::string_view rest = line.substr(pos);
        // Only the first '=' separates path from value, so a value may itself contain '='.
        const size_t equals = rest.find('=');
        const std::string_view path = rest.substr(0, equals);
        // When this fails, the line falls through and "save" is treated as an object name. `expect
        // save visible` has no '=', and in `expect save over A=B` the part before '=' is "over A",
        // which holds a space.
        if (equals != std::string_view::npos &&
            std::none_of(path.begin(), path.end(), [](char c) { return IsSpace(c); })) {
          if (!ValidSavePath(path)) {
            reason = "bad save path " + Quoted(path) + " (names and indices joined by dots)";
            return false;
          }
          command.kind = Kind::ExpectSave;
          command.first = std::string(path);
          command.second = std::string(rest.substr(equals + 1));
          out.push_back(std::move(command));
          continue;
        }
      }
      // The subject was already consumed from the line, so it goes back in as args[0] for the
      // checks that follow.
      if (subject) args.push_back(*subject);
    }
    while (auto token = NextToken(line, pos, reason)) args.push_back(std::move(*token));
    if (!reason.empty()) return false;

    if (word == "expect") {
      if (args.size() == 3 && args[1] == "over") {
        if (args[0].empty() || args[2].empty()) {
          reason = "empty object name";
          return false;
        }
        command.kind = Kind::ExpectOver;
        command.first = args[0];
        command.second = args[2];
        out.push_back(std::move(command));
        continue;
      }
      // `expect A over` has two arguments but lacks the second name, so it gets the usage text
      // instead of "unknown condition".
      if (args.size() != 2 || args[1] == "over") {
        reason = usage;
        return false;
      }
      command.first = args[0];
      // Tested before the scene form, so `expect scene visible` asks about an object called
      // "scene".
      if (args[1] == "visible" || args[1] == "hidden") {
        command.kind = args[1] == "visible" ? Kind::ExpectVisible : Kind::ExpectHidden;
      } else if (args[0] == "scene") {
        // The index must be a whole, non-negative integer: "1x" leaves ptr short of end, and a
        // number too large for int sets ec.
        int scene = -1;
        const char* end = args[1].data() + args[1].size();
        const auto [ptr, ec] = std::from_chars(args[1].data(), end, scene);
        if (ec != std::errc() || ptr != end || scene < 0) {
          reason = "bad scene index " + Quoted(args[1]);
          return false;
        }
        command.kind = Kind::ExpectScene;
        command.scene = scene;
      } else {
        reason = "unknown condition " + Quoted(args[1]) + " (visible, hidden or text=...)";
        return false;
      }
      out.push_back(std::move(command));
      continue;
    }

    if (static_cast<int>(args.size()) != info->arguments) {
      reason = usage;
      return false;
    }
    // An empty argument can come only from a pair of quotes with nothing between them.
    if (std::any_of(args.begin(), args.end(), [](const std::string& a) { return a.empty(); })) {
      reason = "empty argument";
      return false;
    }
    if (word == "wait") {
      const std::optional<double> seconds = ParseNumber(args[0]);
      if (!seconds || *seconds < 0) {
        reason = "bad number of seconds " + Quoted(args[0]);
        return false;
      }
      command.kind = Kind::Wait;
      command.seconds = *seconds;
    } else if (word == "tap-at") {
      const std::optional<double> x = ParseNumber(args[0]), y = ParseNumber(args[1]);
      if (!x || !y) {
        // Names the first coordinate that failed: if x was read, y must be the bad one.
        reason = "bad coordinate " + Quoted(args[x ? 1 : 0]);
        return false;
      }
      // The edges count as inside, so 0 and the full width or height are accepted. The message
      // below spells the size out while the test uses kCanvas; change both together.
      if (*x < 0 || *x > static_cast<double>(kCanvas.x) || *y < 0 || *y > static_cast<double>(kCanvas.y)) {
        reason = "point " + args[0] + " " + args[1] + " is outside the 1080 x 1920 canvas";
        return false;
      }
      command.kind = Kind::TapAt;
      command.canvasPoint = {static_cast<float>(*x), static_cast<float>(*y)};
    } else if (word == "key") {
      const std::optional<engine::KeyEvent> press = engine::ParseKeyPress(args[0]);
      if (!press) {
        reason = "unknown key " + Quoted(args[0]) + " (" + engine::KeyNames() + ", Alt+ before one)";
        return false;
      }
      command.kind = Kind::Key;
      command.press = *press;
    } else if (word == "wheel") {
      const std::optional<double> notches = ParseNumber(args[0]);
      // The limit in the message is also written by hand and has to follow kMostNotches.
      if (!notches || *notches == 0 || std::abs(*notches) > kMostNotches) {
        reason = "bad number of notches " + Quoted(args[0]) + " (not 0, at most 100 either way)";
        return false;
      }
      command.kind = Kind::Wheel;
      // The wheel travels as a KeyEvent, which lets Start send it through the same InjectKey call
      // as a key press.
      command.press.kind = engine::KeyEvent::Kind::Wheel;
      command.press.wheel = static_cast<float>(*notches);
    } else {
      // Takes the commands whose arguments are stored as they are. The last branch is Dump for
      // whatever is left, so a new command in kCommands needs its own case here or it will be
      // played as a dump.
      command.kind = word == "tap"          ? Kind::Tap
                     : word == "drag"       ? Kind::Drag
                     : word == "screenshot" ? Kind::Screenshot
                                            : Kind::Dump;
      command.first = args[0];
      if (args.size() > 1) command.second = args[1];
    }
    out.push_back(std::move(command));
  }
  return true;
}

// Call before the engine frame. Starting a command and feeding a running one are separate frames'
// work: the first call logs and starts it, and later calls matter only to a drag, which needs its
// next pointer step each frame.
void ScriptRunner::BeforeFrame() {
  if (finished_ || next_ >= commands_.size()) return;
  const Command& command = commands_[next_];
  if (!running_) {
    engine_.log.Info("script: line " + std::to_string(command.line) + ": " + command.source);
    // Raised before Start because a command that fails there calls Fail, which lowers it again.
    running_ = true;
    waited_ = 0;
    Start(command);
    return;
  }
  if (command.kind == Kind::Drag) drag_.Next(backend_);
}

// Call after the engine frame. A command is taken as done after one frame unless it is a wait or
// an unfinished drag. When one ends, the next starts in the following BeforeFrame, not in this
// call.
void ScriptRunner::AfterFrame() {
  if (finished_ || !running_) return;
  const Command& command = commands_[next_];
  bool done = true;
  if (command.kind == Kind::Wait) {
    // The frame in which the wait started counts too: with frames of 0.25 s, "wait 1" ends after
    // the fourth. "wait 0" still takes one frame.
    waited_ += static_cast<double>(engine_.clock.unscaledDeltaTime);
    done = waited_ + kTimeEpsilon >= command.seconds;
  } else if (command.kind == Kind::Drag) {
    done = !drag_.active();  // the release went out this frame
  } else if (command.kind == Kind::Screenshot && screenshotCheck_) {
    // A failed check returns before next_ moves, and without a check the screenshot simply counts
    // as done.
    if (const std::string error = screenshotCheck_(command.first); !error.empty())
      return Fail(command, error);
  }
  if (!done) return;
  running_ = false;
  if (++next_ == commands_.size()) Finish();
}

// Runs before the frame is played, so injected input is queued ahead of it, while every expect
// judges the state the previous frame left behind.
void ScriptRunner::Start(const Command& command) {
  std::string reason;
  switch (command.kind) {
    case Kind::Wait:
      return;
    case Kind::Tap: {
      Vector2 point;
      // Only a point is injected, not the object, so the tap lands on that screen position
      // whatever is drawn there.
      if (!ScreenCentre(command.first, point, reason)) return Fail(command, reason);
      backend_.InjectTap(point);
      return;
    }
    case Kind::TapAt:
      // The viewport size is read when the command starts, not at load, so the canvas point
      // follows a window resized during the run.
      backend_.InjectTap(CanvasToScreen(command.canvasPoint, backend_.ScreenSize()));
      return;
    case Kind::Key:
    case Kind::Wheel:
      backend_.InjectKey(command.press);
      return;
    case Kind::Drag: {
      Vector2 from, to;
      // Both ends are resolved before the drag begins, so a missing target fails without leaving a
      // press behind. The name is added to the reason because the line holds two.
      if (!ScreenCentre(command.first, from, reason)) return Fail(command, command.first + ": " + reason);
      if (!ScreenCentre(command.second, to, reason)) return Fail(command, command.second + ": " + reason);
      drag_.Start(backend_, from, to);
      return;
    }
    case Kind::Screenshot:
      if (!backend_.RequestScreenshot(command.first, &reason)) return Fail(command, reason);
      return;  // written as this frame is drawn; the command ends after it
    case Kind::Dump:
      if (!Dump(command.first, reason)) return Fail(command, reason);
      return;
    case Kind::ExpectVisible:
    case Kind::ExpectHidden: {
      // A missing object counts as hidden: ExpectHidden passes when Find returns null, while
      // ExpectVisible fails with a reason that separates "hidden" from "no such object".
      const engine::GameObject* object = engine_.Find(command.first);
      const bool visible = object && object->ActiveInHierarchy();
      if (command.kind == Kind::ExpectHidden && visible) return Fail(command, "it is visible");
      if (command.kind == Kind::ExpectVisible && !visible)
        return Fail(command, object ? "it is hidden" : "no such object");
      return;
    }
    case Kind::ExpectText: {
      const engine::GameObject* object = engine_.Find(command.first);
      if (!object) return Fail(command, "no such object");
      // Unlike the visibility cases, nothing here asks whether the object is active. The text
      // found on it or below it must match exactly, case and spaces included.
      const auto* text = object->GetComponentInChildren<engine::Text>(true);
      if (!text) return Fail(command, "it has no text");
      if (text->text != command.second) return Fail(command, "it is " + Quoted(text->text));
      return;
    }
    case Kind::ExpectOver:
      if (const std::string found = CheckOver(command); !found.empty()) return Fail(command, found);
      return;
    case Kind::ExpectSave:
      if (const std::string found = CheckSave(command); !found.empty()) return Fail(command, found);
      return;
    case Kind::ExpectScene:
      if (engine_.scenes.activeScene() != command.scene)
        return Fail(command, "the active scene is " + std::to_string(engine_.scenes.activeScene()));
      return;
  }
}

// Shared by tap, drag and "over". `out` is written only on success and `reason` only on failure.
bool ScriptRunner::ScreenCentre(const std::string& name, Vector2& out, std::string& reason) const {
  const engine::GameObject* object = engine_.Find(name);
  if (!object) {
    reason = "no such object";
    return false;
  }
  if (!object->ActiveInHierarchy()) {
    reason = "it is hidden";
    return false;
  }
  const std::optional<Vector2> centre = engine::ScreenCentreOf(engine_, *object);
  if (!centre) {
    reason = "there is no main camera";
    return false;
  }
  out = *centre;
  return true;
}

// Tests the first object's centre against the axis-aligned box around the second, in viewport
// pixels; the two need not overlap in any other way. Canvas coordinates are used only for the
// message.
std::string ScriptRunner::CheckOver(const Command& command) const {
  Vector2 centre;
  std::string reason;
  if (!ScreenCentre(command.first, centre, reason)) return command.first + ": " + reason;
  const engine::GameObject* area = engine_.Find(command.second);
  if (!area) return command.second + ": no such object";
  if (!area->ActiveInHierarchy()) return command.second + ": it is hidden";
  // Dereferencing the camera relies on ScreenCentre having succeeded above, since it reports a
  // missing main camera as a failure. Keep that call first.
  const std::optional<engine::Rect> rect = ScreenRect(*area, *engine_.mainCamera());
  if (!rect) return command.second + ": it has no rectangle";
  if (rect->Contains(centre)) return {};
  // Canvas coordinates from the top left, as dump and tap-at use.
  const Vector2 viewport = backend_.ScreenSize();
  const Vector2 at = ScreenToCanvas(centre, viewport);
  // Pixels run upwards, so the top edge is y + height. In a 1080 x 1920 viewport a rectangle with
  // y 100 and height 200 spans canvas y 1620 to 1820.
  const Vector2 topLeft = ScreenToCanvas({rect->x, rect->y + rect->height}, viewport);
  const Vector2 bottomRight = ScreenToCanvas({rect->x + rect->width, rect->y}, viewport);
  char text[160];
  std::snprintf(text, sizeof text, "its centre (%.0f, %.0f) lies outside (%.0f, %.0f)-(%.0f, %.0f)",
                static_cast<double>(at.x), static_cast<double>(at.y), static_cast<double>(topLeft.x),
                static_cast<double>(topLeft.y), static_cast<double>(bottomRight.x),
                static_cast<double>(bottomRight.y));
  return text;
}

std::string ScriptRunner::CheckSave(const Command& command) const {
  // What is on disk once the writer has caught up.
  if (DatabaseControler* hub = DatabaseControler::instance; hub && hub->jsonConverter)
    hub->jsonConverter->WaitForWriter();
  const std::string path = engine::Storage::Join(engine_.storage.dataFolder(), JsonConverter::kFileName);
  const engine::json::Parsed parsed =
      engine::json::ReadFile(path, {JsonConverter::kMaxFileBytes, engine::json::kContentLimits.maxDepth});
  if (parsed.fault == engine::json::Fault::Unreadable) return "cannot read the save: " + parsed.error;
  if (!parsed.ok()) return "the save is not JSON: " + parsed.error;
  const nlohmann::json& save = parsed.value;
  const nlohmann::json* node = &save;
  std::string walked;
  // For "a.1", size 3, the first pass takes "a" and moves start to 2; the second finds no dot, min
  // turns npos into 3, the key is "1" and start becomes 4, which ends the loop.
  for (size_t start = 0; start <= command.first.size();) {
    const size_t dot = std::min(command.first.find('.', start), command.first.size());
    const std::string key = command.first.substr(start, dot - start);
    // Collects the path up to the current part, so the failure names the first step that is
    // missing and not the whole path.
    walked += (walked.empty() ? "" : ".") + key;
    const nlohmann::json* child = nullptr;
    // The container decides how a part is read: "1" is a key in an object but an index in an
    // array. An index must be all digits and below the size, so "-1" and "1x" count as missing.
    if (node->is_object() && node->contains(key)) {
      child = &(*node)[key];
    } else if (node->is_array()) {
      size_t index = 0;
      const auto [ptr, ec] = std::from_chars(key.data(), key.data() + key.size(), index);
      if (ec == std::errc() && ptr == key.data() + key.size() && index < node->size())
        child = &(*node)[index];
    }
    if (!child) return "the save has no " + walked;
    node = child;
    start = dot + 1;
  }
  // A number or flag compares as JSON (3 matches 3.0); a text as its characters.
  const nlohmann::json expected = nlohmann::json::parse(command.second, nullptr, false);
  // Text in the save is compared with VALUE as written, so quotes around VALUE would have to be in
  // the saved text too. For other types a VALUE that is not valid JSON is discarded by the parser,
  // without an exception, and cannot match.
  const bool same = node->is_string() ? node->get<std::string>() == command.second
                                      : !expected.is_discarded() && expected == *node;
  if (same) return {};
  return "it is " + node->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Syncs the canvases before any rectangle is read, then builds the whole text in memory so that
// the file is written in one step.
bool ScriptRunner::Dump(const std::string& path, std::string& error) const {
  engine_.ui().SyncCanvases();
  std::string out;
  for (const auto& root : engine_.roots())
    DumpObject(*root, engine_.mainCamera(), backend_.ScreenSize(), out);
  return engine::Storage::WriteAtomic(path, out, &error);
}

void ScriptRunner::Fail(const Command& command, const std::string& reason) {
  Fail("line " + std::to_string(command.line) + ": " + command.source + ": " + reason);
}

// Setting finished_ makes BeforeFrame and AfterFrame return at once, so no later command runs.
// next_ stays on the command that failed.
void ScriptRunner::Fail(std::string failure) {
  running_ = false;
  finished_ = true;
  exitCode_ = 1;
  failure_ = std::move(failure);
  engine_.log.Error("script: " + failure_);
}

// Reached after the last command passes, or straight from Load for an empty script, which logs 0
// commands.
void ScriptRunner::Finish() {
  finished_ = true;
  exitCode_ = 0;
  engine_.log.Info("script: done, " + std::to_string(commands_.size()) + " commands passed");
}

}  // namespace md
