#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/ad_network.h"
#include "platform/services/analytics.h"
#include "platform/services/remote_config.h"

namespace engine {

class Engine;

// How the local ad network behaves, for players and tests.
enum class AdBehaviour {
  Normal,  // fills most requests after a short load; rare failures
  Always,  // every request fills quickly; nothing fails
  Never,   // every load fails (no fill)
  Flaky,   // slow loads, many failures of every kind
};
std::optional<AdBehaviour> ParseAdBehaviour(std::string_view name);
std::string_view AdBehaviourName(AdBehaviour behaviour);

// Objects of the local ad network's overlay that scripts and tests look for.
inline constexpr std::string_view kAdOverlayName = "adOverlay";
inline constexpr std::string_view kAdCountdownName = "adCountdown";
inline constexpr std::string_view kAdCloseButtonName = "adCloseButton";
inline constexpr std::string_view kAdSkipButtonName = "adSkipButton";
// A rewarded ad's skip warns first; this button, in its place, then closes the ad.
inline constexpr std::string_view kAdSkipConfirmName = "adSkipConfirm";
inline constexpr std::string_view kAdSkipWarningName = "adSkipWarning";
inline constexpr std::string_view kAdBannerName = "adBanner";
inline constexpr std::string_view kAdConsentDialogName = "adConsentDialog";
inline constexpr std::string_view kAdConsentAcceptName = "adConsentAccept";
inline constexpr std::string_view kAdConsentDeclineName = "adConsentDecline";
// Above every scene's canvas.
inline constexpr int kAdOverlaySortingOrder = 1000;

struct LocalServiceSettings {
  AdBehaviour ads = AdBehaviour::Normal;
  // Nobody watches a headless run: its full-screen advertisements play out and close themselves
  // (with the reward) unless something taps their close button first.
  bool adsCloseThemselves = false;
  std::string remoteConfigFile;  // empty: remote_config.json in the data folder
};

// Stand-ins for the outside services that behave like the real ones (see docs/architecture.md).
std::unique_ptr<AdNetwork> MakeLocalAdNetwork(Engine& engine, const LocalServiceSettings& settings);
// One JSON line per event appended to analytics.jsonl in the data folder.
std::unique_ptr<AnalyticsClient> MakeAnalyticsFileSink(Engine& engine);
// Values read from a JSON file after a short delay.
std::unique_ptr<RemoteConfigClient> MakeFileRemoteConfig(Engine& engine,
                                                         const LocalServiceSettings& settings);

}  // namespace engine
