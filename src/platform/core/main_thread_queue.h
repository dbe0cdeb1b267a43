#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// Outside services finish their work by posting here; callbacks run at the start of a frame.
class MainThreadQueue {
 public:
  MainThreadQueue();

  // `owner` (may be null) names who posted, for Forget.
  void Post(std::function<void()> callback) { Post(nullptr, std::move(callback)); }
  void Post(const void* owner, std::function<void()> callback);
  // Runs at the start of the first frame whose unscaled time reaches `unscaledTime` (services use
  // it for their simulated latency, so the same run delivers in the same frame at any speed).
  void PostAt(double unscaledTime, std::function<void()> callback) {
    PostAt(nullptr, unscaledTime, std::move(callback));
  }
  void PostAt(const void* owner, double unscaledTime, std::function<void()> callback);
  // Drops what `owner` posted and has not run yet, also later callbacks of a drain in progress: a
  // service that goes calls Forget(this), so its callbacks may point at it without a guard. Called
  // on the main thread, as Drain is.
  void Forget(const void* owner);
  // Runs what was posted before this call and is due by `now`; posts made while running wait for
  // the next frame.
  void Drain(double now);
  // The thread that made the queue (the engine's, which runs the frames): where game objects,
  // transforms and skeletons may be touched.
  bool IsMainThread() const { return std::this_thread::get_id() == mainThread_; }

 private:
  struct Posted {
    const void* owner;
    std::function<void()> callback;
  };
  struct Delayed {
    double due;
    uint64_t order;  // equal times keep the order of posting
    Posted posted;
  };
  std::mutex mutex_;
  std::vector<Posted> pending_;
  std::vector<Posted> running_;  // touched by the main thread only
  std::vector<Delayed> delayed_;
  uint64_t nextOrder_ = 0;
  std::thread::id mainThread_ = std::this_thread::get_id();
};

}  // namespace engine
