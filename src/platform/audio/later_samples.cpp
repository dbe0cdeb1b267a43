/*
 * Makes a clip's samples once, on the caller's thread or on a worker that runs queued jobs in
 * order. The ready flag is the handover: it is set after the samples are stored, and they are not
 * written again, so readers need no lock. A second mutex guards the worker's queue and its state.
 */
#include "platform/audio/later_samples.h"

#include <utility>

namespace engine {

LaterSamples::LaterSamples(size_t frames, Maker make, std::weak_ptr<ClipWorker> worker)
    : frames_(frames), make_(std::move(make)), worker_(std::move(worker)) {}

const std::vector<int16_t>& LaterSamples::Wait(const std::atomic<bool>* cancel) {
  if (ready_.load(std::memory_order_acquire)) return samples_;
  std::lock_guard lock(making_);
  // Another thread may have made them while this one waited for the lock; the mutex already orders
  // the memory, so a relaxed load is enough.
  if (!ready_.load(std::memory_order_relaxed)) {
    std::vector<int16_t> made = make_(cancel);
    if (cancel && cancel->load()) {
      // Lets a later Prepare ask again, since nothing was stored.
      asked_ = false;
      return none_;
    }
    samples_ = std::move(made);
    make_ = nullptr;  // what it held (the preset) is no longer needed
    ready_.store(true, std::memory_order_release);
  }
  return samples_;
}

void LaterSamples::Prepare(const std::shared_ptr<LaterSamples>& samples) {
  if (!samples || samples->ready_.load(std::memory_order_acquire) || samples->asked_.exchange(true)) return;
  if (const auto worker = samples->worker_.lock()) worker->Push(samples);
}

ClipWorker::ClipWorker() : thread_([this] { Run(); }) {}

ClipWorker::~ClipWorker() {
  // This flag reaches the job being run, so it can give up early; stop_ ends the loop that takes
  // jobs.
  stopping_ = true;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void ClipWorker::Push(std::shared_ptr<LaterSamples> samples) {
  Post([samples = std::move(samples)](const std::atomic<bool>* stop) { samples->Wait(stop); });
}

void ClipWorker::Post(Job job) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void ClipWorker::Drain() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void ClipWorker::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (stop_) break;
    Job next = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    next(&stopping_);
    // Frees what the job holds outside the lock, and before Drain can see the worker idle.
    next = nullptr;
    lock.lock();
    busy_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
  queue_.clear();
  busy_ = false;
  idle_.notify_all();
}

}  // namespace engine
