#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "bench_game.h"
#include "figures.h"
#include "platform/backend/headless/headless_backend.h"
#include "scenes/scenes.h"

namespace {

constexpr int kStarts = 10;
constexpr int kLoads = 20;
constexpr double kLongestStart = 5;  // seconds; a start still missing pictures then is reported as such

// From nothing to the first lobby frame that drew every picture it asked for: window, renderer,
// engine, scene, text and pictures. Pictures rasterise on worker threads as in a window, so frames
// run, paced at 60 a second like a window's, until none is pending after a frame. Unpaced frames
// would race game time ahead to the end of the loading bar, whose work is not the start's.
void Fig_ColdStartToCompleteLobbyFrame(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<double> times, frames;
    size_t missing = 0;
    bool complete = true;
    const std::string folder = bench::PrepareFolder("cold-start");
    for (int run = 0; run < kStarts; ++run) {
      const double start = bench::Now();
      const auto paced = std::chrono::steady_clock::now();
      engine::Log log;
      log.SetEcho(false);
      auto backend = bench::Offscreen(log);
      if (!backend) {
        state.SkipWithError("no offscreen renderer");
        return;
      }
      auto game = std::make_unique<engine::Engine>(*backend, bench::Config(folder));
      md::scenes::RegisterScenes(*game);
      game->Boot(md::scenes::kLobbyScene);
      int frame = 0;
      for (;;) {
        game->Frame(bench::kStep);
        ++frame;
        if (backend->pendingPictures() == 0 || bench::Now() - start >= kLongestStart) break;
        std::this_thread::sleep_until(paced + std::chrono::duration<double>(frame * bench::kStep));
      }
      times.push_back((bench::Now() - start) * 1000);
      frames.push_back(frame);
      complete = complete && backend->pendingPictures() == 0;
      missing = backend->missingPictures();
      state.PauseTiming();  // tearing down is not part of starting
      game.reset();
      backend.reset();
      state.ResumeTiming();
    }
    const double median = bench::Median(times), worst = bench::Largest(times);
    std::string note = std::to_string(kStarts) + " starts, " +
                       std::to_string(static_cast<int>(bench::Median(frames))) + " frames (60/s) to complete";
    if (missing > 0) note += ", " + std::to_string(missing) + " pictures failed to load";
    if (!complete) note += ", some never completed";
    bench::Figures().Record({"Cold start to the first complete lobby frame", "ms", median, worst, "<= 150",
                             complete && missing == 0 && median <= 150 && worst <= 150, note});
  }
}
BENCHMARK(Fig_ColdStartToCompleteLobbyFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// The play button's load: the frame at whose end the battle is built, and its first frame (Awake,
// Start, layout). Headless: drawing the battle is the battle frame's figure.
void Fig_LobbyToBattleLoad(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<double> times;
    const std::string folder = bench::PrepareFolder("lobby-to-battle");
    for (int run = 0; run < kLoads; ++run) {
      engine::HeadlessBackend backend;
      engine::Engine game(backend, bench::Config(folder));
      bench::PastStartUp(game);
      const double start = bench::Now();
      game.scenes.LoadScene(md::scenes::kBattleScene);
      game.Frame(bench::kStep);
      game.Frame(bench::kStep);
      times.push_back((bench::Now() - start) * 1000);
    }
    const double median = bench::Median(times), worst = bench::Largest(times);
    bench::Figures().Record({"Lobby to battle scene load (load + first frame)", "ms", median, worst, "<= 10",
                             median <= 10 && worst <= 10, std::to_string(kLoads) + " loads, headless"});
  }
}
BENCHMARK(Fig_LobbyToBattleLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

// A battle starting again after a fight when every skin is owned, so the collection screen holds
// every card: the same span and budget as the lobby's load (the load frame and the new scene's first
// frame), headless; drawing a whole frame is the battle frame's figure.
void Fig_BattleStartFullCollection(benchmark::State& state) {
  for (auto _ : state) {
    engine::HeadlessBackend backend;
    engine::Engine game(backend, bench::Config(bench::PrepareFolder("full-collection", true)));
    bench::PastStartUp(game);
    game.scenes.LoadScene(md::scenes::kBattleScene);
    for (int i = 0; i < 60; ++i) game.Frame(bench::kStep);
    std::vector<double> times;
    for (int run = 0; run < kLoads; ++run) {
      const double start = bench::Now();
      game.scenes.LoadScene(md::scenes::kBattleScene);
      for (int i = 0; i < 2; ++i) game.Frame(bench::kStep);
      times.push_back((bench::Now() - start) * 1000);
      for (int i = 0; i < 30; ++i) game.Frame(bench::kStep);
    }
    const double median = bench::Median(times), worst = bench::Largest(times);
    bench::Figures().Record({"Battle start, all 70 skins owned (load + first frame)", "ms", median, worst,
                             "<= 10", median <= 10 && worst <= 10,
                             std::to_string(kLoads) + " reloads after the first, headless"});
  }
}
BENCHMARK(Fig_BattleStartFullCollection)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
