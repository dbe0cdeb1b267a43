/*
 * Turns the words after `simulate` into checked settings, and those settings into the command line
 * of each career. ParseSimulateOptions answers with either the options or a one-line error.
 * RunSimulate then calls CareerArgs for each career it starts, and CareerArgs takes the seed from
 * CareerSeed. No state is shared between the calls, so a career's arguments follow from the
 * options, its number and its folder alone.
 */
#include "app/simulate/simulate_options.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/core/parse_number.h"
#include "platform/services/local_services.h"

namespace md::simulate {
namespace {

// The error messages below, and the usage text for careers, spell these limits out; change them
// together.
constexpr int kMaxCareers = 10000, kMaxJobs = 1024;
constexpr double kMaxHours = 1000;

bool ParsePositive(const std::string& text, double& out) {
  return engine::ParseFinite(text, out) && out > 0;
}

}  // namespace

// The first bad option ends the parse. A repeated option overwrites the earlier one, so `--careers
// 3 --careers 5` plays 5.
SimulateParse ParseSimulateOptions(const std::vector<std::string>& args) {
  SimulateOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    const std::string v = hasValue ? args[i + 1] : std::string();
    if (arg == "--help" || arg == "-h") {
      // Takes no value, so it skips the extra step at the end of the loop. The parse goes on: a
      // bad option after --help is still an error.
      options.help = true;
      continue;
    }
    if (arg == "--careers") {
      if (!hasValue || !engine::ParseWhole(v, options.careers) || options.careers < 1 ||
          options.careers > kMaxCareers)
        return {std::nullopt, "--careers needs a whole number from 1 to 10000"};
    } else if (arg == "--hours") {
      if (!hasValue || !ParsePositive(v, options.hours) || options.hours > kMaxHours)
        return {std::nullopt, "--hours needs a number above 0, at most 1000"};
    } else if (arg == "--jobs") {
      // 0 is refused here although it is the default: it stands for "not given", and RunSimulate
      // then picks the number itself.
      if (!hasValue || !engine::ParseWhole(v, options.jobs) || options.jobs < 1 || options.jobs > kMaxJobs)
        return {std::nullopt, "--jobs needs a whole number from 1 to 1024"};
    } else if (arg == "--seed") {
      if (!hasValue || !engine::ParseWhole(v, options.seed))
        return {std::nullopt, "--seed needs a whole number from 0 to 18446744073709551615"};
    } else if (arg == "--out") {
      if (!hasValue || v.empty()) return {std::nullopt, "--out needs a folder"};
      options.out = v;
    } else if (arg == "--ads") {
      // The mode is only checked here; its text is what is stored, since CareerArgs hands it on as
      // a word.
      if (!hasValue || !engine::ParseAdBehaviour(v))
        return {std::nullopt, "--ads needs normal, always, never or flaky"};
      options.ads = v;
    } else {
      return {std::nullopt, "unknown simulate option " + arg + " (see simulate --help)"};
    }
    ++i;
  }
  return {options, {}};
}

std::string SimulateUsage() {
  return "Usage: merge-duel simulate [options]\n"
         "Plays many careers with the built-in player, headless and in parallel, each from a new\n"
         "player's save in its own temporary data folder, and writes what happened.\n"
         "\n"
         "  --careers N   careers to play (default 8; 1 to 10000)\n"
         "  --hours H     game hours each career plays, advertisements included (default 5)\n"
         "  --jobs J      careers played at once (default: one a processor core)\n"
         "  --seed S      base seed (default 1); career k plays with a seed made from S and k only,\n"
         "                so its results do not depend on --jobs\n"
         "  --ads MODE    how the careers' ad network behaves: normal (default), always, never\n"
         "                (every advertisement refused: no rewards) or flaky\n"
         "  --out DIR     output folder (default ./simulation), created when missing:\n"
         "                  fights.csv             one row a fight of every career\n"
         "                  summary.txt            the balance figures\n"
         "                  duration_by_level.png  fight length by level (median, quartiles, range)\n"
         "                  win_rate_by_level.png  share of fights won by level\n"
         "                  level_over_time.png    level reached over play time\n"
         "                  coins_over_time.png    coins over play time\n"
         "\n"
         "Progress goes to stderr. Exit code 0 when every career ran, 1 when one failed, 2 for bad\n"
         "options.\n";
}

std::vector<std::string> CareerArgs(const SimulateOptions& options, int career, const std::string& folder) {
  char seconds[32];
  // The career takes seconds: 5 hours become "18000.000", and the longest, 1000 hours,
  // "3600000.000", which fits the buffer easily.
  std::snprintf(seconds, sizeof seconds, "%.3f", options.hours * 3600);
  return {"--headless", "--autoplay", "--seed",       std::to_string(CareerSeed(options.seed, career)),
          "--data-dir", folder,       "--seconds",    seconds,
          "--ads",      options.ads,  "--fights-csv", folder + "/fights.csv"};
}

// The + 1 keeps base 0 with career 0 from giving 0, which the mixing steps would leave at 0. The
// arithmetic is unsigned and wraps at 64 bits by design. Each step can be undone, so two careers
// under one base seed never share a seed. Changing a constant changes what every seed plays.
uint64_t CareerSeed(uint64_t base, int career) {
  // splitmix64 of the pair: neighbouring careers get unrelated seeds.
  uint64_t z = base + 0x9E3779B97F4A7C15ull * (static_cast<uint64_t>(career) + 1);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace md::simulate
