#pragma once

#include "platform/core/component.h"

namespace engine {
class AudioSource;
}

namespace md {

// Gives an effect its own sound each time it is shown, if the player wants sound effects.
class PlayAudioController : public engine::Component {
 public:
  void PlayAudio();

  void Awake() override;
  void OnEnable() override;

 private:
  engine::AudioSource* audioSource = nullptr;
};

}  // namespace md
