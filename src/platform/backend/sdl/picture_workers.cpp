/*
 * Runs picture jobs on a few threads. Queue fills a free slot and puts its index in a ring; Work
 * takes the oldest, calls make_ and stores the result. A slot goes from Free to Queued, Running
 * and Done, and Take frees it; a detached job goes from Running straight to Free. mutex_ guards
 * slot states, the ring and stopping_, but is not held during make_, so jobs run side by side.
 */
#include "platform/backend/sdl/picture_workers.h"

namespace engine {

PictureWorkers::PictureWorkers(int threads, Make make) : make_(make), threads_(threads < 1 ? 1 : threads) {
  for (Slot& slot : slots_) {
    slot.request.file.reserve(kPathRoom);
    slot.request.prerendered.reserve(kPathRoom);
  }
  workers_.reserve(static_cast<size_t>(threads_));
}

PictureWorkers::~PictureWorkers() {
  {
    // Set under the lock, so a worker that has just tested the condition cannot miss the wake-up.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  for (Slot& slot : slots_)
    if (slot.state == State::Done) SDL_FreeSurface(slot.result);
}

int PictureWorkers::Queue(const PictureRequest& request, bool detached) {
  int index = -1;
  {
    std::lock_guard lock(mutex_);
    for (int i = 0; i < kSlots; ++i)
      if (slots_[static_cast<size_t>(i)].state == State::Free) {
        index = i;
        break;
      }
    if (index < 0) return -1;
    Slot& slot = slots_[static_cast<size_t>(index)];
    // Assigned, not copied: the slot's strings keep their room.
    slot.request.file.assign(request.file);
    slot.request.prerendered.assign(request.prerendered);
    slot.request.svg = request.svg;
    slot.request.width = request.width;
    slot.request.height = request.height;
    slot.request.trimOnly = request.trimOnly;
    slot.request.toFree = request.toFree;
    slot.detached = detached;
    slot.result = nullptr;
    slot.state = State::Queued;
    // With head_ at 30 and 3 queued, the new index goes to 33 % 32 = 1. The ring cannot overflow,
    // as it has one place per slot.
    queue_[static_cast<size_t>((head_ + queued_) % kSlots)] = index;
    ++queued_;
    // Adds one thread per job until the limit is reached, even if another is idle.
    if (static_cast<int>(workers_.size()) < threads_) workers_.emplace_back([this] { Work(); });
  }
  ready_.notify_one();
  return index;
}

int PictureWorkers::Run(const PictureRequest& request) {
  return Queue(request, false);
}

bool PictureWorkers::RunDetached(const PictureRequest& request) {
  return Queue(request, true) >= 0;
}

// `slot` must be an index that Run returned, not its -1.
bool PictureWorkers::Ready(int slot) {
  std::lock_guard lock(mutex_);
  return slots_[static_cast<size_t>(slot)].state == State::Done;
}

// Until this is called, a finished job from Run keeps its slot busy.
SDL_Surface* PictureWorkers::Take(int slot) {
  std::unique_lock lock(mutex_);
  Slot& taken = slots_[static_cast<size_t>(slot)];
  if (taken.state == State::Free) return nullptr;  // nothing asked there
  done_.wait(lock, [&taken] { return taken.state == State::Done; });
  SDL_Surface* result = taken.result;
  taken.result = nullptr;
  taken.state = State::Free;
  return result;
}

int PictureWorkers::busySlots() {
  std::lock_guard lock(mutex_);
  int busy = 0;
  for (const Slot& slot : slots_) busy += slot.state != State::Free;
  return busy;
}

void PictureWorkers::Work() {
  for (;;) {
    Slot* slot = nullptr;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || queued_ > 0; });
      // An empty queue here means stopping, so jobs already queued are done before the thread
      // ends.
      if (queued_ == 0) return;
      slot = &slots_[static_cast<size_t>(queue_[static_cast<size_t>(head_)])];
      head_ = (head_ + 1) % kSlots;
      --queued_;
      slot->state = State::Running;
    }
    // The request stays put while the job runs: only the asking thread writes it, into a free slot.
    SDL_Surface* result = make_(slot->request);
    {
      std::lock_guard lock(mutex_);
      if (slot->detached) {
        SDL_FreeSurface(result);
        slot->state = State::Free;
      } else {
        slot->result = result;
        slot->state = State::Done;
      }
    }
    // Wakes all waiters, since each may wait for a different slot and a single wake-up could reach
    // the wrong one.
    done_.notify_all();
  }
}

}  // namespace engine
