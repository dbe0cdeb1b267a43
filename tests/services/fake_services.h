/*
 * Stands in for the ad network, the analytics client and the remote configuration, so tests can
 * decide what the services answer and see what the game asked of them. The calls and events are
 * kept in plain public lists in the order they came, and the answers are public fields a test sets
 * beforehand. The engine takes ownership of a fake, so a test keeps a plain pointer that is good
 * only while the engine holds it.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/services/ad_network.h"
#include "platform/services/analytics.h"
#include "platform/services/remote_config.h"

namespace md::testing {

// An ad network the test drives by hand: it records the calls it gets and raises nothing by
// itself; readiness is set by the test.
class FakeAdNetwork : public engine::AdNetwork {
 public:
  std::vector<std::string> calls;
  bool interstitialReady = false;
  bool rewardedReady = false;
  float bannerWidth = 0;
  // Passed on by ShowConsentFlow as it stands at that moment; left empty, it means the flow
  // succeeded.
  std::optional<engine::ConsentError> consentError;

  // Compares whole strings, so counting "CreateBanner" does not include "CreateBanner bottom".
  int Count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls) n += c == call;
    return n;
  }

  void SetSdkKey(const std::string&) override { calls.push_back("SetSdkKey"); }
  void Initialize() override { calls.push_back("Initialize"); }
  // True from the start, even before a test raises the initialized signal, so the two can disagree
  // for a while.
  bool IsInitialized() const override { return true; }
  void CreateBanner(const std::string&, engine::BannerPosition position) override {
    calls.push_back(position == engine::BannerPosition::BottomCenter ? "CreateBanner bottom"
                                                                     : "CreateBanner");
  }
  void SetBannerBackgroundColor(const std::string&, engine::Color color) override {
    // Only the alpha decides: a colour with alpha 0 is recorded as clear whatever its other
    // channels hold.
    calls.push_back(color.a == 0 ? "SetBannerBackgroundColor clear" : "SetBannerBackgroundColor");
  }
  void SetBannerWidth(const std::string&, float width) override {
    bannerWidth = width;
    calls.push_back("SetBannerWidth");
  }
  void ShowBanner(const std::string&) override { calls.push_back("ShowBanner"); }
  void HideBanner(const std::string&) override { calls.push_back("HideBanner"); }
  void LoadInterstitial(const std::string&) override { calls.push_back("LoadInterstitial"); }
  bool IsInterstitialReady(const std::string&) const override { return interstitialReady; }
  void ShowInterstitial(const std::string&) override {
    // Showing uses up the interstitial, so a test must set the flag again for another.
    // ShowRewardedAd leaves its flag alone, which lets several rewarded requests follow one
    // another.
    interstitialReady = false;
    calls.push_back("ShowInterstitial");
  }
  void LoadRewardedAd(const std::string&) override { calls.push_back("LoadRewardedAd"); }
  bool IsRewardedAdReady(const std::string&) const override { return rewardedReady; }
  void ShowRewardedAd(const std::string&) override { calls.push_back("ShowRewardedAd"); }
  bool IsShowingFullscreenAd() const override { return false; }
  void ShowConsentFlow(std::function<void(const std::optional<engine::ConsentError>&)> done) override {
    calls.push_back("ShowConsentFlow");
    // Calls back at once, inside the request, so the result is known when the caller gets control
    // again.
    done(consentError);
  }

  // The player watched the advertisement to its end.
  void EarnReward() {
    // Raises only the reward signal and does not check that an ad was shown, so a test can send it
    // twice for one ad or after the screen that asked has closed.
    rewarded.receivedReward.Raise("unit", engine::AdReward{"reward", 1}, engine::AdInfo{});
  }
};

class FakeAnalytics : public engine::AnalyticsClient {
 public:
  struct Event {
    std::string name;
    std::vector<engine::AnalyticsParameter> parameters;
  };
  std::vector<Event> events;

  // Both overloads write to the same list, so events with and without parameters keep their common
  // order.
  void LogEvent(const std::string& name) override { events.push_back({name, {}}); }
  void LogEvent(const std::string& name, const std::vector<engine::AnalyticsParameter>& parameters) override {
    events.push_back({name, parameters});
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const Event& e : events) names.push_back(e.name);
    return names;
  }
};

// Remote configuration whose fetch ends when the test says so.
class FakeRemoteConfig : public engine::RemoteConfigClient {
 public:
  std::vector<double> fetchCacheAges;
  // Empty until FetchAsync has been called. A later fetch replaces the stored callback, while
  // fetchCacheAges keeps one entry for each fetch.
  std::function<void(const engine::ServiceTask&)> fetchDone;
  engine::LastFetchStatus status = engine::LastFetchStatus::Pending;
  std::vector<std::pair<std::string, engine::ConfigLong>> values;
  bool activated = false;

  void FetchAsync(double cacheAge, std::function<void(const engine::ServiceTask&)> done) override {
    fetchCacheAges.push_back(cacheAge);
    fetchDone = std::move(done);
  }
  engine::LastFetchStatus lastFetchStatus() const override { return status; }
  void ActivateAsync(std::function<void(const engine::ServiceTask&)> done) override {
    activated = true;
    // Activation completes at once with a default task; only the fetch waits for the test.
    done(engine::ServiceTask{});
  }
  engine::ConfigLong GetLong(std::string_view key) const override {
    // The first entry with the key wins. A missing key gives no value and an error text instead of
    // an exception, and an entry in the list may itself hold such an error.
    for (const auto& [name, value] : values)
      if (name == key) return value;
    return {std::nullopt, std::string(key) + ": no such key"};
  }
};

}  // namespace md::testing
