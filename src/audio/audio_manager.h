#pragma once

#include <cstdint>

#include "platform/core/component.h"

namespace md {

// Music and sounds. Not built yet: every call is silent until the audio work lands.
class AudioManager : public engine::Component {
 public:
  void PlayBackgroundAudio(int index, float volumeValue = 0.5f) {
    (void)index;
    (void)volumeValue;
  }
  void PlaySFX(uint8_t index, float volume = 1.0f) {
    (void)index;
    (void)volume;
  }
};

}  // namespace md
