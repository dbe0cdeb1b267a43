#include "platform/services/local_services.h"

#include "platform/core/engine.h"

namespace engine {
namespace {

// Placeholder stand-ins until the local services land: nothing initialises, loads or fetches.
class IdleAdNetwork : public AdNetwork {
 public:
  void SetSdkKey(const std::string&) override {}
  void Initialize() override {}
  bool IsInitialized() const override { return false; }
  void CreateBanner(const std::string&, BannerPosition) override {}
  void SetBannerBackgroundColor(const std::string&, Color) override {}
  void SetBannerWidth(const std::string&, float) override {}
  void ShowBanner(const std::string&) override {}
  void HideBanner(const std::string&) override {}
  void LoadInterstitial(const std::string&) override {}
  bool IsInterstitialReady(const std::string&) const override { return false; }
  void ShowInterstitial(const std::string&) override {}
  void LoadRewardedAd(const std::string&) override {}
  bool IsRewardedAdReady(const std::string&) const override { return false; }
  void ShowRewardedAd(const std::string&) override {}
  bool IsShowingFullscreenAd() const override { return false; }
  void ShowConsentFlow(std::function<void(const std::optional<ConsentError>&)>) override {}
};

class IdleAnalytics : public AnalyticsClient {
 public:
  void LogEvent(const std::string&) override {}
  void LogEvent(const std::string&, const std::vector<AnalyticsParameter>&) override {}
};

class IdleRemoteConfig : public RemoteConfigClient {
 public:
  void FetchAsync(double, std::function<void(const ServiceTask&)>) override {}
  LastFetchStatus lastFetchStatus() const override { return LastFetchStatus::Pending; }
  void ActivateAsync(std::function<void(const ServiceTask&)>) override {}
  ConfigLong GetLong(std::string_view) const override { return {std::nullopt, "not fetched"}; }
};

}  // namespace

std::string_view ConsentErrorName(ConsentErrorCode code) {
  switch (code) {
    case ConsentErrorCode::IntegrationError:
      return "IntegrationError";
    case ConsentErrorCode::FormUnavailable:
      return "FormUnavailable";
    case ConsentErrorCode::FormNotRequired:
      return "FormNotRequired";
    case ConsentErrorCode::Unspecified:
      break;
  }
  return "Unspecified";
}

std::string_view LastFetchStatusName(LastFetchStatus status) {
  switch (status) {
    case LastFetchStatus::Success:
      return "Success";
    case LastFetchStatus::Failure:
      return "Failure";
    case LastFetchStatus::Pending:
      break;
  }
  return "Pending";
}

std::optional<AdBehaviour> ParseAdBehaviour(std::string_view name) {
  if (name == "normal") return AdBehaviour::Normal;
  if (name == "always") return AdBehaviour::Always;
  if (name == "never") return AdBehaviour::Never;
  if (name == "flaky") return AdBehaviour::Flaky;
  return std::nullopt;
}

std::string_view AdBehaviourName(AdBehaviour behaviour) {
  switch (behaviour) {
    case AdBehaviour::Always:
      return "always";
    case AdBehaviour::Never:
      return "never";
    case AdBehaviour::Flaky:
      return "flaky";
    case AdBehaviour::Normal:
      break;
  }
  return "normal";
}

std::unique_ptr<AdNetwork> MakeLocalAdNetwork(Engine&, const LocalServiceSettings&) {
  return std::make_unique<IdleAdNetwork>();
}

std::unique_ptr<AnalyticsClient> MakeAnalyticsFileSink(Engine&) {
  return std::make_unique<IdleAnalytics>();
}

std::unique_ptr<RemoteConfigClient> MakeFileRemoteConfig(Engine&, const LocalServiceSettings&) {
  return std::make_unique<IdleRemoteConfig>();
}

}  // namespace engine
