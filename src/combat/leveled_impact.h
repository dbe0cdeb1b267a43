#pragma once

#include "platform/core/component.h"

namespace md {

// An impact copy whose look follows the level of the hit it shows (its size, colours and, at high
// levels, a second layer). A copy never told keeps the look it was built with.
class LeveledImpact : public engine::Component {
 public:
  virtual void ShowLevel(int level) = 0;
};

}  // namespace md
