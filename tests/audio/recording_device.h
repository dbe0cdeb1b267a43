#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/simulated_audio_device.h"

namespace md::testing {

// The simulated device that also remembers the clip of every start, so a restarted track or an
// unwanted click shows. The list outlives the device, which the engine owns.
class RecordingDevice : public engine::SimulatedAudioDevice {
 public:
  using SimulatedAudioDevice::Play;
  void Play(int voice, const engine::ClipHandle& clip, float volume, bool loop,
            engine::Voicing voicing) override {
    starts->push_back(clip ? clip->name : "");
    SimulatedAudioDevice::Play(voice, clip, volume, loop, voicing);
  }
  std::shared_ptr<std::vector<std::string>> starts = std::make_shared<std::vector<std::string>>();
};

}  // namespace md::testing
