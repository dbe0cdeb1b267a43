/*
 * Turns the tallies that Add gathered into one report row, which meets its budget only if at least
 * one frame was counted and none allocated.
 */
#include "steady_frames.h"

namespace bench {

Figure SteadyFrames::ToFigure(const std::string& name) const {
  Figure figure;
  figure.name = name;
  figure.median = frames > 0 ? 100.0 * static_cast<double>(allocating) / static_cast<double>(frames) : 0;
  figure.worst = static_cast<double>(most);
  figure.budget = "0 (% of frames allocating | most in a frame)";
  figure.met = frames > 0 && most == 0;
  figure.note = std::to_string(frames) + " steady frames, " + std::to_string(total) + " allocations";
  return figure;
}

}  // namespace bench
