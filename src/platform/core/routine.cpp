/*
 * Runs coroutines in steps, one wait at a time. Start wraps a routine in an entry and runs it to
 * its first wait; the wait calls Suspend, which records in the entry what to resume and when, and
 * the two frame phases act on that record. Kill destroys a routine's frames but leaves its entry
 * listed; Sweep, at the end of a phase, compacts the list, so a stop in mid-loop shifts no
 * indexes. Frames can come from a pool that reuses freed blocks by size.
 */
#include "platform/core/routine.h"

#include <algorithm>

#include "platform/core/clock.h"
#include "platform/core/engine.h"

namespace engine {
namespace {
// Waits end within this much of their target, so that sums of frame steps land on the expected frame.
constexpr double kTimeEpsilon = 1e-6;
// Before each frame: the pool it came from (null: the heap), keeping the frame's own alignment.
constexpr std::size_t kFrameHeader = alignof(std::max_align_t);
}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

namespace detail {

FramePool* FramePoolOf(const Component& owner) {
  return &owner.engine().routines.frames_;
}

// Stores the pool in front of the frame, because FreeFrame gets only the frame's address and size.
void* AllocateFrame(std::size_t size, FramePool* pool) {
  const std::size_t block = size + kFrameHeader;
  void* memory = pool ? pool->Take(block) : ::operator new(block);
  *static_cast<FramePool**>(memory) = pool;
  return static_cast<char*>(memory) + kFrameHeader;
}

void FreeFrame(void* frame, std::size_t size) {
  void* memory = static_cast<char*>(frame) - kFrameHeader;
  FramePool* pool = *static_cast<FramePool**>(memory);
  if (pool)
    pool->Give(memory, size + kFrameHeader);
  else
    ::operator delete(memory);
}

// Releases only blocks that were given back, so pooled frames must be destroyed before their pool.
FramePool::~FramePool() {
  for (const std::vector<void*>& blocks : free_)
    for (void* block : blocks) ::operator delete(block);
}

void* FramePool::Take(std::size_t blockSize) {
  // Rounds up to steps of 64: 200 bytes give (200 + 63) / 64 = 4, a 256-byte block. Give must
  // round alike, so that any block in a bucket fits every request for it.
  const std::size_t bucket = (blockSize + kStep - 1) / kStep;
  if (bucket < free_.size() && !free_[bucket].empty()) {
    void* block = free_[bucket].back();
    free_[bucket].pop_back();
    return block;
  }
  return ::operator new(bucket* kStep);
}

void FramePool::Give(void* block, std::size_t blockSize) {
  const std::size_t bucket = (blockSize + kStep - 1) / kStep;
  if (bucket >= free_.size()) free_.resize(bucket + 1);
  free_[bucket].push_back(block);
}

void Suspend(coro::coroutine_handle<> awaiting, WaitKind kind, double seconds,
             std::function<bool()> predicate) {
  const Routine::Handle h = Routine::Of(awaiting);
  RoutineEntry* entry = h.promise().entry;
  RoutineScheduler& scheduler = *entry->scheduler;
  // The innermost routine is resumed directly; its parents continue through their continuations as
  // each child finishes.
  entry->leaf = h;
  entry->wait = kind;
  entry->issuedFrame = scheduler.clock_.frameCount;
  entry->predicate = std::move(predicate);
  if (kind == WaitKind::Seconds) entry->resumeAt = scheduler.clock_.time + seconds;
  if (kind == WaitKind::RealSeconds) entry->resumeAt = scheduler.clock_.unscaledTime + seconds;
  if (kind == WaitKind::EndOfFrame) scheduler.endOfFrame_.push_back(entry);
}

}  // namespace detail

RoutineScheduler::~RoutineScheduler() {
  // Entries hold plain handles, which destroy nothing by themselves.
  StopAll();
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
  if (!routine.valid()) return {};
  std::unique_ptr<detail::RoutineEntry> entry;
  if (spare_.empty()) {
    entry = std::make_unique<detail::RoutineEntry>();
  } else {
    entry = std::move(spare_.back());
    spare_.pop_back();
  }
  entry->id = nextId_++;
  entry->scheduler = this;
  // The entry now owns the frame; without Release the parameter's destructor would destroy it.
  entry->root = routine.Release();
  entry->root.promise().entry = entry.get();
  entry->leaf = entry->root;
  entry->owner = owner;
  // The entry stays at its heap address even if the first step starts more routines and entries_
  // grows.
  detail::RoutineEntry& ref = *entry;
  entries_.push_back(std::move(entry));
  Resume(ref);
  return {ref.id};
}

void RoutineScheduler::Resume(detail::RoutineEntry& entry) {
  entry.wait = detail::WaitKind::None;
  entry.running = true;
  entry.leaf.resume();
  entry.running = false;
  // Covers both a routine that finished and one stopped during its own step, whose Kill was put
  // off.
  if (entry.root && (entry.killed || entry.root.done())) Kill(entry);
}

void RoutineScheduler::Kill(detail::RoutineEntry& entry) {
  entry.killed = true;
  if (entry.running || !entry.root) return;  // a running routine is ended once its step returns
  // Cleared before destroy, so a destructor in the frame that stops this routine again finds no
  // root. Destroying the root also destroys awaited children, which live in their parents' frames.
  auto root = std::exchange(entry.root, {});
  entry.predicate = nullptr;
  root.destroy();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  for (auto& entry : entries_)
    if (entry->id == handle.id && entry->root) Kill(*entry);
}

void RoutineScheduler::StopAllOwnedBy(const Component* owner) {
  for (auto& entry : entries_)
    if (entry->owner == owner && entry->root) Kill(*entry);
}

void RoutineScheduler::StopAll() {
  for (auto& entry : entries_)
    if (entry->root) Kill(*entry);
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  for (const auto& entry : entries_)
    if (entry->id == handle.id) return entry->root && !entry->killed;
  return false;
}

size_t RoutineScheduler::Count() const {
  return static_cast<size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->root && !e->killed; }));
}

void RoutineScheduler::ResumeFramePhase() {
  const int64_t frame = clock_.frameCount;
  const size_t count = entries_.size();  // routines started now have run their first step already
  for (size_t i = 0; i < count; ++i) {
    detail::RoutineEntry& entry = *entries_[i];
    // A wait issued this frame is not looked at until a later one, so even a wait of zero seconds
    // takes a frame.
    if (!entry.root || entry.killed || entry.issuedFrame >= frame) continue;
    bool ready = false;
    switch (entry.wait) {
      case detail::WaitKind::Seconds:
        // With resumeAt 1.5, a clock at 1.4999995 already counts as there.
        ready = clock_.time + kTimeEpsilon >= entry.resumeAt;
        break;
      case detail::WaitKind::RealSeconds:
        ready = clock_.unscaledTime + kTimeEpsilon >= entry.resumeAt;
        break;
      case detail::WaitKind::NextFrame:
        ready = true;
        break;
      case detail::WaitKind::Until:
        ready = !entry.predicate || entry.predicate();
        break;
      case detail::WaitKind::None:
      case detail::WaitKind::EndOfFrame:
        break;
    }
    if (ready) Resume(entry);
  }
  Sweep();
}

void RoutineScheduler::ResumeEndOfFrame() {
  // Swapped out first, so a routine that waits for the end of frame again joins the next frame's
  // list.
  endOfFrameRunning_.swap(endOfFrame_);
  inEndOfFramePhase_ = true;
  for (detail::RoutineEntry* entry : endOfFrameRunning_)
    if (entry->root && !entry->killed && entry->wait == detail::WaitKind::EndOfFrame) Resume(*entry);
  inEndOfFramePhase_ = false;
  endOfFrameRunning_.clear();
  Sweep();
}

void RoutineScheduler::Sweep() {
  auto dead = [](detail::RoutineEntry* e) { return !e->root; };
  // Must come before entries are recycled: this list holds raw pointers, and a reused entry would
  // otherwise still be listed for its former routine.
  std::erase_if(endOfFrame_, dead);
  // Ended entries are kept for the next routines, in the order the rest keep.
  size_t kept = 0;
  // With A, ended B and C, B's entry goes to spare_, C moves into slot 1 and the list shrinks to
  // two.
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i]->root) {
      if (kept != i) entries_[kept] = std::move(entries_[i]);
      ++kept;
      continue;
    }
    *entries_[i] = detail::RoutineEntry{};
    spare_.push_back(std::move(entries_[i]));
  }
  entries_.resize(kept);
}

}  // namespace engine
