/*
 * Replaces the program's global operator new and delete so that heap allocations are counted per
 * thread and, on request, their call stacks kept. The plain forms go through Allocate and the
 * aligned ones through AllocateAligned; both raise the counter and offer the stack to NoteStack
 * before asking for memory. The counter is never reset, so a span is measured by subtracting two
 * readings. All state is thread-local: recording, the measured work and printing must happen on
 * one thread.
 */
#include "alloc_counter.h"

#include <execinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

thread_local uint64_t allocations = 0;

constexpr int kMaxStacks = 64;
constexpr int kStackDepth = 28;
struct Stacks {
  bool recording = false;
  // Set while backtrace runs: if that allocates, it comes back through operator new into
  // NoteStack, which must then return at once instead of recursing.
  bool inside = false;
  int count = 0;
  int depth[kMaxStacks] = {};
  void* frames[kMaxStacks][kStackDepth] = {};
};
thread_local Stacks stacks;

void NoteStack() {
  if (!stacks.recording || stacks.inside || stacks.count >= kMaxStacks) return;
  stacks.inside = true;
  stacks.depth[stacks.count] = backtrace(stacks.frames[stacks.count], kStackDepth);
  ++stacks.count;
  stacks.inside = false;
}

void* Allocate(std::size_t size) {
  ++allocations;
  NoteStack();
  // malloc(0) may return null, which the loop below would take for lack of memory.
  if (size == 0) size = 1;
  for (;;) {
    if (void* p = std::malloc(size)) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    // The handler may have freed something, so the loop tries again; it ends with memory, with
    // bad_alloc once no handler is installed, or with whatever the handler throws.
    handler();
  }
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  ++allocations;
  NoteStack();
  const auto alignment = static_cast<std::size_t>(align);
  // aligned_alloc wants a size that is a multiple of the alignment.
  size = (size + alignment - 1) / alignment * alignment;
  // Rounding turns 100 bytes at alignment 64 into 128 but leaves 0 at 0, so an empty request takes
  // one alignment unit.
  if (size == 0) size = alignment;
  for (;;) {
    if (void* p = std::aligned_alloc(alignment, size)) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

}  // namespace

namespace bench {

uint64_t ThreadAllocations() {
  return allocations;
}

void RecordAllocationStacks(bool on) {
  if (on && !stacks.recording) {
    void* first[1];
    backtrace(first, 1);  // loads the unwinder, which allocates, before anything is recorded
  }
  stacks.recording = on;
  // Switching off clears the list as well, so print before calling this with false.
  stacks.count = 0;
}

void PrintAllocationStacks(const char* title) {
  for (int i = 0; i < stacks.count; ++i) {
    dprintf(STDERR_FILENO, "== allocation %d of %s\n", i, title);
    // Writes straight to the descriptor without calling malloc, unlike backtrace_symbols, which
    // returns an allocated array.
    backtrace_symbols_fd(stacks.frames[i], stacks.depth[i], STDERR_FILENO);
  }
  stacks.count = 0;
}

}  // namespace bench

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) {
  return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return AllocateAligned(size, align);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
// Memory from aligned_alloc is released with plain free, so the aligned forms need nothing from
// their alignment argument.
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
