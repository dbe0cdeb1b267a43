#include "platform/core/clock.h"

#include <algorithm>

namespace engine {

void Clock::BeginFrame(double realSeconds) {
  const double clamped = std::clamp(realSeconds, 0.0, static_cast<double>(kMaximumDeltaTime));
  unscaledDeltaTime = static_cast<float>(clamped);
  deltaTime = static_cast<float>(clamped * static_cast<double>(timeScale));
  unscaledTime += clamped;
  time += clamped * static_cast<double>(timeScale);
  ++frameCount;
}

}  // namespace engine
