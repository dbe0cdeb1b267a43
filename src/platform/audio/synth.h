#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/audio/audio_device.h"

namespace engine {

// A sound preset, checked and ready to render. A preset is a sum of layers (one tone or noise each,
// with a frequency sweep, an envelope, vibrato, a low-pass and a place left or right) plus an
// optional sequence of notes played by an instrument, so that a jingle is one preset;
// content/audio/presets.json describes the fields. A preset with a panned layer is stereo. A looping
// preset's notes that ring past its length go on from its start, so the repeat is seamless.
// Checking is cheap and tells the clip's length; rendering is the work, done when the sound is needed.
class ClipPlan {
 public:
  // Null for an invalid preset, with the reason in `error`.
  static std::shared_ptr<const ClipPlan> Make(const nlohmann::json& preset, int sampleRate,
                                              std::string* error = nullptr);
  ~ClipPlan();
  ClipPlan(const ClipPlan&) = delete;
  ClipPlan& operator=(const ClipPlan&) = delete;

  size_t frames() const { return frames_; }
  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  // The samples (interleaved when stereo), scaled down when needed so that they never reach full
  // scale. Noise comes from the preset's seed, so a preset always renders to the same samples.
  // Empty when given up between layers because `*cancel` was set.
  std::vector<int16_t> Render(const std::atomic<bool>* cancel = nullptr) const;

  // A long clip (the music) can also be made a block of kBlockFrames frames at a time, as it plays,
  // each block the same samples as Render's. What every block needs (the clip's scale, its start
  // with what rings past its end folded on, where each layer stands at each block) takes one pass
  // over the clip: MakeGuide; null when given up because `*cancel` was set.
  static constexpr size_t kBlockFrames = size_t{1} << 16;
  struct Guide;
  bool MadeInBlocks() const;
  size_t blocks() const { return (frames_ + kBlockFrames - 1) / kBlockFrames; }
  std::shared_ptr<const Guide> MakeGuide(const std::atomic<bool>* cancel = nullptr) const;
  std::vector<int16_t> RenderBlock(const Guide& guide, size_t block) const;

  struct Parts;

 private:
  ClipPlan();
  static std::shared_ptr<const ClipPlan> Check(const nlohmann::json& preset, int sampleRate);  // throws
  // Render's work; with a guide, fills it instead of making the samples.
  std::vector<int16_t> RenderInStretches(const std::atomic<bool>* cancel, Guide* guide) const;
  std::unique_ptr<Parts> parts_;
  size_t frames_ = 0;
  int channels_ = 1;
  int sampleRate_ = 44100;
};

// Checks and renders at once. An invalid preset gives an empty clip and the reason in `error`.
AudioClip SynthesizeClip(const nlohmann::json& preset, int sampleRate = 44100, std::string* error = nullptr);

}  // namespace engine
