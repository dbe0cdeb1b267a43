#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Clock;
class Component;
class RoutineScheduler;

namespace detail {
struct RoutineEntry;
}

// A timed sequence written as a C++20 coroutine:
//   Routine Blink() { co_await WaitForSeconds{0.5f}; ...; co_await OtherRoutine(); }
// Nothing runs until it is started (Component::StartRoutine) or awaited by another routine.
class [[nodiscard]] Routine {
 public:
  struct promise_type {
    detail::RoutineEntry* entry = nullptr;
    std::coroutine_handle<> continuation;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto next = h.promise().continuation;
        return next ? next : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { throw; }
  };
  using Handle = std::coroutine_handle<promise_type>;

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
  std::coroutine_handle<> await_suspend(Handle parent) noexcept {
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

enum class WaitKind { None, Seconds, RealSeconds, NextFrame, EndOfFrame, Until };

struct RoutineEntry {
  uint64_t id = 0;
  RoutineScheduler* scheduler = nullptr;
  Routine::Handle root;
  std::coroutine_handle<> leaf;  // the innermost suspended routine of the chain
  Component* owner = nullptr;
  WaitKind wait = WaitKind::None;
  double resumeAt = 0;
  int64_t issuedFrame = 0;
  std::function<bool()> predicate;
  bool killed = false;
  bool running = false;
};

// Shared by the wait awaiters: records what the suspended routine waits for.
void Suspend(std::coroutine_handle<Routine::promise_type> h, WaitKind kind, double seconds,
             std::function<bool()> predicate);

}  // namespace detail

// Waits `seconds` of game time (scaled by the clock's time scale).
struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::Suspend(h, detail::WaitKind::Seconds, seconds, {}); }
  void await_resume() const noexcept {}
};

// Waits `seconds` of real time, whatever the time scale.
struct WaitForSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::Suspend(h, detail::WaitKind::RealSeconds, seconds, {});
  }
  void await_resume() const noexcept {}
};

// Resumes in the next frame's routine phase.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::Suspend(h, detail::WaitKind::NextFrame, 0, {}); }
  void await_resume() const noexcept {}
};

// Resumes after this frame has been drawn.
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::Suspend(h, detail::WaitKind::EndOfFrame, 0, {}); }
  void await_resume() const noexcept {}
};

// Resumes in the first later frame in which `predicate` holds.
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h) const { detail::Suspend(h, detail::WaitKind::Until, 0, predicate); }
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
  friend void detail::Suspend(std::coroutine_handle<Routine::promise_type>, detail::WaitKind, double,
                              std::function<bool()>);
  void Resume(detail::RoutineEntry& entry);
  void Kill(detail::RoutineEntry& entry);
  void Sweep();

  const Clock& clock_;
  std::vector<std::unique_ptr<detail::RoutineEntry>> entries_;
  std::vector<detail::RoutineEntry*> endOfFrame_;
  std::vector<detail::RoutineEntry*> endOfFrameRunning_;
  uint64_t nextId_ = 1;
  bool inEndOfFramePhase_ = false;
};

}  // namespace engine
