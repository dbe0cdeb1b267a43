#pragma once

#include "platform/core/component.h"

namespace md {

// Advertisements. Not built yet: Init does nothing until the ads work lands.
class AdsManager : public engine::Component {
 public:
  void Init() {}
};

}  // namespace md
