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

  struct Parts;

 private:
  ClipPlan();
  static std::shared_ptr<const ClipPlan> Check(const nlohmann::json& preset, int sampleRate);  // throws
  std::unique_ptr<Parts> parts_;
  size_t frames_ = 0;
  int channels_ = 1;
  int sampleRate_ = 44100;
};

// Checks and renders at once. An invalid preset gives an empty clip and the reason in `error`.
AudioClip SynthesizeClip(const nlohmann::json& preset, int sampleRate = 44100, std::string* error = nullptr);

}  // namespace engine
