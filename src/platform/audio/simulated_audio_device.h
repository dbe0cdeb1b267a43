#pragma once

#include <string>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/mixer.h"

namespace engine {

// Silent: voices play for the length of their clip in simulated time. Like routines and tweens, a
// sound started at time t with length d ends in the first frame whose time reaches t + d.
// When recording, a clip's samples are made as it starts, and every Advance also mixes the voices as the
// desktop mixer would, into 16-bit stereo (a fixed number of samples per elapsed time, so the same frames
// give the same samples).
class SimulatedAudioDevice : public AudioDevice {
 public:
  int OpenVoice() override;
  void CloseVoice(int voice) override;
  using AudioDevice::Play;
  void Play(int voice, const ClipHandle& clip, float volume, bool loop, Voicing voicing) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  bool IsPlaying(int voice) const override;
  void Advance(float seconds) override;
  void SetPaused(bool paused) override { paused_ = paused; }
  bool paused() const { return paused_; }
  bool Heard() const override { return recording(); }

  float Volume(int voice) const;
  const ClipHandle& Clip(int voice) const;
  bool Looping(int voice) const;
  Voicing VoicingOf(int voice) const;
  int OpenVoiceCount() const;

  void StartRecording(int sampleRate = 44100);
  bool recording() const { return recordRate_ > 0; }
  int recordRate() const { return recordRate_; }
  const std::vector<int16_t>& recorded() const { return recorded_; }  // interleaved stereo
  bool WriteRecording(const std::string& path, std::string* error) const;

 private:
  struct Voice {
    bool open = false;
    ClipHandle clip;
    float volume = 1;
    bool loop = false;
    Voicing voicing;
    bool playing = false;
    double remaining = 0;
  };
  void MixFrame(double seconds);
  Voice* Find(int voice);
  const Voice* Find(int voice) const;
  std::vector<Voice> voices_;
  int recordRate_ = 0;
  double recordedSeconds_ = 0;
  std::vector<int16_t> recorded_;
  bool paused_ = false;
  std::vector<float> samples_;
  mix::Bus bus_;
};

}  // namespace engine
