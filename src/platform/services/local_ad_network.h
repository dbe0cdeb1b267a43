#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/engine.h"
#include "platform/services/ad_network.h"
#include "platform/services/ad_odds.h"
#include "platform/services/ad_overlay.h"
#include "platform/services/local_services.h"

namespace engine {

// A mediation service that runs inside the game: simulated latency, fill and failures drawn from
// its own generator, and advertisements drawn on an overlay canvas.
class LocalAdNetwork : public AdNetwork {
 public:
  // As real ones last: a rewarded video pays at its end; an interstitial can be closed after a
  // few seconds and otherwise plays to its end.
  static constexpr float kShortestRewardedSeconds = 15, kLongestRewardedSeconds = 30;
  static constexpr float kShortestInterstitialSeconds = 5, kLongestInterstitialSeconds = 15;
  static constexpr double kInterstitialCloseAfter = 5;
  static constexpr double kBannerRefreshSeconds = 30;
  static constexpr double kConsentAutoAcceptSeconds = 1;
  static constexpr float kScreenPoints = 360;  // a phone's width in density-independent points
  static constexpr float kBannerHeightPoints = 50;

  LocalAdNetwork(Engine& engine, const LocalServiceSettings& settings);
  LocalAdNetwork(const LocalAdNetwork&) = delete;
  LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;
  ~LocalAdNetwork() override;

  void SetSdkKey(const std::string& key) override;
  void Initialize() override;
  bool IsInitialized() const override { return initialized_; }

  void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
  void SetBannerBackgroundColor(const std::string& adUnitId, Color color) override;
  void SetBannerWidth(const std::string& adUnitId, float width) override;
  void ShowBanner(const std::string& adUnitId) override;
  void HideBanner(const std::string& adUnitId) override;

  void LoadInterstitial(const std::string& adUnitId) override { Load(AdFormat::Interstitial, adUnitId); }
  bool IsInterstitialReady(const std::string& adUnitId) const override {
    return IsReady(AdFormat::Interstitial, adUnitId);
  }
  void ShowInterstitial(const std::string& adUnitId) override { Show(AdFormat::Interstitial, adUnitId); }

  void LoadRewardedAd(const std::string& adUnitId) override { Load(AdFormat::Rewarded, adUnitId); }
  bool IsRewardedAdReady(const std::string& adUnitId) const override {
    return IsReady(AdFormat::Rewarded, adUnitId);
  }
  void ShowRewardedAd(const std::string& adUnitId) override { Show(AdFormat::Rewarded, adUnitId); }

  bool IsShowingFullscreenAd() const override { return showing_.has_value() || consentShowing_; }
  void ShowConsentFlow(std::function<void(const std::optional<ConsentError>&)> done) override;
  void SetLanguage(const std::string& language) override;

 private:
  // A notice's callback holds the network and its unit's entry (map nodes stay put) and nothing
  // else, small enough to live inside the callback: the texts it reports are kept in the entry.
  struct Unit {
    enum class State { Empty, Loading, Ready } state = State::Empty;
    AdFormat format = AdFormat::Interstitial;
    AdInfo info;
    int creative = 0;
    AdLoadOutcome outcome;  // of the load under way
    AdInfo notice;          // what the last notice reported, kept while its handlers run
    AdError failure;
  };
  struct Banner {
    BannerPosition position = BannerPosition::BottomCenter;
    Color background = Color::White();
    float widthPoints = kScreenPoints;
    bool shown = false;
    bool loading = false;
    bool failureLogged = false;
    std::optional<int> creative;  // the loaded creative
    AdInfo info;                  // of the loaded creative
    bool paid = false;            // the loaded creative has made its impression
    double shownSeconds = 0;      // since the creative appeared or the last attempt
    AdLoadOutcome outcome;        // of the load under way
    AdInfo notice;                // what the last load notice reported, kept while its handlers run
    AdError failure;
    // The impression's report, posted to the next frame. A new creative, and so a new report, only
    // comes from a load, and the loads answer after the plain posts of a frame: one slot suffices.
    AdInfo revenueNotice;
  };
  struct Showing {
    AdFormat format;
    AdInfo info;
    double seconds = 0;  // of the countdown: until the close button (and a rewarded one's reward)
    double length = 0;   // the whole advertisement; one that closes itself closes at its end
    double elapsed = 0;
    int64_t shownFrame = 0;
    int shownLeft = 0;  // the whole seconds the countdown shows: its text changes only with them
    bool finished = false;
  };

  // Every notice reaches handlers through the main-thread queue; none outlives this network.
  void Post(std::function<void()> notice);
  void PostAfter(double seconds, std::function<void()> notice);
  // The log line assembled in one reused buffer.
  const std::string& Line(std::initializer_list<std::string_view> parts);

  AdUnitEvents& EventsOf(AdFormat format);
  std::map<std::string, Unit>& UnitsOf(AdFormat format) {
    return format == AdFormat::Interstitial ? interstitials_ : rewardeds_;
  }
  AdInfo InfoOf(AdFormat format, const std::string& adUnitId) const;
  void Load(AdFormat format, const std::string& adUnitId);
  bool IsReady(AdFormat format, const std::string& adUnitId) const;
  void Show(AdFormat format, const std::string& adUnitId);
  void FailDisplay(AdFormat format, const AdInfo& info, AdError error);
  void Close();
  void Tick(float seconds);
  void FinishCountdown();
  std::string CountdownText() const;
  int SecondsLeft() const;  // of the countdown showing
  // Writes the countdown's text when the number it shows changed (or `always`).
  void RefreshCountdown(bool always);

  using BannerEntry = std::pair<const std::string, Banner>;
  BannerEntry* FindBanner(const std::string& adUnitId, const char* call);
  void LoadBanner(BannerEntry& entry);
  void DrawBanner(BannerEntry& entry);
  void FinishConsent(bool accepted);

  Engine& engine_;
  LocalServiceSettings settings_;
  AdOdds odds_;
  Random random_;
  bool initializing_ = false, initialized_ = false;
  std::map<std::string, Unit> interstitials_, rewardeds_;
  std::map<std::string, Banner> banners_;
  std::optional<Showing> showing_;
  bool consentShowing_ = false;
  std::function<void(const std::optional<ConsentError>&)> consentDone_;
  double consentSeconds_ = 0;
  static constexpr size_t kLineRoom = 256;  // a log line's bytes: lines of a fight frame are built in place
  std::string line_;
  AdOverlay overlay_;  // last: its objects go before the state they call into
};

}  // namespace engine
