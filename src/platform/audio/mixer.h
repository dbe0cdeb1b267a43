#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/clip_blocks.h"

namespace engine {

// The mix bus shared by the simulated device's recording and the desktop mixer, so a recorded run
// sounds as the window would.
namespace mix {

constexpr float kBusGain =
    1.2f;  // loud enough for a game heard at a normal volume; the limiter catches the piles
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
  double position = 0;  // in clip frames
  Voicing voicing;
  size_t waited = 0;  // output frames spent waiting for the clip's samples to be made
  float gain = 0;     // what is applied now
  float target = 0;   // what SetVolume asked for
  bool loop = false;
  bool active = false;  // stays on through a fade-out after Stop
  bool stopping = false;
  // A clip made in blocks: the ones this voice reads now (at most two: a frame and the next).
  ClipBlocks::Block block, spare;
  size_t blockIndex = 0, spareIndex = 0;
};

// Adds the voice into interleaved stereo with its gain ramp, its pan and the bus gain. A clip whose
// samples are not made yet holds the voice at its start: a looping one (music) as long as it takes,
// any other for kMaxWaitSeconds, after which it is dropped, as a hit heard late sounds wrong.
// `wait`: a clip made in blocks has each made on the spot (a recording) instead of holding.
void AddVoice(Voice& voice, float* stereo, size_t frames, int sampleRate, bool wait = false);
constexpr double kMaxWaitSeconds = 0.1;

// The voices of a device and their mix. A new sound on a busy voice, or a stop, lets the old sound
// fade out over one ramp on a tail of its own instead of cutting it, which would click. Not
// thread-safe: a device that mixes on another thread locks around every call.
class Bus {
 public:
  explicit Bus(int sampleRate = 44100);

  void Play(size_t voice, const ClipHandle& clip, float volume, bool loop, Voicing voicing = {});
  void Stop(size_t voice);
  void SetVolume(size_t voice, float volume);
  // Still heard and not stopped.
  bool Sounding(size_t voice) const;
  // Clears `frames` pairs of interleaved stereo and mixes every voice into them, limited.
  void Mix(float* stereo, size_t frames);
  // Held: the mix fades out over one ramp and then stands still, every sound keeping its place,
  // until released (fading back in).
  void SetHeld(bool held) { held_ = held; }
  bool held() const { return held_; }
  // Moves every voice on by `frames` without mixing (a device with no output yet keeps time).
  void KeepTime(size_t frames);
  // Lets go of the clips of voices that have ended, so that no clip is freed while mixing.
  void ReleaseFinished();
  int sampleRate() const { return sampleRate_; }
  void SetSampleRate(int sampleRate);
  // A recording: every block of a clip made in blocks is made where it is first read.
  void SetWaitForBlocks(bool wait) { waitForBlocks_ = wait; }

 private:
  Voice* At(size_t voice);
  int sampleRate_;
  std::vector<Voice> voices_;
  std::vector<Voice> tails_;
  Limiter limiter_;
  bool held_ = false;
  bool waitForBlocks_ = false;
  float master_ = 1;
};

int16_t ToPcm(float value);

// A 16-bit PCM WAV; false with the reason in `error`.
bool WriteWav(const std::string& path, int sampleRate, int channels, const std::vector<int16_t>& samples,
              std::string* error);

}  // namespace mix
}  // namespace engine
