#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/graphic.h"

namespace engine {

class Tween;

// A horizontal bar between minValue and maxValue; its fill image shows the normalised value.
class Slider : public Component {
 public:
  float minValue = 0;
  float maxValue = 1;
  Weak<Image> fillImage;

  float value() const { return value_; }
  void SetValue(float value);
  float normalizedValue() const;

  // Animates the value from where it is to `end`.
  Tween& TweenValue(float end, float duration);

 private:
  float value_ = 0;
};

}  // namespace engine
