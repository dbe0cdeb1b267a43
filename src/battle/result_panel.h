#pragma once

#include "platform/core/component.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"

namespace md {

// The result screen. Until its own work lands it is a minimal screen: the outcome, the coins and
// one button that leads to the next fight.
class ResultPanel : public engine::Component {
 public:
  engine::Text* youEarnCoin = nullptr;
  engine::GameObject* victoryBanner = nullptr;
  engine::GameObject* defeatBanner = nullptr;
  engine::Button* skipBtn = nullptr;

  void Awake() override;
  void Init(int value, bool isVictory);
  void OnSkip();
};

}  // namespace md
