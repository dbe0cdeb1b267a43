/*
 * Checks how frame times are summed up, first on FrameStats alone and then in a run of the game.
 * The first test adds lists of durations and compares the count, percentiles and worst frame with
 * known figures; the second looks for such a summary in the output of a run with --stats.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/frame_stats.h"
#include "harness/game_harness.h"
#include "harness/game_run.h"

namespace md::testing {
namespace {

// Percentiles are read from buckets about 2 % wide: each figure lies within a bucket of the exact one.
TEST(FrameStats, PercentilesAndTheWorstOfTheFrames) {
  // For 1e-8 and 2e-8 the expected median is 2e-8: times this short are not told apart, and the
  // answer is held down to the worst frame.
  const struct Case {
    const char* name;
    std::vector<double> frames;  // seconds
    double p50, p90, p99, worst;
  } cases[] = {
      {"none", {}, 0, 0, 0, 0},
      {"one", {0.004}, 0.004, 0.004, 0.004, 0.004},
      {"below a microsecond: never above the worst", {1e-8, 2e-8}, 2e-8, 2e-8, 2e-8, 2e-8},
      {"one slow frame in a hundred",
       [] {
         // The 99th of these 100 frames in order is still a fast one, so only the worst shows
         // 0.050. In the next case the 99th is 0.030.
         std::vector<double> frames(99, 0.001);
         frames.push_back(0.050);
         return frames;
       }(),
       0.001, 0.001, 0.001, 0.050},
      {"two slow in a hundred",
       [] {
         std::vector<double> frames(98, 0.001);
         frames.insert(frames.end(), {0.030, 0.050});
         return frames;
       }(),
       0.001, 0.001, 0.030, 0.050},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameStats stats;
    for (const double frame : c.frames) stats.Add(frame);
    EXPECT_EQ(stats.count(), static_cast<int64_t>(c.frames.size()));
    // The tolerance is a share of the expected figure, so without frames it is 0 and the
    // percentiles must be exactly 0.
    const double slack = FrameStats::kGrowth - 1;
    EXPECT_NEAR(stats.Percentile(0.5), c.p50, c.p50 * slack);
    EXPECT_NEAR(stats.Percentile(0.9), c.p90, c.p90 * slack);
    EXPECT_NEAR(stats.Percentile(0.99), c.p99, c.p99 * slack);
    EXPECT_DOUBLE_EQ(stats.worst(), c.worst);
    EXPECT_LE(stats.Percentile(0.99), stats.worst());
  }
}

// A run says when its first complete frame came and, asked, how long its frames took.
TEST(FrameStats, ARunLogsItsFirstCompleteFrameAndPrintsItsFrameTimes) {
  TempFolder folder;
  const GameRun run = RunGame("--headless --seed 1 --seconds 1 --stats --data-dir " + folder.path());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.Find("first complete frame after "), -1);
  const int stats = run.Find("frame work: 61 frames in ");
  // -1 turned into size_t would index far past the lines.
  ASSERT_NE(stats, -1);
  EXPECT_NE(run.lines[static_cast<size_t>(stats)].find(", worst "), std::string::npos);
  const GameRun plain = RunGame("--headless --seed 1 --seconds 1 --data-dir " + folder.path());
  EXPECT_EQ(plain.Find("frame work:"), -1) << "only when asked";
}

}  // namespace
}  // namespace md::testing
