#include "platform/core/main_thread_queue.h"

#include <algorithm>

namespace engine {

void MainThreadQueue::Post(std::function<void()> callback) {
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(callback));
}

void MainThreadQueue::PostAt(double unscaledTime, std::function<void()> callback) {
  std::lock_guard lock(mutex_);
  delayed_.push_back({unscaledTime, nextOrder_++, std::move(callback)});
}

void MainThreadQueue::Drain(double now) {
  {
    std::lock_guard lock(mutex_);
    if (pending_.empty() && delayed_.empty()) return;
    running_.swap(pending_);
    if (!delayed_.empty()) {
      // Due ones run after the plain posts, earliest first.
      auto due = std::stable_partition(delayed_.begin(), delayed_.end(),
                                       [now](const Delayed& d) { return d.due > now + 1e-9; });
      std::sort(due, delayed_.end(), [](const Delayed& a, const Delayed& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
      });
      for (auto it = due; it != delayed_.end(); ++it) running_.push_back(std::move(it->callback));
      delayed_.erase(due, delayed_.end());
    }
  }
  for (auto& callback : running_) callback();
  running_.clear();
}

}  // namespace engine
