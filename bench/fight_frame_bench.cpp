#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <vector>

#include "bench_game.h"
#include "figures.h"
#include "steady_frames.h"

namespace {

constexpr int kFights = 4;
constexpr long kMaxFrames = 60L * 60 * 8;
// Board frames drawn per round (the first ones, buying and merging included). The rest of the round
// (more board, the result screen, the lobby) runs undrawn, which keeps the run short; the fight
// itself is always drawn.
constexpr long kBoardFramesPerRound = 240;

std::string FrameNote(const std::vector<double>& samples) {
  return std::to_string(samples.size()) + " frames";
}

// The full graphics' fight frames, for the low graphics' saving: the median wall time, and the
// mean processor time of the whole process (its drawing threads too), which other work on a busy
// machine disturbs far less. Both runs play the same game, frame for frame.
double fullFightMedian = 0, fullFightCpu = 0;

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Mean(const std::vector<double>& samples) {
  double sum = 0;
  for (const double s : samples) sum += s;
  return samples.empty() ? 0 : sum / static_cast<double>(samples.size());
}

std::string Saving(double value, double full) {
  return std::to_string(static_cast<int>(100 * (1 - value / full) + (value < full ? 0.5 : -0.5))) +
         " % under the full graphics'";
}

// Autoplay drawn by SDL's software renderer at 1080 x 1920: frames while the fight is
// on (attacks, projectiles, impacts on screen) and the board's frames between fights. With low
// graphics, the same game (the switch changes only what is drawn) and the fight frames alone.
void BattleFrames(benchmark::State& state, bool lowGraphics) {
  for (auto _ : state) {
    engine::Log log;
    log.SetEcho(false);
    auto backend = bench::Offscreen(log);
    if (!backend) {
      state.SkipWithError("no offscreen renderer");
      return;
    }
    bench::PlayedGame game(*backend, bench::PrepareFolder(lowGraphics ? "fight-frames-low" : "fight-frames",
                                                          false, lowGraphics));
    std::vector<double> fight, board, fightCpu;
    bench::SteadyFrames steady;
    long boardDrawn = 0;
    for (long i = 0; i < kMaxFrames && game.fights() < kFights; ++i) {
      const bool draw = game.Fighting() || (game.OnBoard() && boardDrawn < kBoardFramesPerRound);
      backend->SetDrawing(draw);
      const double cpuBefore = ProcessCpuSeconds();
      const bench::FrameInfo frame = game.Step();
      const double cpu = ProcessCpuSeconds() - cpuBefore;
      if (frame.fighting && draw) {
        fight.push_back(frame.seconds * 1000);
        fightCpu.push_back(cpu * 1000);
        steady.Add(frame);
        boardDrawn = 0;
      }
      if (frame.board && draw) {
        board.push_back(frame.seconds * 1000);
        ++boardDrawn;
      }
    }
    if (fight.empty()) {
      state.SkipWithError("no fight was played");
      return;
    }
    state.counters["fight_median_ms"] = bench::Median(fight);
    state.counters["fight_worst_ms"] = bench::Largest(fight);
    const double fightMedian = bench::Median(fight), fightWorst = bench::Largest(fight);
    const double cpuMean = Mean(fightCpu);
    if (lowGraphics) {
      const bool measured = fullFightMedian > 0 && fullFightCpu > 0;
      bench::Figures().Record(
          {"Battle frame in a fight, low graphics, software 1080x1920", "ms", fightMedian, fightWorst,
           "below the full graphics' median", measured && fightMedian < fullFightMedian,
           FrameNote(fight) + ", " + (measured ? Saving(fightMedian, fullFightMedian) : "")});
      bench::Figures().Record({"Processor time per fight frame, low graphics (mean)", "ms", cpuMean,
                               bench::Largest(fightCpu), "below the full graphics' mean",
                               measured && cpuMean < fullFightCpu,
                               (measured ? Saving(cpuMean, fullFightCpu) : std::string()) + " " +
                                   std::to_string(fullFightCpu).substr(0, 5) + " ms"});
      continue;
    }
    fullFightCpu = cpuMean;
    fullFightMedian = fightMedian;
    state.counters["board_median_ms"] = bench::Median(board);
    const double boardMedian = bench::Median(board), boardWorst = bench::Largest(board);
    bench::Figures().Record({"Battle frame in a fight, software 1080x1920", "ms", fightMedian, fightWorst,
                             "<= 8 median, <= 8 worst", fightMedian <= 8 && fightWorst <= 8,
                             FrameNote(fight) + ", " + std::to_string(game.fights()) + " fights"});
    bench::Figures().Record({"Board frame between fights, software 1080x1920", "ms", boardMedian, boardWorst,
                             "<= 8 median", !board.empty() && boardMedian <= 8, FrameNote(board)});
    bench::Figures().Record(steady.ToFigure("Heap allocations per steady fight frame, drawn"));
  }
}

void Fig_BattleFramesSoftware1080(benchmark::State& state) {
  BattleFrames(state, false);
}

// Registered after the full graphics, whose median it is measured against.
void Fig_BattleFramesSoftware1080LowGraphics(benchmark::State& state) {
  BattleFrames(state, true);
}

BENCHMARK(Fig_BattleFramesSoftware1080)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Fig_BattleFramesSoftware1080LowGraphics)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
