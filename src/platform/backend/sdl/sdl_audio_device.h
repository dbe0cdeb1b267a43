#pragma once

#include <SDL.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/mixer.h"

namespace engine {

class Log;
class MainThreadQueue;

// Voices mixed by our own bus (the same code as a recorded run) in SDL's audio callback, so the
// window sounds as a recording does: resampling, pan, volume ramps, fades on stop and on a new sound
// over an old one, headroom and the limiter. Every call from the game locks the bus briefly.
// The output opens on a thread of its own (probing the drivers can take a tenth of a second), so
// the first frames need not wait: voices played before it attaches wait at their start. When there
// is no output, the device keeps time silently, so sounds still end.
class SdlAudioDevice : public AudioDevice {
 public:
  // Starts opening the default output (44.1 kHz stereo float, or what the driver gives) and returns
  // at once. What the opening has to say reaches `log` through `mainThread` (both must outlive the
  // device).
  static std::unique_ptr<SdlAudioDevice> Start(Log& log, MainThreadQueue& mainThread);
  ~SdlAudioDevice() override;
  // Waits for the opening; true when there is an output.
  bool WaitOpened();
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  int OpenVoice() override;
  void CloseVoice(int voice) override;
  using AudioDevice::Play;
  void Play(int voice, const ClipHandle& clip, float volume, bool loop, Voicing voicing) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  bool IsPlaying(int voice) const override;
  // Lets go of finished sounds (on the game's thread, so no clip is freed while mixing); without an
  // output, moves the voices on by the frame's time.
  void Advance(float seconds) override;
  void SetPaused(bool paused) override;
  bool Heard() const override { return state_ != State::kSilent; }

 private:
  enum class State { kOpening, kOpen, kSilent };
  SdlAudioDevice() = default;
  void OpenOutput(Log& log, MainThreadQueue& mainThread);
  static int Opening(void* self);
  static void Fill(void* self, Uint8* stream, int length);
  bool Known(int voice) const;

  std::atomic<State> state_{State::kOpening};
  SDL_AudioDeviceID device_ = 0;  // written by the opening thread before state_ turns kOpen
  SDL_Thread* opener_ = nullptr;
  Log* log_ = nullptr;
  MainThreadQueue* mainThread_ = nullptr;
  std::vector<bool> open_;  // game thread only
  mutable std::mutex mutex_;
  mix::Bus bus_;  // under mutex_
  bool audioInit_ = false;
};

}  // namespace engine
