#include "platform/backend/web/browser.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <malloc.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace engine::browser {
namespace {

struct Frames {
  std::function<bool()> frame;
  std::function<void()> finished;
};

void OneFrame(void* arg) {
  auto* frames = static_cast<Frames*>(arg);
  if (frames->frame()) return;
  emscripten_cancel_main_loop();
  frames->finished();
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* arg) {
  (*static_cast<std::function<void(bool)>*>(arg))(event->hidden != 0);
  return EM_FALSE;
}

}  // namespace

void RunFrames(std::function<bool()> frame, std::function<void()> finished) {
  // Lives as long as the page: the loop may run until the tab closes.
  auto* frames = new Frames{std::move(frame), std::move(finished)};
  // 0: the browser's animation frames pace it; 1: the caller's stack stays as it is.
  emscripten_set_main_loop_arg(OneFrame, frames, 0, 1);
}

void WatchVisibility(std::function<void(bool hidden)> changed) {
  auto* handler = new std::function<void(bool)>(std::move(changed));
  emscripten_set_visibilitychange_callback(handler, EM_TRUE, OnVisibility);
}

void PersistData() {
  EM_ASM({
    if (Module.mdPersistNow) Module.mdPersistNow();
  });
}

}  // namespace engine::browser

// For the browser bench, read from the page: the bytes malloc has handed out and not taken back, and
// how far into the memory the heap's break has come (the static data, the stack and all that malloc
// has taken).
extern "C" EMSCRIPTEN_KEEPALIVE size_t md_heap_in_use() {
  return static_cast<size_t>(mallinfo().uordblks);
}

extern "C" EMSCRIPTEN_KEEPALIVE size_t md_heap_break() {
  return reinterpret_cast<uintptr_t>(sbrk(0));
}
