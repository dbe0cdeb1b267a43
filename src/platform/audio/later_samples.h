#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class ClipWorker;

// A clip's samples, made when first needed: on a worker when asked ahead (Prepare, which never
// waits), or on the caller's thread (Wait). Made once; readable from any thread once Ready.
class LaterSamples {
 public:
  // Makes the samples; may give up early once `*cancel` is set (a worker stopping).
  using Maker = std::function<std::vector<int16_t>(const std::atomic<bool>* cancel)>;
  LaterSamples(size_t frames, Maker make, std::weak_ptr<ClipWorker> worker);

  size_t frames() const { return frames_; }
  // The samples, or null while they are not made yet.
  const std::vector<int16_t>* Ready() const {
    return ready_.load(std::memory_order_acquire) ? &samples_ : nullptr;
  }
  // Makes them now unless they are; waits for the worker if it is making them. Given up on once
  // `*cancel` is set, they stay to be made (and the answer is empty).
  const std::vector<int16_t>& Wait(const std::atomic<bool>* cancel = nullptr);
  // Has the worker make them, unless they are made or asked for; without a worker, nothing.
  static void Prepare(const std::shared_ptr<LaterSamples>& samples);

 private:
  size_t frames_;
  Maker make_;
  std::weak_ptr<ClipWorker> worker_;
  std::mutex making_;
  std::atomic<bool> asked_{false};
  std::atomic<bool> ready_{false};
  std::vector<int16_t> samples_;
  std::vector<int16_t> none_;
};

// One thread that makes the samples asked for, in turn. On destruction it gives up the one it is
// making and joins; those not made are left to be made on first need.
class ClipWorker {
 public:
  // A job; gives up early once `*stop` is set.
  using Job = std::function<void(const std::atomic<bool>* stop)>;
  ClipWorker();
  ~ClipWorker();
  ClipWorker(const ClipWorker&) = delete;
  ClipWorker& operator=(const ClipWorker&) = delete;

  void Push(std::shared_ptr<LaterSamples> samples);
  void Post(Job job);
  // Waits until nothing is queued or being made (tests and recordings).
  void Drain();

 private:
  void Run();
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Job> queue_;
  bool busy_ = false;
  bool stop_ = false;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace engine
