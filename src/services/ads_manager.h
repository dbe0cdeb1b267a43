#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "services/reward_id.h"

namespace md {

// Advertisements. Not built yet: every call does nothing until the ads work lands.
class AdsManager : public engine::Component {
 public:
  void Init() {}
  void ShowBanner() {}
  void DestroyBanner() {}
  void ShowInterstitial() {}
  void ShowRewardedAd(uint8_t rewardValue) { (void)rewardValue; }
};

}  // namespace md
