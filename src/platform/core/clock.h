#pragma once

#include <cstdint>

namespace engine {

// Frame time. Game time (`time`, `deltaTime`) runs at `timeScale`; unscaled time does not.
class Clock {
 public:
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

  // Starts a new frame that took `realSeconds` of wall time (clamped). The first frame is at time 0.
  void BeginFrame(double realSeconds);

  double time = 0;          // game seconds since boot, at this frame
  double unscaledTime = 0;  // real seconds since boot, at this frame
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  // Game time stands still, as when the app is covered (a full-screen advertisement); unscaled
  // time goes on.
  bool paused = false;
  int64_t frameCount = 0;

  // What the game asks of presentation. A window keeps the display's own timing where there is one
  // and paces game time by the clock either way (see FramePacer), so these change nothing of the game.
  int targetFrameRate = 60;
  int vSyncCount = 1;
};

}  // namespace engine
