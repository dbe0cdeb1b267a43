#pragma once

#include "platform/core/component.h"

namespace md {

// Advertisements. Not built yet: every call does nothing until the ads work lands.
class AdsManager : public engine::Component {
 public:
  void Init() {}
  void ShowBanner() {}
  void DestroyBanner() {}
  void ShowInterstitial() {}
  void ShowRewardedAd(int rewardId) { (void)rewardId; }
};

}  // namespace md
