#include "platform/backend/sdl/sdl_audio_device.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"

namespace engine {
namespace {

constexpr int kFrequency = 44100;
constexpr Uint16 kBufferFrames = 1024;  // about 23 ms: short enough for taps to feel immediate

float ClampVolume(float volume) {
  return volume > 0 ? std::min(volume, 1.0f) : 0.0f;  // NaN: silent
}

// Holds what goes to stderr in a temporary file until restored, then passes it on without the sound
// libraries' own lines. The game's thread may write meanwhile: its lines come through, a little late.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    held_ = std::tmpfile();
    saved_ = held_ ? ::dup(STDERR_FILENO) : -1;
    if (saved_ >= 0) ::dup2(::fileno(held_), STDERR_FILENO);
  }
  ~QuietStderr() { Restore(); }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;
  void Restore() {
    if (saved_ >= 0) {
      std::fflush(stderr);
      ::dup2(saved_, STDERR_FILENO);
      ::close(saved_);
      saved_ = -1;
      PassOn();
    }
    if (held_) std::fclose(held_);
    held_ = nullptr;
  }

 private:
  static bool Chatter(const std::string& line) { return line.starts_with("ALSA lib "); }
  void PassOn() {
    std::rewind(held_);
    std::string line;
    for (int c = std::fgetc(held_); c != EOF; c = std::fgetc(held_)) {
      line += static_cast<char>(c);
      if (c != '\n') continue;
      if (!Chatter(line)) std::fputs(line.c_str(), stderr);
      line.clear();
    }
    if (!line.empty() && !Chatter(line)) std::fputs(line.c_str(), stderr);
  }
  std::FILE* held_ = nullptr;
  int saved_ = -1;
};

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Start(Log& log, MainThreadQueue& mainThread) {
  auto device = std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice());
  SdlAudioDevice* self = device.get();
  self->log_ = &log;
  self->mainThread_ = &mainThread;
#ifdef __EMSCRIPTEN__
  // The page's audio belongs to the page's thread, and opening it there is quick.
  self->OpenOutput(log, mainThread);
#else
  // An SDL thread, so that SDL lets go of what it keeps per thread when the opening is done.
  self->opener_ = SDL_CreateThread(&SdlAudioDevice::Opening, "audio open", self);
  if (!self->opener_) self->OpenOutput(log, mainThread);  // no thread to be had: open here
#endif
  return device;
}

int SdlAudioDevice::Opening(void* self) {
  auto& device = *static_cast<SdlAudioDevice*>(self);
  device.OpenOutput(*device.log_, *device.mainThread_);
  return 0;
}

void SdlAudioDevice::OpenOutput(Log& log, MainThreadQueue& mainThread) {
  const auto tell = [&log, &mainThread](std::string text) {
    mainThread.Post([&log, text = std::move(text)] { log.Info(text); });
  };
  // Probing drivers on a machine without sound makes the ALSA library print to stderr; the one line
  // below says it better, so its lines are held back while probing (the game's pass through).
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    quiet.Restore();
    tell(std::string("audio: no sound device (") + SDL_GetError() + "); running silent");
    state_ = State::kSilent;
    return;
  }
  audioInit_ = true;
  SDL_AudioSpec want{};
  want.freq = kFrequency;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kBufferFrames;
  want.callback = &SdlAudioDevice::Fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  // SDL converts from our float stereo to whatever the hardware takes; only the rate is ours to follow.
  const SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  quiet.Restore();
  if (device == 0) {
    tell(std::string("audio: cannot open the sound device (") + SDL_GetError() + "); running silent");
    state_ = State::kSilent;
    return;
  }
  {
    std::lock_guard lock(mutex_);
    bus_.SetSampleRate(have.freq);
  }
  device_ = device;
  state_ = State::kOpen;
  // A new device starts paused; it starts with what was asked before it opened, from the start.
  SDL_PauseAudioDevice(device, 0);
  tell("audio: sound device open at " + std::to_string(have.freq) + " Hz");
}

bool SdlAudioDevice::WaitOpened() {
  if (opener_) SDL_WaitThread(opener_, nullptr);
  opener_ = nullptr;
  return state_ == State::kOpen;
}

SdlAudioDevice::~SdlAudioDevice() {
  WaitOpened();
  if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for the callback to return
  if (audioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Fill(void* self, Uint8* stream, int length) {
  auto& device = *static_cast<SdlAudioDevice*>(self);
  const size_t frames = static_cast<size_t>(length) / (2 * sizeof(float));
  std::lock_guard lock(device.mutex_);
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
  std::lock_guard lock(mutex_);
  bus_.Stop(static_cast<size_t>(voice));
}

void SdlAudioDevice::Play(int voice, const ClipHandle& clip, float volume, bool loop, Voicing voicing) {
  if (!Known(voice)) return;
  // Made on a worker; the voice waits at its start until they are (the mixer never waits).
  if (clip && state_ != State::kSilent) clip->Prepare();
  std::lock_guard lock(mutex_);
  bus_.Play(static_cast<size_t>(voice), clip, ClampVolume(volume), loop, voicing);
}

void SdlAudioDevice::Stop(int voice) {
  if (!Known(voice)) return;
  std::lock_guard lock(mutex_);
  bus_.Stop(static_cast<size_t>(voice));
}

void SdlAudioDevice::SetVolume(int voice, float volume) {
  if (!Known(voice)) return;
  std::lock_guard lock(mutex_);
  bus_.SetVolume(static_cast<size_t>(voice), ClampVolume(volume));
}

bool SdlAudioDevice::IsPlaying(int voice) const {
  if (!Known(voice)) return false;
  std::lock_guard lock(mutex_);
  return bus_.Sounding(static_cast<size_t>(voice));
}

void SdlAudioDevice::Advance(float seconds) {
  std::lock_guard lock(mutex_);
  if (state_ == State::kSilent && seconds > 0 && !bus_.held())
    bus_.KeepTime(static_cast<size_t>(std::lround(static_cast<double>(seconds) * bus_.sampleRate())));
  bus_.ReleaseFinished();
}

void SdlAudioDevice::SetPaused(bool paused) {
  std::lock_guard lock(mutex_);
  bus_.SetHeld(paused);
}

}  // namespace engine
