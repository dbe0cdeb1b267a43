#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/synth.h"

namespace engine {

class ClipWorker;

// A long clip's samples (the music), made a block at a time as it plays instead of held whole: a
// few blocks around where it is read are kept, each the same samples as the whole clip's. The
// worker makes what every block needs once, then the blocks ahead of the reading; a block nobody
// holds and nobody is near is let go there, so a reader (the mixer) never frees one.
class ClipBlocks : public std::enable_shared_from_this<ClipBlocks> {
 public:
  using Block = std::shared_ptr<const std::vector<int16_t>>;

  ClipBlocks(std::shared_ptr<const ClipPlan> plan, std::weak_ptr<ClipWorker> worker);

  size_t frames() const { return plan_->frames(); }
  static constexpr size_t blockFrames() { return ClipPlan::kBlockFrames; }
  // Block `index` if made, else null; asks the worker for it and the next ones. Never waits.
  Block Find(size_t index);
  // Block `index`, made now on this thread unless it is (a recording).
  Block Wait(size_t index);
  // Whether the first block is made: a voice can start.
  bool Begun() const;
  // Has the worker make what every block needs and the first ones; returns at once.
  void Prepare();
  // Blocks held now.
  size_t held() const;

 private:
  static constexpr size_t kAhead = 2;  // blocks made ahead of the one read
  // On the worker: the guide, then every wanted block not made; lets go of the others.
  void Work(const std::atomic<bool>* stop);
  void Want(size_t index);            // under mutex_
  bool Wanted(size_t index) const;    // under mutex_
  bool Missing(size_t* index) const;  // under mutex_: the first wanted block not made
  void LetGoOfUnwanted();             // under mutex_
  std::shared_ptr<const ClipPlan::Guide> Guide(const std::atomic<bool>* stop);
  void Ask();

  std::shared_ptr<const ClipPlan> plan_;
  std::weak_ptr<ClipWorker> worker_;
  std::mutex guiding_;  // one guide is made, by the first who needs it
  std::shared_ptr<const ClipPlan::Guide> guide_;
  mutable std::mutex mutex_;  // the blocks and the wishes
  std::vector<Block> made_;   // by index; null when not made
  size_t read_[2] = {0, 0};   // the last two blocks read (two voices may play the clip)
  std::atomic<bool> asked_{false};
};

}  // namespace engine
