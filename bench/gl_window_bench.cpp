#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench_game.h"
#include "figures.h"

namespace {

constexpr int kFights = 4;
constexpr long kMaxFrames = 60L * 60 * 6;
constexpr double kCpuBudgetMs = 2;
constexpr double kUploadBudgetKiB = 64;
constexpr long kBoardFramesPerRound = 240;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Autoplay in a real window at 1080 x 1920 with the GPU renderer SDL picks (under Xvfb, Mesa's GL):
// the main thread's CPU time per fight frame (the frame, its drawing and presenting) and the pixels
// it uploads, with shapes as triangles and, for comparison, rasterised into a layer as before.
// Needs a display (xvfb-run); skipped without one, or when the window gets no GPU renderer.
void Fig_GlWindowFightFrames(benchmark::State& state) {
  const bool triangles = state.range(0) != 0;
  for (auto _ : state) {
    if (!std::getenv("DISPLAY")) {
      state.SkipWithError("no display (run under xvfb-run)");
      return;
    }
    engine::Log log;
    log.SetEcho(false);
    engine::SdlBackendOptions options;
    options.width = 1080;
    options.height = 1920;
    options.vsync = false;  // every frame as fast as it comes: the cost, not the display's pace
    options.shapeGeometry = triangles;
    options.contentFolder = MD_SOURCE_CONTENT_DIR;
    std::string error;
    auto backend = engine::SdlBackend::Create(options, log, &error);
    if (!backend) {
      state.SkipWithError(("no window: " + error).c_str());
      return;
    }
    const std::string renderer = backend->rendererName();
    if (renderer == "software") {
      state.SkipWithError("the window got no GPU renderer");
      return;
    }
    bench::PlayedGame game(*backend, bench::PrepareFolder(triangles ? "gl-triangles" : "gl-layer"));
    std::vector<double> cpu, pixels;
    long boardDrawn = 0;
    for (long i = 0; i < kMaxFrames && game.fights() < kFights; ++i) {
      backend->PumpEvents();
      // The frames the software figure draws: the fights and the first of the board's.
      backend->SetDrawing(game.Fighting() || (game.OnBoard() && boardDrawn < kBoardFramesPerRound));
      boardDrawn = game.Fighting() ? 0 : boardDrawn + game.OnBoard();
      const double start = ThreadCpuSeconds();
      const uint64_t uploaded = backend->uploads().pixels;
      const bench::FrameInfo frame = game.Step();
      if (!frame.fighting) continue;
      cpu.push_back((ThreadCpuSeconds() - start) * 1000);
      pixels.push_back(static_cast<double>(backend->uploads().pixels - uploaded) / 1024);
    }
    if (cpu.empty()) {
      state.SkipWithError("no fight was played");
      return;
    }
    const std::string way = triangles ? "shapes as triangles" : "shapes rasterised";
    const std::string note = std::to_string(cpu.size()) + " frames, " + renderer;
    // Rasterised shapes are the way before, kept to compare with: the game draws triangles here.
    const auto budget = [triangles](const char* text) {
      return triangles ? std::string(text) : std::string();
    };
    const double median = bench::Median(cpu);
    state.counters["cpu_median_ms"] = median;
    bench::Figures().Record({"Main-thread CPU per fight frame, GL window 1080x1920, " + way, "ms", median,
                             bench::Largest(cpu), budget("<= 2 median"), median <= kCpuBudgetMs, note});
    const double uploads = bench::Median(pixels);
    bench::Figures().Record({"Pixels uploaded per fight frame, GL window 1080x1920, " + way, "KiB", uploads,
                             bench::Largest(pixels), budget("<= 64 median"), uploads <= kUploadBudgetKiB,
                             note});
  }
}
BENCHMARK(Fig_GlWindowFightFrames)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
