#pragma once

#include "platform/core/component.h"

namespace md {

// The guided first battle arrives with the tutorial work; until then it shows nothing.
class TutorialManager : public engine::Component {
 public:
  void Active() {}
  void SetActiveAll(bool state) { (void)state; }
};

}  // namespace md
