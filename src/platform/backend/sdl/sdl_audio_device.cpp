#include "platform/backend/sdl/sdl_audio_device.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/log.h"

namespace engine {
namespace {

constexpr int kFrequency = 44100;
constexpr Uint16 kBufferFrames = 1024;  // about 23 ms: short enough for taps to feel immediate

float ClampVolume(float volume) {
  return volume > 0 ? std::min(volume, 1.0f) : 0.0f;  // NaN: silent
}

// Points stderr at /dev/null until restored.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() { Restore(); }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }

 private:
  int saved_ = -1;
};

}  // namespace

std::unique_ptr<AudioDevice> SdlAudioDevice::Open(Log& log) {
  // Probing drivers on a machine without sound makes the ALSA library print to stderr; the one line
  // below says it better, so keep stderr quiet while probing.
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    quiet.Restore();
    log.Info(std::string("audio: no sound device (") + SDL_GetError() + "); running silent");
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = kFrequency;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kBufferFrames;
  want.callback = &SdlAudioDevice::Fill;
  auto opened = std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice());
  want.userdata = opened.get();
  SDL_AudioSpec have{};
  // SDL converts from our float stereo to whatever the hardware takes; only the rate is ours to follow.
  const SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  quiet.Restore();
  if (device == 0) {
    log.Info(std::string("audio: cannot open the sound device (") + SDL_GetError() + "); running silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  opened->device_ = device;
  opened->spec_ = have;
  opened->bus_.SetSampleRate(have.freq);
  // A new device starts paused; it starts silent (no voice plays yet), so there is no pop.
  SDL_PauseAudioDevice(device, 0);
  return opened;
}

SdlAudioDevice::~SdlAudioDevice() {
  if (device_ == 0) return;       // never opened
  SDL_CloseAudioDevice(device_);  // waits for the callback to return
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Fill(void* self, Uint8* stream, int length) {
  auto& device = *static_cast<SdlAudioDevice*>(self);
  const size_t frames = static_cast<size_t>(length) / (2 * sizeof(float));
  // The callback is called with the device locked.
  device.bus_.Mix(reinterpret_cast<float*>(stream), frames);
}

bool SdlAudioDevice::Known(int voice) const {
  return voice >= 0 && static_cast<size_t>(voice) < open_.size() && open_[static_cast<size_t>(voice)];
}

int SdlAudioDevice::OpenVoice() {
  auto slot = std::find(open_.begin(), open_.end(), false);
  if (slot == open_.end()) {
    open_.push_back(false);
    slot = open_.end() - 1;
  }
  *slot = true;
  return static_cast<int>(slot - open_.begin());
}

void SdlAudioDevice::CloseVoice(int voice) {
  if (!Known(voice)) return;
  open_[static_cast<size_t>(voice)] = false;
  Lock lock(device_);
  bus_.Stop(static_cast<size_t>(voice));
}

void SdlAudioDevice::Play(int voice, const ClipHandle& clip, float volume, bool loop) {
  if (!Known(voice)) return;
  Lock lock(device_);
  bus_.Play(static_cast<size_t>(voice), clip, ClampVolume(volume), loop);
}

void SdlAudioDevice::Stop(int voice) {
  if (!Known(voice)) return;
  Lock lock(device_);
  bus_.Stop(static_cast<size_t>(voice));
}

void SdlAudioDevice::SetVolume(int voice, float volume) {
  if (!Known(voice)) return;
  Lock lock(device_);
  bus_.SetVolume(static_cast<size_t>(voice), ClampVolume(volume));
}

bool SdlAudioDevice::IsPlaying(int voice) const {
  if (!Known(voice)) return false;
  Lock lock(device_);
  return bus_.Sounding(static_cast<size_t>(voice));
}

void SdlAudioDevice::Advance(float seconds) {
  (void)seconds;
  Lock lock(device_);
  bus_.ReleaseFinished();
}

void SdlAudioDevice::SetPaused(bool paused) {
  Lock lock(device_);
  bus_.SetHeld(paused);
}

}  // namespace engine
