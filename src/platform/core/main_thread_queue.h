#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Outside services finish their work by posting here; callbacks run at the start of a frame.
class MainThreadQueue {
 public:
  void Post(std::function<void()> callback);
  // Runs what was posted before this call; posts made while running wait for the next frame.
  void Drain();

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
  std::vector<std::function<void()>> running_;
};

}  // namespace engine
