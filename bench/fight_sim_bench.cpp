/*
 * Measures how much faster than real time fights run without drawing. Autoplay plays through
 * PlayedGame::Step, and consecutive frames marked as fighting are gathered into one fight, whose
 * simulated time divided by its wall time gives one ratio. The median and the slowest ratio go to
 * the shared figure table, together with the allocation figure that SteadyFrames builds from the
 * same frames.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_game.h"
#include "figures.h"
#include "platform/backend/headless/headless_backend.h"
#include "steady_frames.h"

namespace {

constexpr int kFights = 12;
constexpr long kMaxFrames = 60L * 60 * 30;  // half an hour of game time, should fights drag on

// Fights played headless by autoplay, one thread: simulated fight seconds per wall second, each
// fight on its own (frames between fights are not timed).
void Fig_FightSimulationHeadless(benchmark::State& state) {
  for (auto _ : state) {
    engine::HeadlessBackend backend;
    bench::PlayedGame game(backend, bench::PrepareFolder("fight-sim"));
    std::vector<double> ratios;
    bench::SteadyFrames steady;
    long frames = 0, fightFrames = 0, totalFightFrames = 0;
    double fightWall = 0, totalWall = 0;
    bool inFight = false;
    for (long i = 0; i < kMaxFrames && static_cast<int>(ratios.size()) < kFights; ++i) {
      const bench::FrameInfo frame = game.Step();
      if (frame.fighting) {
        inFight = true;
        ++fightFrames;
        fightWall += frame.seconds;
        steady.Add(frame);
      } else if (inFight) {
        // The first frame outside the fight closes it. For example, 600 frames are 10 s of game
        // time, and 0.002 s of wall time would make that a ratio of 5000. A fight still open when
        // the frame limit is reached enters neither the ratios nor the totals.
        inFight = false;
        if (fightWall > 0) ratios.push_back(static_cast<double>(fightFrames) * bench::kStep / fightWall);
        totalFightFrames += fightFrames;
        totalWall += fightWall;
        fightFrames = 0;
        fightWall = 0;
      }
      ++frames;
    }
    if (ratios.empty()) {
      state.SkipWithError("no fight was played");
      return;
    }
    // Dividing the sums gives long fights more weight than short ones. A ratio is stored only for
    // wall time above zero, so the check above also rules out a zero divisor.
    const double overall = static_cast<double>(totalFightFrames) * bench::kStep / totalWall;
    state.counters["realtime_x"] = overall;
    state.counters["fights"] = static_cast<double>(ratios.size());
    state.counters["fight_frames"] = static_cast<double>(totalFightFrames);
    // Higher is better here, so the worst fight is the smallest ratio.
    const double median = bench::Median(ratios), worst = bench::Smallest(ratios);
    bench::Figures().Record({"Fight simulation, headless, one thread (x real time)", "x", median, worst,
                             ">= 5000x", median >= 5000 && worst >= 5000,
                             std::to_string(ratios.size()) + " fights, " + std::to_string(totalFightFrames) +
                                 " frames, overall " + std::to_string(static_cast<long>(overall)) + "x"});
    bench::Figures().Record(steady.ToFigure("Heap allocations per steady fight frame, headless"));
  }
}
BENCHMARK(Fig_FightSimulationHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
