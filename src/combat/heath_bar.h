#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/ui/graphic.h"
#include "platform/ui/slider.h"

namespace md {

// A fighter's health in the HUD: the main bar jumps, the secondary bar follows slowly, so a lost
// chunk stays visible for a moment.
class HeathBar : public engine::Component {
 public:
  engine::Text* nameText = nullptr;
  engine::Text* healthText = nullptr;
  engine::Slider* MainBar = nullptr;
  engine::Slider* SecondaryBar = nullptr;

  void Init(const std::string& name, int heath);
  void UpdateHealth(int health);
};

}  // namespace md
