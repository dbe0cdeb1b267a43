#pragma once

#include <cstdint>

namespace md {

// What a rewarded advertisement pays for: the id that a feature passes to ShowRewardedAd.
namespace RewardId {
constexpr uint8_t BoardItem = 1;         // a level-0 item when coins are short
constexpr uint8_t ResultMultiplier = 2;  // the result screen's multiplied payout
constexpr uint8_t LevelRewardSkin = 3;   // the skin offered after a won fight
constexpr uint8_t CollectionSkin = 4;    // a beaten skin unlocked from the collection
}  // namespace RewardId

}  // namespace md
