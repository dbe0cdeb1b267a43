#pragma once

#include "platform/core/tween.h"
#include "platform/ui/graphic.h"

namespace engine {

// Counts a label's number from `from` to `to`, digits grouped by thousands when asked ("10,000").
Tween& TweenCounter(Text& label, int from, int to, float duration, bool groupThousands = true);

}  // namespace engine
