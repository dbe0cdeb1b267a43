/*
 * Draws the fate of an ad request: whether it fills, how long it takes, which network answers,
 * what it pays and which creative it shows. OddsFor turns a behaviour into shares and latencies,
 * and DrawLoad rolls against them, calling DrawRevenue for the price. No state is kept here
 * between calls; the sequence lives in the caller's Random.
 */
#include "platform/services/ad_odds.h"

#include <array>

#include "platform/services/ad_creatives.h"

namespace engine {
namespace {

constexpr std::array<const char*, 5> kNetworks = {"Pixel Plaza", "Nimbus Ads", "Orbit Media",
                                                  "Lumen Exchange", "Harbor Mobile"};

}  // namespace

AdOdds OddsFor(AdBehaviour behaviour) {
  switch (behaviour) {
    case AdBehaviour::Always:
      return {0.1, 1.0f, 0.2f, 0.2f, 0.0f, 0.0f};
    case AdBehaviour::Never:
      return {0.5, 0.0f, 0.3f, 1.0f, 0.0f, 0.0f};
    case AdBehaviour::Flaky:
      return {2.5, 0.5f, 1.0f, 5.0f, 0.4f, 0.2f};
    case AdBehaviour::Normal:
      // Normal shares the return below with any value outside the enum.
      break;
  }
  return {0.8, 0.9f, 0.5f, 2.0f, 0.0f, 0.02f};
}

std::string_view AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return "BANNER";
    case AdFormat::Interstitial:
      return "INTER";
    case AdFormat::Rewarded:
      break;
  }
  return "REWARDED";
}

double DrawRevenue(Random& random, AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return static_cast<double>(random.Range(0.0002f, 0.002f));
    case AdFormat::Interstitial:
      return static_cast<double>(random.Range(0.004f, 0.03f));
    case AdFormat::Rewarded:
      break;
  }
  return static_cast<double>(random.Range(0.008f, 0.05f));
}

AdLoadOutcome DrawLoad(Random& random, const AdOdds& odds, AdFormat format) {
  // Always the same number of draws, so one request's outcome never shifts the next one's.
  AdLoadOutcome outcome;
  const float fillDraw = random.Range(0.0f, 1.0f);
  const float kindDraw = random.Range(0.0f, 1.0f);
  outcome.latency = static_cast<double>(random.Range(odds.minLatency, odds.maxLatency));
  // Needs an integer Range that excludes its upper bound, as the result is used as an index
  // unchecked.
  outcome.networkName = kNetworks[static_cast<size_t>(random.Range(0, static_cast<int>(kNetworks.size())))];
  outcome.revenue = DrawRevenue(random, format);
  outcome.creative = random.Range(0, static_cast<int>(AdCreatives().size()));
  // A fill of 1 bypasses the draw, so even a draw of exactly 1 fills.
  outcome.filled = odds.fill >= 1 || fillDraw < odds.fill;
  if (!outcome.filled) {
    outcome.networkName.clear();
    outcome.revenue = 0;
    // With Flaky odds, a fill draw of 0.7 misses the 0.5 share; a kind draw of 0.3 is then under
    // 0.4 and gives a time-out, 0.6 gives no fill.
    outcome.error = kindDraw < odds.timeoutShare ? AdError{ad_error::kTimeout, "Request timed out"}
                                                 : AdError{ad_error::kNoFill, "No Fill"};
  }
  return outcome;
}

}  // namespace engine
