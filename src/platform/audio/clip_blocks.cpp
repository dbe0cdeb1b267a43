/*
 * Renders a long clip one block at a time and keeps the blocks near the last two reading
 * positions. Find records where a reader is and, when a wanted block is missing, has one job
 * posted to the worker; that job fills the gaps and drops blocks out of range until nothing is
 * missing. Wait renders on the caller's thread instead. The mutex guards the blocks and positions
 * but is not held while rendering, so readers are held up only briefly.
 */
#include "platform/audio/clip_blocks.h"

#include <utility>

#include "platform/audio/later_samples.h"

namespace engine {

ClipBlocks::ClipBlocks(std::shared_ptr<const ClipPlan> plan, std::weak_ptr<ClipWorker> worker)
    : plan_(std::move(plan)), worker_(std::move(worker)), made_(plan_->blocks()) {}

ClipBlocks::Block ClipBlocks::Find(size_t index) {
  if (index >= made_.size()) return nullptr;
  Block found;
  bool missing = false;
  {
    std::lock_guard lock(mutex_);
    Want(index);
    found = made_[index];
    size_t first = 0;
    missing = Missing(&first);
  }
  if (missing) Ask();
  return found;
}

ClipBlocks::Block ClipBlocks::Wait(size_t index) {
  if (index >= made_.size()) return nullptr;
  {
    std::lock_guard lock(mutex_);
    Want(index);
    LetGoOfUnwanted();
    if (made_[index]) return made_[index];
  }
  const std::shared_ptr<const ClipPlan::Guide> guide = Guide(nullptr);
  auto block = std::make_shared<const std::vector<int16_t>>(plan_->RenderBlock(*guide, index));
  std::lock_guard lock(mutex_);
  // The worker may have stored the same block while the lock was free; the first one stays, so
  // readers share a single copy.
  if (!made_[index]) made_[index] = std::move(block);
  return made_[index];
}

bool ClipBlocks::Begun() const {
  std::lock_guard lock(mutex_);
  return !made_.empty() && made_[0];
}

size_t ClipBlocks::held() const {
  std::lock_guard lock(mutex_);
  size_t count = 0;
  for (const Block& block : made_)
    if (block) ++count;
  return count;
}

void ClipBlocks::Prepare() {
  Ask();
}

void ClipBlocks::Ask() {
  // While the flag is set a job is queued or running, and it picks up new wishes by itself, so a
  // second one is not posted.
  if (asked_.exchange(true)) return;
  // The job holds a weak reference, so waiting in the queue does not keep an unused clip alive.
  if (const auto worker = worker_.lock())
    worker->Post([self = weak_from_this()](const std::atomic<bool>* stop) {
      if (const std::shared_ptr<ClipBlocks> blocks = self.lock()) blocks->Work(stop);
    });
  else
    asked_ = false;
}

std::shared_ptr<const ClipPlan::Guide> ClipBlocks::Guide(const std::atomic<bool>* stop) {
  std::lock_guard lock(guiding_);
  // A null guide is not final: the next caller finds it still unset and tries again.
  if (!guide_) guide_ = plan_->MakeGuide(stop);
  return guide_;
}

void ClipBlocks::Work(const std::atomic<bool>* stop) {
  const std::shared_ptr<const ClipPlan::Guide> guide = Guide(stop);
  if (!guide) {
    asked_ = false;  // given up: whoever needs them next asks again
    return;
  }
  for (;;) {
    size_t index = 0;
    {
      std::lock_guard lock(mutex_);
      LetGoOfUnwanted();
      // Deciding that nothing is missing and taking the wish back happen under one lock, so a
      // reader's wish made after it asks again.
      if (!Missing(&index) || (stop && stop->load())) {
        asked_ = false;
        return;
      }
    }
    auto block = std::make_shared<const std::vector<int16_t>>(plan_->RenderBlock(*guide, index));
    std::lock_guard lock(mutex_);
    if (!made_[index]) made_[index] = std::move(block);
  }
}

void ClipBlocks::Want(size_t index) {
  // Repeated reads of one block must not push out the other voice's position. Voices in blocks 7
  // and 3 merely swap the two entries as they take turns.
  if (read_[0] == index) return;
  read_[1] = read_[0];
  read_[0] = index;
}

bool ClipBlocks::Wanted(size_t index) const {
  if (index == 0) return true;  // a loop goes back to it, and a new play starts there
  // With kAhead at 2, a read of block 5 keeps 5, 6 and 7.
  for (const size_t read : read_)
    if (index >= read && index <= read + kAhead) return true;
  return false;
}

bool ClipBlocks::Missing(size_t* index) const {
  const auto missing = [this](size_t i) { return i < made_.size() && !made_[i]; };
  // The latest read goes first: with read_ at {5, 1} the order is 5, 6, 7, 1, 2, 3, then 0.
  // Indices past the end count as not missing.
  for (const size_t read : read_)
    for (size_t i = read; i <= read + kAhead; ++i)
      if (missing(i)) {
        *index = i;
        return true;
      }
  if (missing(0)) {
    *index = 0;
    return true;
  }
  return false;
}

void ClipBlocks::LetGoOfUnwanted() {
  // A count of 1 means only this table holds the block. Readers take their copies under the same
  // mutex, so the count cannot rise between the check and the release.
  for (size_t i = 0; i < made_.size(); ++i)
    if (made_[i] && made_[i].use_count() == 1 && !Wanted(i)) made_[i] = nullptr;
}

}  // namespace engine
