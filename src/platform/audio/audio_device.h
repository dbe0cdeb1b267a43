#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/later_samples.h"

namespace engine {

class ClipBlocks;

// A sound in memory: 16-bit samples, mono or interleaved stereo. Either made whole (`samples`), or
// known by its length and made when first needed (`later`: see ClipLibrary). A long one also has
// `blocks`, which the mixer reads instead, so that it is never held whole while it plays.
struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;
  std::vector<int16_t> samples;
  std::shared_ptr<LaterSamples> later;
  std::shared_ptr<ClipBlocks> blocks;

  size_t Frames() const;
  float Length() const {
    return sampleRate > 0 ? static_cast<float>(Frames()) / static_cast<float>(sampleRate) : 0.0f;
  }
  // The samples if they are made; null while they are not (never waits).
  const std::vector<int16_t>* Ready() const { return later ? later->Ready() : &samples; }
  // The samples, made now on this thread if they are not yet.
  const std::vector<int16_t>& Samples() const { return later ? later->Wait() : samples; }
  // Asks for the samples (or the first blocks) to be made on a worker, if they are made later;
  // returns at once.
  void Prepare() const;
  // Whether a voice can start: the samples, or the first block, are made.
  bool Begun() const;
  // Makes what a voice needs to start, on this thread, unless it is made (a recording).
  void MakeStart() const;
};
using ClipHandle = std::shared_ptr<const AudioClip>;

// How one play of a clip sounds besides its volume: its place between the speakers, its speed and
// a level of its own (a play's variation, on top of the volume the game sets).
struct Voicing {
  float pan = 0;    // -1 left, 0 centre, 1 right
  float pitch = 1;  // playback speed: 1.06 is about a semitone up, and 6 % shorter
  float level = 1;  // 0 to 1
};

// Plays clips on voices (one mixer channel each). Implemented by the desktop mixer and by a silent,
// simulated device that keeps time, so headless runs and tests see the same is-playing answers.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  virtual int OpenVoice() = 0;  // a new voice id, >= 0
  virtual void CloseVoice(int voice) = 0;
  virtual void Play(int voice, const ClipHandle& clip, float volume, bool loop, Voicing voicing) = 0;
  void Play(int voice, const ClipHandle& clip, float volume, bool loop) {
    Play(voice, clip, volume, loop, {});
  }
  virtual void Stop(int voice) = 0;
  virtual void SetVolume(int voice, float volume) = 0;  // 0 to 1
  virtual bool IsPlaying(int voice) const = 0;
  // Called once per frame with the real frame duration; simulated devices advance their clocks.
  virtual void Advance(float seconds) { (void)seconds; }
  // The app is away: every sound holds its place and goes on when it comes back.
  virtual void SetPaused(bool paused) { (void)paused; }
  // Someone may hear what plays (a speaker, a recording): worth making a long clip ahead.
  virtual bool Heard() const { return false; }
};

// The length of a play: a faster voicing ends sooner.
inline double PlayedSeconds(const AudioClip& clip, Voicing voicing) {
  return static_cast<double>(clip.Length()) / static_cast<double>(voicing.pitch > 0 ? voicing.pitch : 1.0f);
}

}  // namespace engine
