#include "platform/core/main_thread_queue.h"

#include <algorithm>

#include "platform/core/check.h"

namespace engine {

namespace {
// Room for a busy frame's notices from the start, so that steady frames do not grow the lists.
constexpr size_t kInitialRoom = 32;
}  // namespace

MainThreadQueue::MainThreadQueue() {
  pending_.reserve(kInitialRoom);
  running_.reserve(kInitialRoom);
  delayed_.reserve(kInitialRoom);
}

void MainThreadQueue::Post(const void* owner, std::function<void()> callback) {
  std::lock_guard lock(mutex_);
  pending_.push_back({owner, std::move(callback)});
}

void MainThreadQueue::PostAt(const void* owner, double unscaledTime, std::function<void()> callback) {
  std::lock_guard lock(mutex_);
  delayed_.push_back({unscaledTime, nextOrder_++, {owner, std::move(callback)}});
}

void MainThreadQueue::Forget(const void* owner) {
  MD_CHECK(IsMainThread(), "Forget runs on the main thread, as Drain does");
  if (!owner) return;
  {
    std::lock_guard lock(mutex_);
    std::erase_if(pending_, [owner](const Posted& p) { return p.owner == owner; });
    std::erase_if(delayed_, [owner](const Delayed& d) { return d.posted.owner == owner; });
  }
  for (Posted& p : running_)
    if (p.owner == owner) p.callback = nullptr;
}

void MainThreadQueue::Drain(double now) {
  MD_CHECK(IsMainThread(), "the queue is drained on the main thread");
  {
    std::lock_guard lock(mutex_);
    if (pending_.empty() && delayed_.empty()) return;
    running_.swap(pending_);
    if (!delayed_.empty()) {
      // Due ones run after the plain posts, earliest first. Their (time, order) is unique, so the
      // order the partition leaves them in does not matter, nor that of the ones still waiting.
      auto due = std::partition(delayed_.begin(), delayed_.end(),
                                [now](const Delayed& d) { return d.due > now + 1e-9; });
      std::sort(due, delayed_.end(), [](const Delayed& a, const Delayed& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
      });
      for (auto it = due; it != delayed_.end(); ++it) running_.push_back(std::move(it->posted));
      delayed_.erase(due, delayed_.end());
    }
  }
  // By index: a callback may Forget an owner, which empties its entries here.
  for (size_t i = 0; i < running_.size(); ++i)
    if (running_[i].callback) {
      // Moved out first: the callback may post (other lists) or forget, never reach this slot again.
      const std::function<void()> callback = std::move(running_[i].callback);
      callback();
    }
  running_.clear();
}

}  // namespace engine
