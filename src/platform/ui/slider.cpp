/*
 * Keeps a value within its bounds and mirrors its normalised form into the fill image, also at
 * each step of a tween.
 */
#include "platform/ui/slider.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace engine {

void Slider::SetValue(float value) {
  // std::clamp needs the lower bound first, so minValue may also be the larger one.
  value_ = std::clamp(value, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (Image* fill = fillImage.Get()) fill->fillAmount = normalizedValue();
}

float Slider::normalizedValue() const {
  return maxValue == minValue ? 0.0f : (value_ - minValue) / (maxValue - minValue);
}

Tween& Slider::TweenValue(float end, float duration) {
  const float from = value_;
  return engine().tweens.Create(&gameObject(), this, duration,
                                [this, from, end](float t) { SetValue(Lerp(from, end, t)); });
}

}  // namespace engine
