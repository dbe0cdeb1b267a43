/*
 * Interpolates between two integers on a tween and writes the rounded result into the label.
 */
#include "platform/ui/text_counter.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/text_format.h"

namespace engine {

Tween& TweenCounter(Text& label, int from, int to, float duration, bool groupThousands) {
  Text* target = &label;
  return label.engine().tweens.Create(
      &label.gameObject(), target, duration, [target, from, to, groupThousands](float t) {
        // In double, as a float is exact for whole numbers only up to 16,777,216. From 0 to 5, t
        // 0.5 shows 3.
        const long long value = std::llround(static_cast<double>(from) +
                                             (static_cast<double>(to) - from) * static_cast<double>(t));
        target->text = groupThousands ? FormatThousands(value) : std::to_string(value);
      });
}

}  // namespace engine
