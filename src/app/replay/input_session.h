#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "app/replay/input_recording.h"
#include "platform/storage/output_file.h"

namespace engine {
class Backend;
class Engine;
}  // namespace engine

namespace md {

// Writes the session's input as it reaches the game: every pointer event the backend hands over
// (the device's and injected ones alike) and the player leaving and coming back. Each line goes to
// the file at once, so a session that crashes still leaves its recording.
class InputRecorder {
 public:
  InputRecorder() = default;
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;
  ~InputRecorder();

  bool Open(const std::string& path, const InputRecording& settings, std::string* error);
  // Watches the backend's pointer from now on.
  void Attach(engine::Backend& backend);
  // The frame about to run (counting from 0).
  void SetFrame(int64_t frame) { frame_ = frame; }
  void Away(bool away);
  // The session is over after `frames` frames. False, with the reason naming the file, when any
  // line of the recording could not be written.
  bool Finish(int64_t frames, std::string* error);
  // A line could not be written: the recording is incomplete from here on.
  bool failed() const { return file_.failed(); }

 private:
  void Write(const InputEvent& event);

  engine::OutputFile file_;
  engine::Backend* backend_ = nullptr;
  int64_t frame_ = 0;
  engine::Vector2 screen_;
};

// Plays a recording back: before each frame it leaves or comes back and queues that frame's
// pointer events, scaled to the viewport when it differs from the recorded one.
class InputReplay {
 public:
  explicit InputReplay(InputRecording recording) : recording_(std::move(recording)) {}

  const InputRecording& recording() const { return recording_; }
  // A recorder given hears of the leaving and coming back (the pointer events reach it through the
  // backend).
  void BeforeFrame(int64_t frame, engine::Engine& engine, engine::Backend& backend,
                   InputRecorder* recorder = nullptr);

 private:
  InputRecording recording_;
  size_t next_ = 0;
};

}  // namespace md
