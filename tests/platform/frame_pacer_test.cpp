#include "platform/core/frame_pacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace engine::testing {
namespace {

// Frames every `period` seconds (the first at 1), `jitter` seconds early and late by turns.
struct Display {
  double period;
  double jitter = 0;
  double At(int64_t frame) const {
    return 1 + static_cast<double>(frame) * period + (frame % 2 ? jitter : -jitter);
  }
};

// The steps a pacer runs over `seconds` of frames of `display`.
int64_t StepsOver(FramePacer& pacer, const Display& display, double seconds) {
  int64_t steps = 0;
  for (int64_t frame = 0; display.At(frame) <= 1 + seconds; ++frame)
    steps += pacer.StepsAt(display.At(frame));
  return steps;
}

// Game time follows the wall clock whatever the display's rate: ten seconds are 600 steps (times the
// speed), within a step.
TEST(FramePacer, GameTimeFollowsTheClockAtEveryFrameRate) {
  const struct {
    double framesPerSecond;
    double speed;
  } cases[] = {{60, 1}, {144, 1}, {120, 1}, {30, 1}, {1, 1}, {59.94, 1}, {144, 2.5}, {30, 8}, {60, 0.5}};
  for (const auto& c : cases) {
    FramePacer pacer(c.speed, static_cast<int>(std::ceil(c.framesPerSecond)));
    const int64_t steps = StepsOver(pacer, {1 / c.framesPerSecond}, 10);
    EXPECT_NEAR(static_cast<double>(steps), 1 + 600 * c.speed, 1.0)
        << c.framesPerSecond << " Hz, speed " << c.speed;
  }
}

// A display whose frames wobble around 60 Hz still gets one step a frame, never none then two.
TEST(FramePacer, AJitteryDisplayGetsOneStepEveryFrame) {
  FramePacer pacer(1, 0);
  const Display display{1.0 / 60, 0.0015};
  for (int64_t frame = 0; frame < 600; ++frame) ASSERT_EQ(pacer.StepsAt(display.At(frame)), 1) << frame;
}

// A stall owes at most the catch-up of one frame; time away owes nothing.
TEST(FramePacer, AStallDropsTimeAndTimeAwayOwesNothing) {
  FramePacer pacer(1, 0);
  EXPECT_EQ(pacer.StepsAt(0), 1);
  EXPECT_EQ(pacer.StepsAt(1.0 / 60), 1);
  EXPECT_EQ(pacer.StepsAt(3), pacer.mostSteps());
  EXPECT_EQ(pacer.mostSteps(), 15);           // a quarter of a second
  EXPECT_EQ(pacer.StepsAt(3 + 1.0 / 60), 1);  // and nothing of the stall is left over
  pacer.Hold(10);
  EXPECT_EQ(pacer.StepsAt(10 + 1.0 / 60), 1);
  // A frame limit below four a second catches up on two of its frames.
  EXPECT_EQ(FramePacer(1, 1).mostSteps(), 120);
  EXPECT_EQ(FramePacer(4, 30).mostSteps(), 60);
}

// Deadlines keep their rate when the sleeps wake late, and start afresh after a long frame.
TEST(FrameLimiter, DeadlinesKeepTheirRate) {
  FrameLimiter limiter(50);
  EXPECT_DOUBLE_EQ(limiter.Next(1), 1.02);
  EXPECT_DOUBLE_EQ(limiter.Next(1.021), 1.04);  // woke a millisecond late: the next is still on time
  EXPECT_DOUBLE_EQ(limiter.Next(1.05), 1.06);   // a slow frame: no sleep owed, the rate stays
  EXPECT_DOUBLE_EQ(limiter.Next(2), 2);         // far behind: due at once, and the rate counts from there
  EXPECT_DOUBLE_EQ(limiter.Next(2.001), 2.02);
}

// Frames presented at the display's rate (or slower) mean vertical sync holds; far faster ones, not.
TEST(VSyncWatch, FramesFasterThanTheDisplaySayItDoesNotHold) {
  const struct {
    double interval;
    bool holds;
  } cases[] = {{1.0 / 60, true}, {1.0 / 30, true},   {0.2, true},
               {1.0 / 61, true}, {1.0 / 144, false}, {0.0005, false}};
  for (const auto& c : cases) {
    VSyncWatch watch(60);
    bool holds = true;
    for (int frame = 0; frame <= 2 * VSyncWatch::kFrames; ++frame)
      holds = watch.Presented(frame * c.interval);
    EXPECT_EQ(holds, c.holds) << c.interval;
  }
}

}  // namespace
}  // namespace engine::testing
