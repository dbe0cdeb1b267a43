#pragma once

#include <array>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

namespace engine {

// What a worker is asked to make, held by value in a job's slot.
struct PictureRequest {
  std::string file;         // the content file (an SVG may name a part of itself)
  std::string prerendered;  // the build's raster of it, or empty
  bool svg = false;
  int width = 0, height = 0;
  bool trimOnly = false;          // no picture: hand the workers' freed memory back to the system
  SDL_Surface* toFree = nullptr;  // no picture: free this one (a large one takes milliseconds)
};

// A few threads that rasterise pictures in the order asked. A thread per picture would let a
// screenful of them hold their pixels (and the rasteriser's own memory) all at once.
// Jobs live in a fixed set of slots whose strings keep their room, so asking for a picture and
// taking it back costs the asking thread no allocation once the slots have held such names.
class PictureWorkers {
 public:
  static constexpr int kSlots = 32;
  static constexpr size_t kPathRoom = 256;  // bytes kept in each slot for a path
  using Make = SDL_Surface* (*)(const PictureRequest&);

  PictureWorkers(int threads, Make make);
  ~PictureWorkers();  // finishes the jobs already queued; frees pictures nobody took
  PictureWorkers(const PictureWorkers&) = delete;
  PictureWorkers& operator=(const PictureWorkers&) = delete;

  // The job's slot, or -1 when every slot is busy (ask again later).
  int Run(const PictureRequest& request);
  // A job whose result nobody takes (its slot frees itself); false when every slot is busy.
  bool RunDetached(const PictureRequest& request);
  bool Ready(int slot);
  // Waits for the job, hands its picture over and frees the slot.
  SDL_Surface* Take(int slot);
  int busySlots();

 private:
  enum class State { Free, Queued, Running, Done };
  struct Slot {
    PictureRequest request;
    State state = State::Free;
    bool detached = false;
    SDL_Surface* result = nullptr;
  };

  int Queue(const PictureRequest& request, bool detached);
  void Work();

  Make make_;
  int threads_;
  std::vector<std::thread> workers_;  // started by the first job
  std::array<Slot, kSlots> slots_;
  std::array<int, kSlots> queue_{};  // slots in the order asked, a ring
  int head_ = 0, queued_ = 0;
  std::mutex mutex_;
  std::condition_variable ready_;  // a job queued, or stopping
  std::condition_variable done_;   // a job finished
  bool stopping_ = false;
};

}  // namespace engine
