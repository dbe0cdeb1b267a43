#pragma once

#include <cstdint>

namespace engine {

// Game time by the clock: each displayed frame runs the fixed steps of game time that the wall time
// since the last frame owes (times the speed), so a 144 Hz display and a 30 Hz one play at the same
// pace while every run steps the same 1/60 s. One frame catches up on at most kLongestCatchUp of
// wall time (or two of its periods under a frame limit): a stall drops time rather than
// fast-forwarding a fight. Times are seconds of a steady clock.
class FramePacer {
 public:
  static constexpr double kStepSeconds = 1.0 / 60.0;
  static constexpr double kLongestCatchUp = 0.25;
  // A step this close to due (a fraction of a step) runs now rather than a frame later, so the jitter
  // of a display's timing does not leave one frame without a step and give the next two.
  static constexpr double kEarlySteps = 0.2;

  // `maxFps` 0: no frame limit.
  FramePacer(double speed, int maxFps);

  // The steps that a frame starting at `now` runs; the first frame runs one at once.
  int64_t StepsAt(double now);
  // Time stood still until `now` (the player was away): that time owes no steps.
  void Hold(double now);
  int64_t mostSteps() const { return mostSteps_; }

 private:
  double stepsPerSecond_;
  int64_t mostSteps_;
  double owed_ = 0;  // steps owed and not yet run; below zero (by kEarlySteps at most) when run early
  double last_ = 0;
  bool started_ = false;
};

// The deadlines of frames at a steady rate: each frame is due a period after the previous one was
// due, so sleeps that wake a little late do not add up; a loop that fell a period behind starts
// afresh rather than rushing to catch up.
class FrameLimiter {
 public:
  explicit FrameLimiter(double framesPerSecond);
  // When the frame after the one that ended at `now` is due.
  double Next(double now);

 private:
  double period_;
  double due_ = 0;
  bool started_ = false;
};

// Whether presenting waits for the display: drawn frames that come far faster than its refresh rate
// say that vertical sync, though asked for, is not in effect (a driver or compositor ignores it).
class VSyncWatch {
 public:
  static constexpr int kFrames = 30;       // judged over this many drawn frames at a time
  static constexpr double kTooFast = 0.7;  // of the refresh period: faster than vertical sync allows
  explicit VSyncWatch(double refreshRate);
  // A frame was presented at `now`. False from the moment vertical sync is seen not to hold.
  bool Presented(double now);

 private:
  double period_;
  double since_ = 0;  // when the frames being judged began
  int frames_ = -1;   // presented since then; -1 before the first
  bool holds_ = true;
};

}  // namespace engine
