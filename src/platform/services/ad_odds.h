#pragma once

#include <string>

#include "platform/core/random.h"
#include "platform/services/ad_network.h"
#include "platform/services/local_services.h"

namespace engine {

// Error codes of the local network, in the ranges mediation SDKs commonly use.
namespace ad_error {
constexpr int kNoFill = 204;
constexpr int kTimeout = -1001;
constexpr int kNotInitialised = -5603;
constexpr int kNotReady = -24;
constexpr int kAlreadyShowing = -23;
constexpr int kDisplayFailed = -4205;
}  // namespace ad_error

// The numbers behind one behaviour of the local network.
struct AdOdds {
  double initSeconds;
  float fill;  // share of requests that fill
  float minLatency, maxLatency;
  float timeoutShare;    // of the failures, the share that are time-outs rather than no fill
  float displayFailure;  // share of shows that fail
};
AdOdds OddsFor(AdBehaviour behaviour);

enum class AdFormat { Banner, Interstitial, Rewarded };
std::string_view AdFormatName(AdFormat format);  // "BANNER", "INTER", "REWARDED"

// What one request will bring, drawn when it is made.
struct AdLoadOutcome {
  bool filled = false;
  double latency = 0;
  AdError error;
  std::string networkName;
  double revenue = 0;
  int creative = 0;  // index into AdCreatives()
};
AdLoadOutcome DrawLoad(Random& random, const AdOdds& odds, AdFormat format);
// Revenue of one impression of that format, in US dollars.
double DrawRevenue(Random& random, AdFormat format);

}  // namespace engine
