#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace md::simulate {

struct SimulateOptions {
  bool help = false;
  int careers = 8;
  double hours = 5;  // game hours a career plays
  int jobs = 0;      // careers run at once; 0: one a processor core
  uint64_t seed = 1;
  std::string out = "simulation";
  std::string ads = "normal";  // the careers' --ads mode
};

struct SimulateParse {
  std::optional<SimulateOptions> options;
  std::string error;  // one line, when options is unset
};

// The arguments after "simulate".
SimulateParse ParseSimulateOptions(const std::vector<std::string>& args);
std::string SimulateUsage();
// The command line of career k's own run, which plays in `folder`.
std::vector<std::string> CareerArgs(const SimulateOptions& options, int career, const std::string& folder);
// Career k's seed: from the base seed and k alone, so a career plays the same with any job count.
uint64_t CareerSeed(uint64_t base, int career);

}  // namespace md::simulate
