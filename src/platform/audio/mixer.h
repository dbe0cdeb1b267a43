#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"

namespace engine {

// The mix bus shared by the simulated device's recording and the desktop mixer, so a recorded run
// sounds as the window would.
namespace mix {

constexpr float kBusGain = 0.7f;     // fixed headroom: a few full clips sum without reaching the limiter
constexpr float kThreshold = 0.85f;  // the limiter keeps every sample below this
constexpr int kRampSamples = 256;    // about 6 ms at 44.1 kHz: volume changes without zipper noise

// Moves `current` toward `target` by at most 1 / kRampSamples per sample.
inline float RampStep(float current, float target) {
  constexpr float kStep = 1.0f / kRampSamples;
  if (current < target) return current + kStep < target ? current + kStep : target;
  return current - kStep > target ? current - kStep : target;
}

// A peak limiter: instant attack (no sample goes over the threshold), smooth release, so a pile
// of impacts turns down instead of clipping.
class Limiter {
 public:
  explicit Limiter(int sampleRate = 44100);
  // Interleaved stereo, in place; `frames` pairs.
  void Process(float* stereo, size_t frames);
  float gain() const { return gain_; }

 private:
  float release_;
  float gain_ = 1;
};

// One clip on a voice, mixed from a fractional position (the clip's rate may differ from the bus).
struct Voice {
  ClipHandle clip;
  double position = 0;  // in clip samples
  float gain = 0;       // what is applied now
  float target = 0;     // what SetVolume asked for
  bool loop = false;
  bool active = false;  // stays on through a fade-out after Stop
  bool stopping = false;
};

// Adds the voice into interleaved stereo (both sides alike) with its gain ramp and the bus gain.
void AddVoice(Voice& voice, float* stereo, size_t frames, int sampleRate);

int16_t ToPcm(float value);

// A 16-bit PCM WAV; false with the reason in `error`.
bool WriteWav(const std::string& path, int sampleRate, int channels, const std::vector<int16_t>& samples,
              std::string* error);

}  // namespace mix
}  // namespace engine
