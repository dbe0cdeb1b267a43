#include "platform/core/clock.h"

#include <algorithm>

namespace engine {

void Clock::BeginFrame(double realSeconds) {
  // The first frame happens at time 0: nothing has elapsed before it is drawn.
  const double clamped =
      frameCount == 0 ? 0.0 : std::clamp(realSeconds, 0.0, static_cast<double>(kMaximumDeltaTime));
  unscaledDeltaTime = static_cast<float>(clamped);
  const double scale = paused ? 0.0 : static_cast<double>(timeScale);
  deltaTime = static_cast<float>(clamped * scale);
  unscaledTime += clamped;
  time += clamped * scale;
  ++frameCount;
}

}  // namespace engine
