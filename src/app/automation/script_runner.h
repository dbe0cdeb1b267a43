#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/math.h"
#include "platform/ui/pointer_aim.h"

namespace engine {
class Backend;
class Engine;
class GameObject;
}  // namespace engine

namespace md {

// Plays an automation script against the running game, one command a line:
//   wait SECONDS | tap NAME | tap-at X Y | drag NAME NAME | key KEY | wheel NOTCHES
//   screenshot FILE | dump FILE
//   expect NAME visible | expect NAME hidden | expect NAME text=ANYTHING | expect scene N
//   expect NAME over NAME | expect save PATH=VALUE
// NAME is an object name or a slash path from a root; "quoted" arguments may hold spaces.
// X Y are 1080 x 1920 canvas coordinates from the top left, as on a screenshot. KEY is a key's name
// as SDL spells it (Escape, "AC Back", Return, Space, 1, -, F11), "Alt+" before it for Alt held;
// NOTCHES turn the mouse wheel, up (away from the player) when positive.
// "over": the first object's centre lies inside the second's rectangle on screen (a pointing hand
// on its control). "save": the value at a dotted PATH of the save file on disk (array entries by
// index, e.g. SkinSlotData.skinDatas.1.isUnlock) equals VALUE, the rest of the line, read as JSON
// or else as plain text.
//
// The main loop calls BeforeFrame and AfterFrame around every engine frame. A command starts in
// the frame after the previous one finished, so every command takes at least one frame and a run
// is the same frame for frame on every machine.
class ScriptRunner {
 public:
  ScriptRunner(engine::Engine& engine, engine::Backend& backend);

  // The whole script is checked before anything runs. A failed load leaves the runner finished
  // with exit code 1 and the error as its failure. Errors: "FILE:LINE: reason" / "line N: reason".
  bool LoadFile(const std::string& path, std::string* error);
  bool LoadText(std::string_view text, std::string* error);

  // Whether a screenshot reached its file, asked after the frame that drew it: empty, or the
  // reason it did not. Without one, a screenshot the backend accepted counts as written.
  using ScreenshotCheck = std::function<std::string(const std::string& path)>;
  void SetScreenshotCheck(ScreenshotCheck check) { screenshotCheck_ = std::move(check); }

  void BeforeFrame();
  void AfterFrame();

  bool finished() const { return finished_; }
  int exitCode() const { return exitCode_; }
  const std::string& failure() const { return failure_; }

 private:
  enum class Kind {
    Wait,
    Tap,
    TapAt,
    Drag,
    Key,
    Wheel,
    Screenshot,
    Dump,
    ExpectVisible,
    ExpectHidden,
    ExpectText,
    ExpectScene,
    ExpectOver,
    ExpectSave
  };
  struct Command {
    Kind kind = Kind::Wait;
    int line = 0;
    std::string source;         // as written, for the log and failure messages
    std::string first, second;  // names, the output file, the save path or the expected text
    double seconds = 0;
    engine::Vector2 canvasPoint;
    int scene = 0;
    engine::KeyEvent press;  // a key's, or the wheel's notches
  };

  bool Parse(std::string_view text, std::vector<Command>& out, int& errorLine, std::string& reason) const;
  bool Load(std::string_view text, std::string_view where, std::string* error);
  bool Refuse(std::string message, std::string* error);
  void Reset(std::vector<Command> commands);
  void Start(const Command& command);
  void Fail(const Command& command, const std::string& reason);
  void Fail(std::string failure);
  void Finish();
  bool Dump(const std::string& path, std::string& error) const;
  // Empty when `command`'s condition holds, else what was found instead.
  std::string CheckOver(const Command& command) const;
  std::string CheckSave(const Command& command) const;
  // Screen point (viewport pixels, y up) of an object's centre, or false with the reason.
  bool ScreenCentre(const std::string& name, engine::Vector2& out, std::string& reason) const;

  engine::Engine& engine_;
  engine::Backend& backend_;
  ScreenshotCheck screenshotCheck_;
  std::vector<Command> commands_;
  size_t next_ = 0;       // the running command, or the one to start
  bool running_ = false;  // commands_[next_] has started and spans more frames
  double waited_ = 0;
  engine::PointerDrag drag_;
  bool finished_ = false;
  int exitCode_ = 0;
  std::string failure_;
};

}  // namespace md
