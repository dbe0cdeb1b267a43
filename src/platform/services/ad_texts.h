#pragma once

#include <string>
#include <string_view>

namespace engine {

// The network's own words on its overlay. Like an advertising SDK, it ships them in the languages
// it knows and shows the app's ("zh", "en"); any other gets English.
struct AdTexts {
  const char* skip;
  const char* close;
  const char* skipWarning;  // the skip of a rewarded one costs its reward
  const char* rewardEarned;
  const char* rewardInBefore;  // around the seconds left of a rewarded one
  const char* rewardInAfter;

  std::string RewardIn(int seconds) const;
};

const AdTexts& AdTextsFor(std::string_view language);

}  // namespace engine
