#pragma once

// Rules that comments state and callers must keep, checked in builds without NDEBUG (the test and
// debug presets) and free in release builds. A broken rule stops the program at once, naming it,
// because what follows it (a follower placed from a stale parent, a pose read off another
// skeleton's data, a cache written from two threads) goes wrong far from the cause.
#ifdef NDEBUG
#define MD_CHECK(condition, rule) static_cast<void>(0)
#else
#define MD_CHECK(condition, rule) \
  ((condition) ? static_cast<void>(0) : ::engine::CheckFailed(#condition, rule, __FILE__, __LINE__))
#endif

namespace engine {

[[noreturn]] void CheckFailed(const char* condition, const char* rule, const char* file, int line);

}  // namespace engine
