#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_game.h"
#include "figures.h"
#include "steady_frames.h"

namespace {

constexpr int kFights = 4;
constexpr long kMaxFrames = 60L * 60 * 6;
constexpr double kUploadBudgetKiB = 64;
constexpr long kBoardFramesPerRound = 240;

// Autoplay at 1080 x 1920 with shapes sent as triangles, as a GPU renderer gets them (drawn here by
// SDL's software renderer, which takes the same calls): what each fight frame hands the renderer
// to upload (vertices, and the pixels of any texture made), and whether such frames allocate.
void Fig_ShapeUploadsAsTriangles(benchmark::State& state) {
  for (auto _ : state) {
    engine::Log log;
    log.SetEcho(false);
    engine::SdlBackendOptions options;
    options.offscreen = true;
    options.software = true;
    options.keepPixels = false;
    options.shapeGeometry = true;
    options.width = 1080;
    options.height = 1920;
    options.contentFolder = MD_SOURCE_CONTENT_DIR;
    auto backend = engine::SdlBackend::Create(options, log, nullptr);
    if (!backend) {
      state.SkipWithError("no offscreen renderer");
      return;
    }
    bench::PlayedGame game(*backend, bench::PrepareFolder("shape-uploads"));
    std::vector<double> pixels, vertices, both;
    bench::SteadyFrames steady;
    long boardDrawn = 0;
    for (long i = 0; i < kMaxFrames && game.fights() < kFights; ++i) {
      // The frames the software figure draws: the fights and the first of the board's.
      backend->SetDrawing(game.Fighting() || (game.OnBoard() && boardDrawn < kBoardFramesPerRound));
      boardDrawn = game.Fighting() ? 0 : boardDrawn + game.OnBoard();
      const engine::SdlPainter::Uploads before = backend->uploads();
      const bench::FrameInfo frame = game.Step();
      if (!frame.fighting) continue;
      const engine::SdlPainter::Uploads after = backend->uploads();
      pixels.push_back(static_cast<double>(after.pixels - before.pixels) / 1024);
      vertices.push_back(static_cast<double>(after.vertices - before.vertices) / 1024);
      both.push_back(pixels.back() + vertices.back());
      steady.Add(frame);
    }
    if (pixels.empty()) {
      state.SkipWithError("no fight was played");
      return;
    }
    const std::string note = std::to_string(pixels.size()) + " frames";
    const double median = bench::Median(pixels);
    state.counters["pixels_median_kib"] = median;
    bench::Figures().Record({"Pixels uploaded per fight frame, shapes as triangles 1080x1920", "KiB", median,
                             bench::Largest(pixels), "<= 64 median", median <= kUploadBudgetKiB, note});
    // Vertices stream every frame; GPU renderers take them from SDL as three per triangle.
    const double withVertices = bench::Median(both);
    bench::Figures().Record(
        {"Pixels and vertices uploaded per fight frame, as triangles 1080x1920", "KiB", withVertices,
         bench::Largest(both), "<= 64 median", withVertices <= kUploadBudgetKiB,
         note + ", vertices " + std::to_string(static_cast<int>(bench::Median(vertices))) + " KiB median"});
    bench::Figures().Record(steady.ToFigure("Heap allocations per steady fight frame, shapes as triangles"));
  }
}
BENCHMARK(Fig_ShapeUploadsAsTriangles)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
