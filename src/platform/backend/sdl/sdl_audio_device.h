#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/mixer.h"

struct Mix_Chunk;

namespace engine {

class Log;

// Voices on SDL_mixer channels (voice id = channel). Each clip is converted to the device's format
// once; the chunk lives while the clip is referenced outside the device or a channel plays it.
// Volumes are applied by a channel effect that ramps them per sample, and the output goes through the
// same bus gain and limiter as a recorded run.
class SdlMixerDevice : public AudioDevice {
 public:
  // Opens the default output (44.1 kHz, 16-bit). Null after one log line when there is no sound
  // device or the mixer is already open: the game then keeps its silent device. `log` must outlive
  // the device.
  static std::unique_ptr<AudioDevice> Open(Log& log);
  ~SdlMixerDevice() override;
  SdlMixerDevice(const SdlMixerDevice&) = delete;
  SdlMixerDevice& operator=(const SdlMixerDevice&) = delete;

  int OpenVoice() override;
  void CloseVoice(int voice) override;
  void Play(int voice, const ClipHandle& clip, float volume, bool loop) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  bool IsPlaying(int voice) const override;
  // Drops finished voices' clips and frees chunks nobody uses any more.
  void Advance(float seconds) override;

  size_t cachedChunks() const { return chunks_.size(); }
  int channels() const;  // mixer channels allocated

 private:
  SdlMixerDevice(int frequency, uint16_t format, int channels, Log& log);

  struct Voice {
    bool open = false;
    ClipHandle clip;  // keeps the chunk alive while the channel may play it
  };
  // Shared with the audio thread.
  struct ChannelGain {
    std::atomic<float> target{0};
    std::atomic<bool> snap{true};  // a new sound starts at its volume, not ramping from the last
    float gain = 0;                // audio thread only
  };
  static void ApplyGain(int channel, void* stream, int length, void* data);
  static void LimitOutput(void* data, uint8_t* stream, int length);
  void SetVolumeNow(int voice, float volume, bool snap);

  struct Chunk {
    ClipHandle clip;  // keeps the key's address from being reused
    std::vector<uint8_t> data;
    Mix_Chunk* chunk = nullptr;
  };

  Voice* Find(int voice);
  const Voice* Find(int voice) const;
  Mix_Chunk* ChunkFor(const ClipHandle& clip);

  int frequency_;
  uint16_t format_;
  int outputChannels_;
  Log& log_;
  std::vector<Voice> voices_;
  std::vector<std::unique_ptr<ChannelGain>> gains_;  // stable addresses for the effects
  mix::Limiter limiter_;                             // audio thread only
  std::vector<float> bus_;                           // audio thread only
  std::unordered_map<const AudioClip*, Chunk> chunks_;
};

}  // namespace engine
