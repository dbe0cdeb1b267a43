/*
 * Records input to a file as it happens and plays a recording back frame by frame. The recorder
 * takes pointer events from an observer on the backend and away or back events from direct calls,
 * stamps them with its current frame and sends both through Write. The replay feeds stored events
 * to the backend and the engine.
 */
#include "app/replay/input_session.h"

#include <cerrno>
#include <cstring>

#include "platform/core/backend.h"
#include "platform/core/engine.h"

namespace md {

InputRecorder::~InputRecorder() {
  // The observer captures this recorder, so it is removed before the recorder goes; the backend
  // must still be alive then.
  if (backend_) backend_->SetPointerObserver({});
  if (file_) std::fclose(file_);
}

bool InputRecorder::Open(const std::string& path, const InputRecording& settings, std::string* error) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  const std::string header = FormatInputHeader(settings);
  std::fputs(header.c_str(), file_);
  std::fflush(file_);
  return true;
}

void InputRecorder::Attach(engine::Backend& backend) {
  backend_ = &backend;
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
}

void InputRecorder::Away(bool away) {
  InputEvent event;
  event.frame = frame_;
  event.kind = away ? InputEvent::Kind::Away : InputEvent::Kind::Back;
  Write(event);
}

void InputRecorder::Write(const InputEvent& event) {
  if (!file_) return;
  const bool pointer = event.kind != InputEvent::Kind::Away && event.kind != InputEvent::Kind::Back;
  // Away and back events carry no viewport and leave screen_ alone: a touch at 540x960, an away
  // and another touch at 540x960 write one screen line.
  const bool screenChanged = pointer && (event.screen.x != screen_.x || event.screen.y != screen_.y);
  if (screenChanged) screen_ = event.screen;
  std::fputs(FormatInputEvent(event, screenChanged).c_str(), file_);
  // Flushed per event, so a crash of the process keeps what was recorded; the file then merely
  // lacks its end line.
  std::fflush(file_);
}

void InputRecorder::Finish(long frames) {
  if (!file_) return;
  std::fprintf(file_, "%ld end\n", frames);
  std::fclose(file_);
  // A null file makes a later Write or Finish do nothing and keeps the destructor from closing it
  // twice.
  file_ = nullptr;
}

void InputReplay::BeforeFrame(long frame, engine::Engine& engine, engine::Backend& backend,
                              InputRecorder* recorder) {
  const std::vector<InputEvent>& events = recording_.events;
  // Events of frames that were skipped (none in a replay that starts at frame 0) are dropped.
  while (next_ < events.size() && events[next_].frame < frame) ++next_;
  // next_ persists between calls, so an event is delivered once, and events of one frame go out in
  // recorded order.
  for (; next_ < events.size() && events[next_].frame == frame; ++next_) {
    const InputEvent& e = events[next_];
    switch (e.kind) {
      case InputEvent::Kind::Away:
      case InputEvent::Kind::Back:
        engine.log.Info(e.kind == InputEvent::Kind::Away ? "replay: the player left the game"
                                                         : "replay: the player is back");
        if (recorder) recorder->Away(e.kind == InputEvent::Kind::Away);
        engine.ApplicationPause(e.kind == InputEvent::Kind::Away);
        break;
      default: {
        const engine::Vector2 now = backend.ScreenSize();
        // Scales to the current viewport: (270, 480) recorded at 540x960 lands at (540, 960) on
        // 1080x1920. With equal sizes the position is passed unchanged, which avoids rounding from
        // the multiplication and division.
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
