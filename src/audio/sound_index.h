#pragma once

#include <cstdint>

namespace md::sound {

// Interface sounds (AudioManager::PlaySFX): one clip each, shared by every control of the use.
enum Sfx : uint8_t {
  kClick = 0,     // buttons, closing screens and popups
  kReward = 1,    // a reward paid, the start of a battle, the free tutorial skin
  kKnockout = 2,  // a fighter knocked out
  kMerge = 3,     // a merge on the board; the settings switches
};

// Jingles (AudioManager::PlayInter), which can be faded out.
enum Jingle : uint8_t {
  kLevelRewardPanel = 0,  // the level reward skin panel shown
  kCharge = 1,            // a fighter starts to charge
};

// The one music track (AudioManager::PlayBackgroundAudio).
constexpr int kMusicTrack = 0;

}  // namespace md::sound
