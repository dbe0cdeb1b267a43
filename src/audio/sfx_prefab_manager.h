#pragma once

#include "platform/audio/audio_device.h"
#include "platform/core/component.h"

namespace engine {
class AudioSource;
}

namespace md {

// A one-shot sound object: plays one clip and removes itself once the clip has ended, so the sound
// outlives whatever started it.
class SFXPrefabManager : public engine::Component {
 public:
  bool isActive = false;

  void Init(engine::ClipHandle audioClip, float value, engine::Voicing voicing = {});
  // Still sounding `clip`.
  bool Plays(const engine::ClipHandle& clip) const;
  // Stops at once (with the mixer's short fade); the copy then removes itself.
  void Silence();

  void Awake() override;
  void Update() override;

 private:
  engine::AudioSource* audioSource = nullptr;
};

}  // namespace md
