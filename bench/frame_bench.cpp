#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_game.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/core/engine.h"
#include "scenes/scenes.h"

namespace {

constexpr double kStep = 1.0 / 60.0;

engine::EngineConfig Config() {
  engine::EngineConfig config;
  config.seed = 1;
  config.dataFolder = bench::RunFolder();
  config.contentFolder = MD_SOURCE_CONTENT_DIR;
  config.logToStderr = false;
  return config;
}

using bench::Offscreen;
using bench::PastStartUp;

// From nothing to the first drawn lobby frame: window, renderer, engine, scene, art and text.
void ColdStartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    engine::Log log;
    log.SetEcho(false);
    auto backend = Offscreen(log);
    if (!backend) {
      state.SkipWithError("no offscreen renderer");
      return;
    }
    auto game = std::make_unique<engine::Engine>(*backend, Config());
    md::scenes::RegisterScenes(*game);
    game->Boot(md::scenes::kLobbyScene);
    game->Frame(kStep);
    benchmark::DoNotOptimize(game->clock.frameCount);
    state.PauseTiming();  // tearing down (and joining picture loads) is not part of starting
    game.reset();
    backend.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(ColdStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

// A steady lobby frame drawn by SDL's software renderer at 1080 x 1920.
void LobbyFrameSoftware1080(benchmark::State& state) {
  engine::Log log;
  log.SetEcho(false);
  auto backend = Offscreen(log);
  if (!backend) {
    state.SkipWithError("no offscreen renderer");
    return;
  }
  engine::Engine game(*backend, Config());
  PastStartUp(game);
  for (auto _ : state) game.Frame(kStep);
}
BENCHMARK(LobbyFrameSoftware1080)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("median", [](const std::vector<double>& v) {
      std::vector<double> s = v;
      std::sort(s.begin(), s.end());
      return s[s.size() / 2];
    });

// The same frame without drawing: what headless simulation pays per frame.
void LobbyFrameHeadless(benchmark::State& state) {
  engine::HeadlessBackend backend;
  engine::Engine game(backend, Config());
  PastStartUp(game);
  for (auto _ : state) game.Frame(kStep);
  state.counters["realtime_x"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kStep, benchmark::Counter::kIsRate);
}
BENCHMARK(LobbyFrameHeadless);

// Loading the battle scene again, as after every fight (the rig and catalogues are already loaded).
void BattleSceneReload(benchmark::State& state) {
  engine::HeadlessBackend backend;
  engine::Engine game(backend, Config());
  PastStartUp(game);
  game.scenes.LoadScene(md::scenes::kBattleScene);
  game.Frame(kStep);
  game.Frame(kStep);
  for (auto _ : state) {
    game.scenes.LoadScene(md::scenes::kBattleScene);
    game.Frame(kStep);  // the load happens at the end of this frame
    game.Frame(kStep);  // and the new scene starts here
  }
}
BENCHMARK(BattleSceneReload)->Unit(benchmark::kMillisecond);

// A battle frame between fights without drawing.
void BattleFrameHeadless(benchmark::State& state) {
  engine::HeadlessBackend backend;
  engine::Engine game(backend, Config());
  PastStartUp(game);
  game.scenes.LoadScene(md::scenes::kBattleScene);
  for (int i = 0; i < 120; ++i) game.Frame(kStep);
  for (auto _ : state) game.Frame(kStep);
}
BENCHMARK(BattleFrameHeadless)->Unit(benchmark::kMicrosecond);

}  // namespace
