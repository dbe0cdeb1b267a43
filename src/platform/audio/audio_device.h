#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A sound in memory: mono 16-bit samples.
struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  std::vector<int16_t> samples;

  float Length() const {
    return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f;
  }
};
using ClipHandle = std::shared_ptr<const AudioClip>;

// Plays clips on voices (one mixer channel each). Implemented by the desktop mixer and by a silent,
// simulated device that keeps time, so headless runs and tests see the same is-playing answers.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  virtual int OpenVoice() = 0;  // a new voice id, >= 0
  virtual void CloseVoice(int voice) = 0;
  virtual void Play(int voice, const ClipHandle& clip, float volume, bool loop) = 0;
  virtual void Stop(int voice) = 0;
  virtual void SetVolume(int voice, float volume) = 0;  // 0 to 1
  virtual bool IsPlaying(int voice) const = 0;
  // Called once per frame with the real frame duration; simulated devices advance their clocks.
  virtual void Advance(float seconds) { (void)seconds; }
  // The app is away: every sound holds its place and goes on when it comes back.
  virtual void SetPaused(bool paused) { (void)paused; }
};

}  // namespace engine
