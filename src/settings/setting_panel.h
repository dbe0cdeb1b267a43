#pragma once

#include "platform/core/component.h"

namespace md {

// The settings panel arrives with the settings work; until then opening it does nothing.
class SettingPanel : public engine::Component {
 public:
  void Init() {}
};

}  // namespace md
