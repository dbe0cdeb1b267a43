#pragma once

#include <cstdint>
#include <string>

#include "bench_game.h"
#include "figures.h"

namespace bench {

// Heap allocations of fight frames that create and destroy no object.
struct SteadyFrames {
  long frames = 0;
  long allocating = 0;
  uint64_t most = 0;
  uint64_t total = 0;

  void Add(const FrameInfo& frame) {
    if (!frame.fighting || frame.spawned) return;
    ++frames;
    total += frame.allocations;
    if (frame.allocations > 0) ++allocating;
    if (frame.allocations > most) most = frame.allocations;
  }

  // Median column: the share of such frames that allocate (%); worst: the most in one frame.
  Figure ToFigure(const std::string& name) const;
};

}  // namespace bench
