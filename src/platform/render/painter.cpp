/*
 * Builds circles, ellipses and glows out of convex polygons, for painters that have no round fill
 * of their own.
 */
#include "platform/render/painter.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Painter::FillRound(Vector2 centre, Vector2 axisX, Vector2 axisY, RoundFill fill, Color color) {
  const float radius = std::max(axisX.Length(), axisY.Length());
  if (radius <= 0 || color.a <= 0) return;
  const auto ring = [&](float scale, Color c) {
    // A radius of 50 pixels gives 30 corners; the limits apply below 20 and above 80 pixels.
    const int steps = std::clamp(static_cast<int>(radius * scale * 0.6f), 12, 48);
    scratch_.clear();
    for (int i = 0; i < steps; ++i) {
      const float angle = 2 * kPi * static_cast<float>(i) / static_cast<float>(steps);
      scratch_.push_back(centre + (axisX * std::cos(angle) + axisY * std::sin(angle)) * scale);
    }
    FillPolygon(scratch_, c);
  };
  if (fill == RoundFill::Solid) {
    ring(1, color);
    return;
  }
  constexpr int kLayers = 12;
  // Twelve layers of this opacity leave (1 - layer)^12 = 1 - alpha uncovered in the middle: alpha
  // 0.75 needs about 0.11 each. At a full 1 every ring would be opaque and the fade would vanish,
  // hence the 0.999.
  const float layer = 1 - std::pow(1 - std::clamp(color.a, 0.0f, 0.999f), 1.0f / kLayers);
  for (int k = 0; k < kLayers; ++k)
    ring(1 - static_cast<float>(k) / kLayers, {color.r, color.g, color.b, layer});
}

}  // namespace engine
