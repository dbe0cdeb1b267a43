#include "platform/core/clock.h"

#include <algorithm>

namespace engine {

void Clock::BeginFrame(double realSeconds) {
  // The first frame happens at time 0: nothing has elapsed before it is drawn.
  const double clamped =
      frameCount == 0 ? 0.0 : std::clamp(realSeconds, 0.0, static_cast<double>(kMaximumDeltaTime));
  unscaledDeltaTime = static_cast<float>(clamped);
  deltaTime = static_cast<float>(clamped * static_cast<double>(timeScale));
  unscaledTime += clamped;
  time += clamped * static_cast<double>(timeScale);
  ++frameCount;
}

}  // namespace engine
