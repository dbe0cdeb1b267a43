#include "platform/backend/sdl/picture_workers.h"

#include <utility>

namespace engine {

PictureWorkers::PictureWorkers(int threads) : threads_(threads < 1 ? 1 : threads) {}

PictureWorkers::~PictureWorkers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

std::future<SDL_Surface*> PictureWorkers::Run(Job job) {
  std::packaged_task<SDL_Surface*()> task(std::move(job));
  std::future<SDL_Surface*> result = task.get_future();
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(task));
    if (static_cast<int>(workers_.size()) < threads_) workers_.emplace_back([this] { Work(); });
  }
  ready_.notify_one();
  return result;
}

void PictureWorkers::Work() {
  for (;;) {
    std::packaged_task<SDL_Surface*()> task;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;
      task = std::move(jobs_.front());
      jobs_.pop_front();
    }
    task();
  }
}

}  // namespace engine
