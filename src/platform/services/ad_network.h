#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/services/service_event.h"

namespace engine {

// What the mediation service reports about one advertisement.
struct AdInfo {
  std::string adUnitIdentifier;
  std::string format;       // "BANNER", "INTER" or "REWARDED"
  std::string networkName;  // the network that filled the request
  std::string placement;
  double revenue = 0;  // US dollars earned by this impression
};

struct AdError {
  int code = 0;
  std::string message;
};

struct AdReward {
  std::string label;
  int amount = 0;
};

enum class BannerPosition { TopCenter, BottomCenter };

enum class ConsentErrorCode { Unspecified, IntegrationError, FormUnavailable, FormNotRequired };
std::string_view ConsentErrorName(ConsentErrorCode code);
struct ConsentError {
  ConsentErrorCode code = ConsentErrorCode::Unspecified;
  std::string message;
};

// The notices of one ad format. The reward notice is raised for rewarded advertisements only.
struct AdUnitEvents {
  ServiceEvent<std::string, AdInfo> loaded;
  ServiceEvent<std::string, AdError> loadFailed;
  ServiceEvent<std::string, AdInfo> displayed;
  ServiceEvent<std::string, AdError, AdInfo> displayFailed;
  ServiceEvent<std::string, AdInfo> hidden;  // the player closed it
  ServiceEvent<std::string, AdInfo> revenuePaid;
  ServiceEvent<std::string, AdReward, AdInfo> receivedReward;
};

// The ad mediation service. Every notice reaches its handlers on the main thread at the start of a
// later frame (through the engine's main-thread queue), never inside the call that caused it.
class AdNetwork {
 public:
  virtual ~AdNetwork() = default;

  ServiceEvent<> initialized;
  AdUnitEvents banner, interstitial, rewarded;

  virtual void SetSdkKey(const std::string& key) = 0;
  // Starts the service; `initialized` follows once it is ready. Before that nothing loads.
  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;

  // Banners: created hidden; `width` is in density-independent points (a phone is 360 wide).
  virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
  virtual void SetBannerBackgroundColor(const std::string& adUnitId, Color color) = 0;
  virtual void SetBannerWidth(const std::string& adUnitId, float width) = 0;
  virtual void ShowBanner(const std::string& adUnitId) = 0;
  virtual void HideBanner(const std::string& adUnitId) = 0;

  virtual void LoadInterstitial(const std::string& adUnitId) = 0;
  virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
  virtual void ShowInterstitial(const std::string& adUnitId) = 0;

  virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
  virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
  virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

  // True while a full-screen advertisement (or the consent dialog) covers the game.
  virtual bool IsShowingFullscreenAd() const = 0;

  // Consent management: shows the consent dialog to an existing user; `done` receives the error
  // when the flow failed, nothing when it was shown.
  virtual void ShowConsentFlow(std::function<void(const std::optional<ConsentError>&)> done) = 0;

  // The language the app shows ("zh", "en"): the network's own words follow it from the next
  // advertisement on, as SDKs take the app's locale.
  virtual void SetLanguage(const std::string& language) { (void)language; }
};

}  // namespace engine
