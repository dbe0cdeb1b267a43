#pragma once

#include "platform/core/component.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"

namespace md {

// The result screen. Until its own work lands it is a minimal screen: the outcome, the coins, and
// a button that takes the coins and leads to the next fight (no multiplier offer, no skin offer yet).
class ResultPanel : public engine::Component {
 public:
  engine::Text* youEarnCoin = nullptr;
  engine::GameObject* victoryBanner = nullptr;
  engine::GameObject* defeatBanner = nullptr;
  engine::Button* skipBtn = nullptr;

  void Awake() override;
  void Init(int value, bool isVictory);
  void OnSkip();
  void AddCoin(int value);
  void OnReward() {}

 private:
  int coin = 0;
  bool isVictory = false;
};

}  // namespace md
