#pragma once

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"

namespace md {

class ResuftRewardPanel;

// The result screen: reveals the payout, offers a multiplier for a rewarded advertisement (reward 2)
// or the base coins, then leads on to the skin reward or the next fight.
class ResultPanel : public engine::Component {
 public:
  engine::GameObject* defeatBanner = nullptr;
  engine::GameObject* victoryBanner = nullptr;
  engine::GameObject* youearnObject = nullptr;
  engine::GameObject* rewardPanel = nullptr;
  engine::Text* claimX = nullptr;
  engine::Text* goldText = nullptr;
  engine::Text* youEarnCoin = nullptr;
  engine::Button* claimBtn = nullptr;
  engine::Button* skipBtn = nullptr;
  ResuftRewardPanel* resuftRewardPanel = nullptr;  // set by the scene

  void Awake() override;
  void Init(int value, bool isVictoryValue);
  engine::Routine ResuftSequential();
  // Called by the multiplier offer's animation with the multiplier it shows.
  void OnEventReward(int value);
  void OnClaim();
  void OnReward();
  void OnSkip();
  void OnShowUnlock();
  void AddCoin(int value);

 private:
  // Shows a part of the screen with a short grow; its labels wait for its pictures.
  void PopIn(engine::GameObject* object, float from = 0.6f);
  engine::Routine LabelsWithPictures(engine::GameObject* object);

  int coin = 0;
  int coinClaim = 0;
  bool isVictory = false;
  int coinBefore_ = 0;  // the player's coins before this fight's payout
  int credited_ = 0;    // the base payout the save holds already, until the first payout uses it
};

// Confirms a multiplied payout.
class ResuftRewardPanel : public engine::Component {
 public:
  engine::Text* dialog = nullptr;      // set by the scene
  engine::Button* claimBtn = nullptr;  // set by the scene

  void Awake() override;
  void OnInit(int coin);
  void OnClick();
};

}  // namespace md
