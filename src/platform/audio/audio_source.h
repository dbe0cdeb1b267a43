#pragma once

#include "platform/audio/audio_device.h"
#include "platform/core/component.h"

namespace engine {

// Plays a clip on a voice of the engine's sound device. The voice opens in Awake and closes in
// OnDestroy; deactivating the object or disabling the component stops the sound.
// The engine's device must be set before sources are created (voices belong to one device).
class AudioSource : public Component {
 public:
  ClipHandle clip;
  float volume = 1;  // 0 to 1; use SetVolume to change a sound that is playing
  bool loop = false;
  bool playOnEnable = false;
  Voicing voicing;  // place and speed of the next Play

  // Starts `clip` from its beginning; nothing without a clip or while inactive or disabled.
  void Play();
  void Stop();
  bool isPlaying() const;
  void SetVolume(float value);
  float GetVolume() const { return Clamped(volume); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  static float Clamped(float value) { return value > 0 ? (value < 1 ? value : 1.0f) : 0.0f; }  // NaN: 0
  bool OpenVoice();

  int voice_ = -1;
  bool closed_ = false;
};

}  // namespace engine
