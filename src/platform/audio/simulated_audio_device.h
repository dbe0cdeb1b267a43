#pragma once

#include <vector>

#include "platform/audio/audio_device.h"

namespace engine {

// Silent: voices play for the length of their clip in simulated time. Like routines and tweens, a
// sound started at time t with length d ends in the first frame whose time reaches t + d.
class SimulatedAudioDevice : public AudioDevice {
 public:
  int OpenVoice() override;
  void CloseVoice(int voice) override;
  void Play(int voice, const ClipHandle& clip, float volume, bool loop) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  bool IsPlaying(int voice) const override;
  void Advance(float seconds) override;

  float Volume(int voice) const;
  const ClipHandle& Clip(int voice) const;
  bool Looping(int voice) const;
  int OpenVoiceCount() const;

 private:
  struct Voice {
    bool open = false;
    ClipHandle clip;
    float volume = 1;
    bool loop = false;
    bool playing = false;
    double remaining = 0;
  };
  Voice* Find(int voice);
  const Voice* Find(int voice) const;
  std::vector<Voice> voices_;
};

}  // namespace engine
