#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include <SDL.h>

namespace engine {

// A few threads that rasterise pictures in the order asked. A thread per picture would let a
// screenful of them hold their pixels (and the rasteriser's own memory) all at once.
class PictureWorkers {
 public:
  using Job = std::function<SDL_Surface*()>;

  explicit PictureWorkers(int threads);
  ~PictureWorkers();  // finishes the jobs already queued
  PictureWorkers(const PictureWorkers&) = delete;
  PictureWorkers& operator=(const PictureWorkers&) = delete;

  std::future<SDL_Surface*> Run(Job job);

 private:
  void Work();

  int threads_;
  std::vector<std::thread> workers_;  // started by the first job
  std::deque<std::packaged_task<SDL_Surface*()>> jobs_;
  std::mutex mutex_;
  std::condition_variable ready_;
  bool stopping_ = false;
};

}  // namespace engine
