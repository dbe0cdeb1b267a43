/*
 * Turns clock readings supplied by the caller into frame decisions: how many fixed steps to run,
 * when the next frame is due, and whether presenting still waits for the display.
 */
#include "platform/core/frame_pacer.h"

#include <algorithm>
#include <cmath>

namespace engine {

FramePacer::FramePacer(double speed, int maxFps) : stepsPerSecond_(speed / kStepSeconds) {
  // At speed 1 without a limit this allows 0.25 s, or 15 steps; a limit of 4 frames per second
  // widens it to 0.5 s, or 30.
  const double catchUp = maxFps > 0 ? std::max(kLongestCatchUp, 2.0 / maxFps) : kLongestCatchUp;
  mostSteps_ = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(catchUp * stepsPerSecond_)));
}

int64_t FramePacer::StepsAt(double now) {
  if (!started_) {
    started_ = true;
    last_ = now;
    return 1;  // the frame at time 0
  }
  owed_ += std::max(0.0, now - last_) * stepsPerSecond_;
  last_ = now;
  owed_ = std::min(owed_, static_cast<double>(mostSteps_));  // what a stall owes beyond is dropped
  // With 0.85 of a step owed, floor(0.85 + 0.2) runs one and leaves -0.15, which the next frame
  // pays back.
  const auto steps = std::min(mostSteps_, static_cast<int64_t>(std::floor(owed_ + kEarlySteps)));
  owed_ -= static_cast<double>(steps);
  return steps;
}

void FramePacer::Hold(double now) {
  last_ = std::max(last_, now);
}

FrameLimiter::FrameLimiter(double framesPerSecond) : period_(1 / framesPerSecond) {}

double FrameLimiter::Next(double now) {
  if (!started_) {
    started_ = true;
    due_ = now;
  }
  due_ += period_;
  if (due_ < now - period_) due_ = now;
  return due_;
}

VSyncWatch::VSyncWatch(double refreshRate) : period_(1 / refreshRate) {}

bool VSyncWatch::Presented(double now) {
  if (!holds_) return false;
  if (frames_ < 0) {
    since_ = now;
    frames_ = 0;
    return true;
  }
  if (++frames_ < kFrames) return true;
  // At 60 Hz, 30 frames take 0.5 s; a batch finished in under 0.35 s clears the flag for good.
  holds_ = now - since_ >= kFrames * period_ * kTooFast;
  since_ = now;
  frames_ = 0;
  return holds_;
}

}  // namespace engine
