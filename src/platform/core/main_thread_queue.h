#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Outside services finish their work by posting here; callbacks run at the start of a frame.
class MainThreadQueue {
 public:
  void Post(std::function<void()> callback);
  // Runs at the start of the first frame whose unscaled time reaches `unscaledTime` (services use
  // it for their simulated latency, so the same run delivers in the same frame at any speed).
  void PostAt(double unscaledTime, std::function<void()> callback);
  // Runs what was posted before this call and is due by `now`; posts made while running wait for
  // the next frame.
  void Drain(double now);

 private:
  struct Delayed {
    double due;
    uint64_t order;  // equal times keep the order of posting
    std::function<void()> callback;
  };
  std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
  std::vector<std::function<void()>> running_;
  std::vector<Delayed> delayed_;
  uint64_t nextOrder_ = 0;
};

}  // namespace engine
