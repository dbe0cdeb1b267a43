/*
 * Records a session's input to a file and plays a recording back. InputRecorder is opened with the
 * settings, then attached to the backend, whose observers turn each pointer and key event into a
 * line stamped with the current frame; Finish adds the end line and closes the file. InputReplay
 * hands out the recorded events frame by frame, through the backend or, for leaving and coming
 * back, the engine.
 */
#include "app/replay/input_session.h"

#include "platform/core/backend.h"
#include "platform/core/engine.h"

namespace md {

// The observers set in Attach hold this, so they must be taken off before the recorder goes. The
// backend therefore has to outlive an attached recorder.
InputRecorder::~InputRecorder() {
  if (!backend_) return;
  backend_->SetPointerObserver({});
  backend_->SetKeyObserver({});
}

bool InputRecorder::Open(const std::string& path, const InputRecording& settings, std::string* error) {
  // A file that cannot take the header is as useless as one that cannot be opened.
  if (file_.Open(path, error) && file_.Write(FormatInputHeader(settings))) return true;
  if (error) *error = file_.error();
  return false;
}

void InputRecorder::Attach(engine::Backend& backend) {
  backend_ = &backend;
  // frame_ is read when the event arrives, not when the observer is set, so it has to be up to
  // date by then.
  backend.SetPointerObserver([this](const engine::PointerEvent& pointer) {
    InputEvent event;
    event.frame = frame_;
    event.kind = pointer.kind == engine::PointerEvent::Kind::Down ? InputEvent::Kind::Down
                 : pointer.kind == engine::PointerEvent::Kind::Up ? InputEvent::Kind::Up
                                                                  : InputEvent::Kind::Move;
    event.position = pointer.position;
    event.screen = backend_->ScreenSize();
    Write(event);
  });
  backend.SetKeyObserver([this](const engine::KeyEvent& key) {
    InputEvent event;
    event.frame = frame_;
    event.kind = key.kind == engine::KeyEvent::Kind::Wheel ? InputEvent::Kind::Wheel : InputEvent::Kind::Key;
    event.key = key;
    Write(event);
  });
}

void InputRecorder::Away(bool away) {
  InputEvent event;
  event.frame = frame_;
  event.kind = away ? InputEvent::Kind::Away : InputEvent::Kind::Back;
  Write(event);
}

void InputRecorder::Write(const InputEvent& event) {
  if (!file_.open()) return;
  const bool pointer = event.kind == InputEvent::Kind::Down || event.kind == InputEvent::Kind::Move ||
                       event.kind == InputEvent::Kind::Up;
  // screen_ keeps the size of the last screen line, so dragging does not repeat it for each move.
  // Other kinds carry no screen and must not disturb it.
  const bool screenChanged = pointer && (event.screen.x != screen_.x || event.screen.y != screen_.y);
  if (screenChanged) screen_ = event.screen;
  file_.Write(FormatInputEvent(event, screenChanged));
}

bool InputRecorder::Finish(int64_t frames, std::string* error) {
  // With no open file there is nothing to end, which counts as success unless the file had failed
  // earlier.
  if (!file_.open()) {
    if (error) *error = file_.error();
    return !file_.failed();
  }
  // This must be the last line written, as the parser accepts no event after it.
  file_.Write(std::to_string(frames) + " end\n");
  return file_.Close(error);
}

// next_ persists between calls, so frame must not go down from one call to the next; an event once
// passed is not played again.
void InputReplay::BeforeFrame(int64_t frame, engine::Engine& engine, engine::Backend& backend,
                              InputRecorder* recorder) {
  const std::vector<InputEvent>& events = recording_.events;
  // Events of frames that were skipped (none in a replay that starts at frame 0) are dropped.
  while (next_ < events.size() && events[next_].frame < frame) ++next_;
  for (; next_ < events.size() && events[next_].frame == frame; ++next_) {
    const InputEvent& e = events[next_];
    switch (e.kind) {
      case InputEvent::Kind::Away:
      case InputEvent::Kind::Back:
        engine.log.Info(e.kind == InputEvent::Kind::Away ? "replay: the player left the game"
                                                         : "replay: the player is back");
        // The observers report only pointer and key events, so a recorder running during a replay
        // has to be told of these directly.
        if (recorder) recorder->Away(e.kind == InputEvent::Kind::Away);
        engine.ApplicationPause(e.kind == InputEvent::Kind::Away);
        break;
      case InputEvent::Kind::Key:
      case InputEvent::Kind::Wheel:
        backend.InjectKey(e.key);
        break;
      default: {
        // Positions are scaled when the screen differs from the recorded one: 270.5, 480 on 540 by
        // 960 becomes 541, 960 on 1080 by 1920. Equal sizes skip the arithmetic, so the position
        // stays exact to the bit.
        const engine::Vector2 now = backend.ScreenSize();
        const engine::Vector2 at =
            now.x == e.screen.x && now.y == e.screen.y
                ? e.position
                : engine::Vector2{e.position.x * now.x / e.screen.x, e.position.y * now.y / e.screen.y};
        const auto kind = e.kind == InputEvent::Kind::Down ? engine::PointerEvent::Kind::Down
                          : e.kind == InputEvent::Kind::Up ? engine::PointerEvent::Kind::Up
                                                           : engine::PointerEvent::Kind::Move;
        backend.InjectPointer(kind, at);
      }
    }
  }
}

}  // namespace md
