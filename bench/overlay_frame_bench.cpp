#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_game.h"
#include "figures.h"

namespace {

constexpr long kMaxFrames = 60L * 60 * 4;
// Into the fight before the advertisement is asked for, so the battle moves under it.
constexpr long kFightFramesFirst = 60;
constexpr const char* kUnit = "bench-rewarded";

long Over(const std::vector<double>& samples, double limit) {
  long count = 0;
  for (const double s : samples) count += s > limit ? 1 : 0;
  return count;
}

// A full-screen rewarded advertisement showing over a fight, drawn by SDL's software renderer
// at 1080 x 1920, from the frame it shows to the frame it closes itself.
void Fig_AdOverlayFramesSoftware1080(benchmark::State& state) {
  for (auto _ : state) {
    engine::Log log;
    log.SetEcho(false);
    auto backend = bench::Offscreen(log);
    if (!backend) {
      state.SkipWithError("no offscreen renderer");
      return;
    }
    bench::PlayedGame game(*backend, bench::PrepareFolder("ad-overlay-frames"));
    engine::AdNetwork& ads = game.engine().ads();
    std::vector<double> frames;
    long fightFrames = 0;
    bool shown = false;
    for (long i = 0; i < kMaxFrames; ++i) {
      const bool drawn = game.Fighting() || shown;
      backend->SetDrawing(drawn);
      if (game.Fighting()) ++fightFrames;
      if (!shown && fightFrames >= kFightFramesFirst) {
        if (ads.IsRewardedAdReady(kUnit)) {
          ads.ShowRewardedAd(kUnit);
          shown = true;
        } else {
          ads.LoadRewardedAd(kUnit);  // again after a failed load; nothing while one is under way
        }
      }
      const bool showing = ads.IsShowingFullscreenAd();
      const bench::FrameInfo frame = game.Step();
      if (shown && showing && ads.IsShowingFullscreenAd()) frames.push_back(frame.seconds * 1000);
      if (shown && !ads.IsShowingFullscreenAd()) break;
    }
    if (frames.empty()) {
      state.SkipWithError("no advertisement showed");
      return;
    }
    const double median = bench::Median(frames), worst = bench::Largest(frames);
    state.counters["median_ms"] = median;
    state.counters["worst_ms"] = worst;
    bench::Figures().Record(
        {"Rewarded ad over a fight, software 1080x1920", "ms", median, worst, "<= 8 worst", worst <= 8,
         std::to_string(frames.size()) + " frames, " + std::to_string(Over(frames, 8)) + " over 8 ms"});
  }
}

BENCHMARK(Fig_AdOverlayFramesSoftware1080)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
