#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/audio/audio_device.h"

namespace engine {

// Renders a sound preset to a mono clip. A preset is a sum of layers (one tone or noise each, with a
// frequency sweep, an envelope, vibrato and a low-pass) plus an optional sequence of notes played by
// an instrument, so that a jingle is one preset; content/audio/presets.json describes the fields.
// The mix is scaled down when needed so that it never reaches full scale. Noise comes from the
// preset's seed, so a preset always renders to the same samples.
// An invalid preset gives an empty clip and the reason in `error`.
AudioClip SynthesizeClip(const nlohmann::json& preset, int sampleRate = 44100, std::string* error = nullptr);

}  // namespace engine
