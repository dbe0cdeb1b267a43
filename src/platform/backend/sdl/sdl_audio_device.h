#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/mixer.h"

namespace engine {

class Log;

// Voices mixed by our own bus (the same code as a recorded run) in SDL's audio callback, so the
// window sounds as a recording does: resampling, volume ramps, fades on stop and on a new sound over
// an old one, headroom and the limiter. Every call from the game locks the device briefly.
class SdlAudioDevice : public AudioDevice {
 public:
  // Opens the default output (44.1 kHz stereo float, or what the driver gives). Null after one log
  // line when there is no sound device: the game then keeps its silent device. `log` must outlive
  // the device.
  static std::unique_ptr<AudioDevice> Open(Log& log);
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  int OpenVoice() override;
  void CloseVoice(int voice) override;
  void Play(int voice, const ClipHandle& clip, float volume, bool loop) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  bool IsPlaying(int voice) const override;
  // Lets go of finished sounds (on the game's thread, so no clip is freed while mixing).
  void Advance(float seconds) override;
  void SetPaused(bool paused) override;

  int sampleRate() const { return spec_.freq; }

 private:
  SdlAudioDevice() = default;
  static void Fill(void* self, Uint8* stream, int length);
  bool Known(int voice) const;

  // Holds the audio callback off while the bus changes.
  class Lock {
   public:
    explicit Lock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
    ~Lock() { SDL_UnlockAudioDevice(device_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    SDL_AudioDeviceID device_;
  };

  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec spec_{};
  std::vector<bool> open_;  // game thread only
  mix::Bus bus_;            // under the lock
};

}  // namespace engine
