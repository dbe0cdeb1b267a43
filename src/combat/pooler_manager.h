#pragma once

#include "platform/core/component.h"

namespace md {

// Pool of reused effect copies. Not built yet: Init fills nothing until the effect pool lands.
class PoolerManager : public engine::Component {
 public:
  void Init() {}
};

}  // namespace md
