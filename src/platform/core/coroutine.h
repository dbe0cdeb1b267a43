#pragma once

// The coroutine library under one name, engine::coro: the standard one, or the experimental one
// of libraries that predate it (libc++ 13, which the browser build uses).
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine {
namespace coro = std;
}  // namespace engine
#else
#include <experimental/coroutine>
// Clang finds its traits there and says so at every coroutine.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#endif
namespace engine {
namespace coro = std::experimental;
}  // namespace engine
#endif
