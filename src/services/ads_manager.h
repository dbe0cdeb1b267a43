#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/services/ad_network.h"
#include "platform/services/analytics.h"
#include "services/reward_id.h"

namespace engine {
class Log;
}

namespace md {

// The deployment values of the ad account, kept in content/config/ads.json.
struct AdsSettings {
  std::string sdkKey;                                           // 86 letters, digits and underscores
  std::string bannerAdsId, interAdsId, rewardAdsId, openAdsId;  // 16 lowercase hexadecimal digits each
  std::string adPlatform;  // names the mediation platform in revenue reports

  // Missing or malformed values are logged (never the key itself) and left empty.
  static AdsSettings Load(const std::string& path, engine::Log& log);
};

// The game's only contact with the ad mediation service: the battle's banner, paced interstitials
// after fights, rewarded advertisements for four features, revenue reports and the consent flow.
class AdsManager : public engine::Component {
 public:
  std::string bannerAdsId;
  std::string interAdsId;
  std::string rewardAdsId;
  std::string openAdsId;  // no advertisement of this kind is ever asked for
  int rewardValue = 0;
  int retryAttempt = 0;
  bool isAllowShowAds = false;
  std::string sdkKey;
  std::string adPlatform;

  void Apply(const AdsSettings& settings);

  void Update() override;  // the interstitial pacing countdown

  void Init();
  void InitializeBannerAds();
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void ShowBanner();
  void DestroyBanner();
  void LoadInterstitial();
  void LoadRewardedAd();
  void ShowInterstitial();
  void ShowRewardedAd(uint8_t rewardValue);
  void OnReward(int rewardId);

  void OnInterstitialLoadedEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
  void OnInterstitialLoadFailedEvent(const std::string& adUnitId, const engine::AdError& errorInfo);
  void OnInterstitialAdFailedToDisplayEvent(const std::string& adUnitId, const engine::AdError& errorInfo,
                                            const engine::AdInfo& adInfo);
  void OnInterstitialHiddenEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
  void OnRewardedAdDisplayEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
  void OnRewardedAdLoadedEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
  void OnRewardedAdLoadFailedEvent(const std::string& adUnitId, const engine::AdError& errorInfo);
  void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const engine::AdError& errorInfo,
                                        const engine::AdInfo& adInfo);
  void OnRewardedAdHiddenEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);
  void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const engine::AdReward& reward,
                                       const engine::AdInfo& adInfo);
  void OnAdRevenuePaidEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);

  // `OnCompleted(failed, message)`: true with the error's name when the flow failed.
  void LoadAndShowCMPFlow(std::function<void(bool, const std::string&)> OnCompleted = {});
  bool IsGDPRRegion() const { return false; }

  // Seconds before the next load after `failures` failures in a row: 2, 4, 8 ... 64.
  static float RetryDelay(int failures);

 private:
  enum class Unit { Interstitial, Rewarded };
  engine::Routine RetryLoad(Unit unit, float seconds);
  void LoadFailed(Unit unit);

  // The screen that asked for the reward; a reward whose screen has gone pays nothing.
  engine::WeakObject rewardTarget_;
  bool rewardPending_ = false;
  std::vector<engine::AnalyticsParameter> revenueParameters_;
};

}  // namespace md
