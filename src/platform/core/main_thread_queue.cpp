#include "platform/core/main_thread_queue.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> callback) {
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(callback));
}

void MainThreadQueue::Drain() {
  {
    std::lock_guard lock(mutex_);
    if (pending_.empty()) return;
    running_.swap(pending_);
  }
  for (auto& callback : running_) callback();
  running_.clear();
}

}  // namespace engine
