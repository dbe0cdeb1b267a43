#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/coroutine.h"

namespace engine {

class Clock;
class Component;
class RoutineScheduler;

namespace detail {
struct RoutineEntry;
class FramePool;
// The pool of the engine `owner` belongs to.
FramePool* FramePoolOf(const Component& owner);
void* AllocateFrame(std::size_t size, FramePool* pool);
void FreeFrame(void* frame, std::size_t size);
}  // namespace detail

// A timed sequence written as a C++20 coroutine:
//   Routine Blink() { co_await WaitForSeconds{0.5f}; ...; co_await OtherRoutine(); }
// Nothing runs until it is started (Component::StartRoutine) or awaited by another routine.
class [[nodiscard]] Routine {
 public:
  struct promise_type {
    detail::RoutineEntry* entry = nullptr;
    coro::coroutine_handle<> continuation;

    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      coro::coroutine_handle<> await_suspend(coro::coroutine_handle<> h) noexcept {
        auto next = Of(h).promise().continuation;
        return next ? next : coro::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { throw; }
  };
  using Handle = coro::coroutine_handle<promise_type>;
  // Every routine's promise is a promise_type (some add their own frame allocation, nothing
  // else), so any routine's handle is one of these. Awaiters take the plain handle and convert.
  static Handle Of(coro::coroutine_handle<> h) { return Handle::from_address(h.address()); }

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  Handle Release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

  // Awaiting a routine runs it at once and resumes the awaiting one when it has finished.
  struct ChildAwaiter;
  ChildAwaiter operator co_await() &&;

 private:
  Handle handle_;
};

struct Routine::ChildAwaiter {
  Routine child;
  bool await_ready() const noexcept { return !child.handle_ || child.handle_.done(); }
  coro::coroutine_handle<> await_suspend(coro::coroutine_handle<> awaiting) noexcept {
    const Handle parent = Routine::Of(awaiting);
    child.handle_.promise().entry = parent.promise().entry;
    child.handle_.promise().continuation = parent;
    return child.handle_;
  }
  void await_resume() const noexcept {}
};

inline Routine::ChildAwaiter Routine::operator co_await() && {
  return ChildAwaiter{std::move(*this)};
}

// Identifies a started routine, for stopping it early.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

namespace detail {

// Freed routine frames by size, for reuse.
class FramePool {
 public:
  FramePool() = default;
  FramePool(const FramePool&) = delete;
  FramePool& operator=(const FramePool&) = delete;
  ~FramePool();

  void* Take(std::size_t blockSize);
  void Give(void* block, std::size_t blockSize);

 private:
  std::vector<std::vector<void*>> free_;  // by block size in steps of kStep
  static constexpr std::size_t kStep = 64;
};

enum class WaitKind { None, Seconds, RealSeconds, NextFrame, EndOfFrame, Until };

struct RoutineEntry {
  uint64_t id = 0;
  RoutineScheduler* scheduler = nullptr;
  Routine::Handle root;
  coro::coroutine_handle<> leaf;  // the innermost suspended routine of the chain
  Component* owner = nullptr;
  WaitKind wait = WaitKind::None;
  double resumeAt = 0;
  int64_t issuedFrame = 0;
  std::function<bool()> predicate;
  bool killed = false;
  bool running = false;
};

// Shared by the wait awaiters: records what the suspended routine waits for.
void Suspend(coro::coroutine_handle<> h, WaitKind kind, double seconds, std::function<bool()> predicate);

// The promise of a component's routines (member coroutines): their frames come from the engine's
// scheduler, which keeps freed frames for the next ones, so starting a routine in a steady frame
// allocates nothing. Other coroutines take theirs from the heap.
template <class... Args>
struct PooledPromise : Routine::promise_type {
  static void* operator new(std::size_t size, const Component& owner, const Args&...) {
    return AllocateFrame(size, FramePoolOf(owner));
  }
  static void operator delete(void* frame, std::size_t size) { FreeFrame(frame, size); }
};
static_assert(sizeof(PooledPromise<>) == sizeof(Routine::promise_type), "adds nothing but allocation");

}  // namespace detail

// Waits `seconds` of game time (scaled by the clock's time scale).
struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(coro::coroutine_handle<> h) const {
    detail::Suspend(h, detail::WaitKind::Seconds, static_cast<double>(seconds), {});
  }
  void await_resume() const noexcept {}
};

// Waits `seconds` of real time, whatever the time scale.
struct WaitForSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(coro::coroutine_handle<> h) const {
    detail::Suspend(h, detail::WaitKind::RealSeconds, static_cast<double>(seconds), {});
  }
  void await_resume() const noexcept {}
};

// Resumes in the next frame's routine phase.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(coro::coroutine_handle<> h) const {
    detail::Suspend(h, detail::WaitKind::NextFrame, 0, {});
  }
  void await_resume() const noexcept {}
};

// Resumes after this frame has been drawn.
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(coro::coroutine_handle<> h) const {
    detail::Suspend(h, detail::WaitKind::EndOfFrame, 0, {});
  }
  void await_resume() const noexcept {}
};

// Resumes in the first later frame in which `predicate` holds.
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const { return false; }
  void await_suspend(coro::coroutine_handle<> h) const {
    detail::Suspend(h, detail::WaitKind::Until, 0, predicate);
  }
  void await_resume() const noexcept {}
};

// Runs routines. Waits that count time resume in the first frame whose clock reaches their end.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  RoutineHandle Start(Routine routine, Component* owner);
  void Stop(RoutineHandle handle);
  void StopAllOwnedBy(const Component* owner);
  void StopAll();
  bool IsRunning(RoutineHandle handle) const;
  size_t Count() const;

  // Frame phases.
  void ResumeFramePhase();
  void ResumeEndOfFrame();

 private:
  friend void detail::Suspend(coro::coroutine_handle<>, detail::WaitKind, double, std::function<bool()>);
  friend detail::FramePool* detail::FramePoolOf(const Component&);
  void Resume(detail::RoutineEntry& entry);
  void Kill(detail::RoutineEntry& entry);
  void Sweep();

  const Clock& clock_;
  detail::FramePool frames_;  // before the entries: the frames they hold go back to it
  std::vector<std::unique_ptr<detail::RoutineEntry>> entries_;
  std::vector<std::unique_ptr<detail::RoutineEntry>> spare_;  // ended entries, for reuse
  std::vector<detail::RoutineEntry*> endOfFrame_;
  std::vector<detail::RoutineEntry*> endOfFrameRunning_;
  uint64_t nextId_ = 1;
  bool inEndOfFramePhase_ = false;
};

}  // namespace engine

// Member coroutines of components returning a Routine use the pooled promise. (A lambda's closure
// is incomplete inside its own body: lambda coroutines keep the plain one.)
template <class Owner, class... Args>
requires requires {
  sizeof(std::remove_cvref_t<Owner>);
} && std::is_base_of_v<engine::Component, std::remove_cvref_t<Owner>>
struct engine::coro::coroutine_traits<engine::Routine, Owner, Args...> {
  using promise_type = engine::detail::PooledPromise<std::remove_cvref_t<Args>...>;
};
