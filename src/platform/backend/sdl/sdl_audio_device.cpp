#include "platform/backend/sdl/sdl_audio_device.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/core/log.h"

namespace engine {
namespace {

constexpr int kFrequency = 44100;
constexpr int kBufferFrames = 1024;  // about 23 ms: short enough for taps to feel immediate

float ClampVolume(float volume) {
  return volume > 0 ? std::min(volume, 1.0f) : 0.0f;  // NaN: silent
}

// SDL_mixer sums channels with saturation; mixing them at half level keeps the sum clear of it
// until the limiter (which restores the level) has had its say.
constexpr float kPreScale = 0.5f;

}  // namespace

namespace {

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

std::unique_ptr<AudioDevice> SdlMixerDevice::Open(Log& log) {
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  // Two devices would share (and fight over) the mixer's channels.
  if (Mix_QuerySpec(&frequency, &format, &channels) != 0) {
    log.Error("audio: the mixer is already open; sound stays off");
    return nullptr;
  }
  // Probing drivers on a machine without sound makes the ALSA library print to stderr; the one line
  // below says it better, so keep stderr quiet while probing.
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    quiet.Restore();
    log.Info(std::string("audio: no sound device (") + SDL_GetError() + "); running silent");
    return nullptr;
  }
  const int opened = Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, kBufferFrames);
  quiet.Restore();
  if (opened != 0) {
    log.Info(std::string("audio: cannot open the sound device (") + Mix_GetError() + "); running silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_QuerySpec(&frequency, &format, &channels);
  return std::unique_ptr<AudioDevice>(new SdlMixerDevice(frequency, format, channels, log));
}

SdlMixerDevice::SdlMixerDevice(int frequency, uint16_t format, int channels, Log& log)
    : frequency_(frequency), format_(format), outputChannels_(channels), log_(log), limiter_(frequency) {
  if (format_ == AUDIO_S16SYS && outputChannels_ == 2) Mix_SetPostMix(&SdlMixerDevice::LimitOutput, this);
}

void SdlMixerDevice::ApplyGain(int channel, void* stream, int length, void* data) {
  (void)channel;
  auto& g = *static_cast<ChannelGain*>(data);
  const float target = g.target.load(std::memory_order_relaxed);
  if (g.snap.exchange(false)) g.gain = target;
  auto* samples = static_cast<int16_t*>(stream);
  const size_t frames = static_cast<size_t>(length) / (2 * sizeof(int16_t));
  for (size_t i = 0; i < frames; ++i) {
    g.gain = mix::RampStep(g.gain, target);
    const float k = g.gain * mix::kBusGain * kPreScale;
    for (size_t c = 0; c < 2; ++c) {
      const float v = static_cast<float>(samples[2 * i + c]) * k;
      samples[2 * i + c] = static_cast<int16_t>(std::lround(v));
    }
  }
}

void SdlMixerDevice::LimitOutput(void* data, uint8_t* stream, int length) {
  auto& device = *static_cast<SdlMixerDevice*>(data);
  auto* samples = reinterpret_cast<int16_t*>(stream);
  const size_t count = static_cast<size_t>(length) / sizeof(int16_t);
  device.bus_.resize(count);
  for (size_t i = 0; i < count; ++i) device.bus_[i] = static_cast<float>(samples[i]) / (32768.0f * kPreScale);
  device.limiter_.Process(device.bus_.data(), count / 2);
  for (size_t i = 0; i < count; ++i) samples[i] = mix::ToPcm(device.bus_[i]);
}

void SdlMixerDevice::SetVolumeNow(int voice, float volume, bool snap) {
  const bool ramped = static_cast<size_t>(voice) < gains_.size() && gains_[static_cast<size_t>(voice)];
  Mix_Volume(voice,
             ramped ? MIX_MAX_VOLUME : static_cast<int>(std::lround(ClampVolume(volume) * MIX_MAX_VOLUME)));
  if (voice < 0 || static_cast<size_t>(voice) >= gains_.size() || !gains_[static_cast<size_t>(voice)]) return;
  ChannelGain& g = *gains_[static_cast<size_t>(voice)];
  g.target.store(ClampVolume(volume), std::memory_order_relaxed);
  if (snap) g.snap.store(true);
}

SdlMixerDevice::~SdlMixerDevice() {
  Mix_HaltChannel(-1);
  Mix_SetPostMix(nullptr, nullptr);
  for (size_t i = 0; i < gains_.size(); ++i)
    if (gains_[i]) Mix_UnregisterAllEffects(static_cast<int>(i));
  for (auto& [clip, chunk] : chunks_) Mix_FreeChunk(chunk.chunk);
  chunks_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlMixerDevice::channels() const {
  return Mix_AllocateChannels(-1);
}

int SdlMixerDevice::OpenVoice() {
  auto slot = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.open; });
  if (slot == voices_.end()) {
    voices_.emplace_back();
    slot = voices_.end() - 1;
  }
  const int voice = static_cast<int>(slot - voices_.begin());
  // Grow in steps: reallocating channels locks the audio thread.
  if (voice >= Mix_AllocateChannels(-1)) Mix_AllocateChannels(std::max(8, 2 * (voice + 1)));
  slot->open = true;
  Mix_HaltChannel(voice);
  Mix_Volume(voice, MIX_MAX_VOLUME);
  // The effect is the voice's volume; only a stereo 16-bit output gets it (else the mixer's volume).
  if (format_ == AUDIO_S16SYS && outputChannels_ == 2 && static_cast<size_t>(voice) >= gains_.size()) {
    gains_.resize(static_cast<size_t>(voice) + 1);
  }
  if (format_ == AUDIO_S16SYS && outputChannels_ == 2 && !gains_[static_cast<size_t>(voice)]) {
    gains_[static_cast<size_t>(voice)] = std::make_unique<ChannelGain>();
    Mix_RegisterEffect(voice, &SdlMixerDevice::ApplyGain, nullptr, gains_[static_cast<size_t>(voice)].get());
  }
  return voice;
}

SdlMixerDevice::Voice* SdlMixerDevice::Find(int voice) {
  if (voice < 0 || static_cast<size_t>(voice) >= voices_.size() || !voices_[static_cast<size_t>(voice)].open)
    return nullptr;
  return &voices_[static_cast<size_t>(voice)];
}

const SdlMixerDevice::Voice* SdlMixerDevice::Find(int voice) const {
  return const_cast<SdlMixerDevice*>(this)->Find(voice);
}

void SdlMixerDevice::CloseVoice(int voice) {
  if (Voice* v = Find(voice)) {
    Mix_HaltChannel(voice);
    *v = Voice{};
  }
}

Mix_Chunk* SdlMixerDevice::ChunkFor(const ClipHandle& clip) {
  if (const auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second.chunk;
  if (clip->samples.empty() || clip->sampleRate <= 0) return nullptr;

  // Mono 16-bit at the clip's rate to whatever the device runs at.
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip->sampleRate, format_, static_cast<Uint8>(outputChannels_),
                        frequency_) < 0) {
    log_.Error("audio: cannot convert '" + clip->name + "': " + SDL_GetError());
    return nullptr;
  }
  const size_t bytes = clip->samples.size() * sizeof(int16_t);
  Chunk entry;
  entry.clip = clip;
  entry.data.resize(bytes * static_cast<size_t>(std::max(1, cvt.len_mult)));
  std::memcpy(entry.data.data(), clip->samples.data(), bytes);
  if (cvt.needed) {
    cvt.buf = entry.data.data();
    cvt.len = static_cast<int>(bytes);
    if (SDL_ConvertAudio(&cvt) != 0) {
      log_.Error("audio: cannot convert '" + clip->name + "': " + SDL_GetError());
      return nullptr;
    }
    entry.data.resize(static_cast<size_t>(cvt.len_cvt));
  }
  // The chunk borrows the buffer (the vector's storage survives the move into the map).
  entry.chunk = Mix_QuickLoad_RAW(entry.data.data(), static_cast<Uint32>(entry.data.size()));
  if (!entry.chunk) {
    log_.Error("audio: cannot load '" + clip->name + "': " + Mix_GetError());
    return nullptr;
  }
  return chunks_.emplace(clip.get(), std::move(entry)).first->second.chunk;
}

void SdlMixerDevice::Play(int voice, const ClipHandle& clip, float volume, bool loop) {
  Voice* v = Find(voice);
  if (!v) return;
  Mix_HaltChannel(voice);
  v->clip = nullptr;
  Mix_Chunk* chunk = clip ? ChunkFor(clip) : nullptr;
  if (!chunk) return;
  SetVolumeNow(voice, volume, true);
  if (Mix_PlayChannel(voice, chunk, loop ? -1 : 0) < 0) {
    log_.Error("audio: cannot play '" + clip->name + "': " + Mix_GetError());
    return;
  }
  v->clip = clip;
}

void SdlMixerDevice::Stop(int voice) {
  if (Find(voice)) Mix_HaltChannel(voice);
}

void SdlMixerDevice::SetVolume(int voice, float volume) {
  if (Find(voice)) SetVolumeNow(voice, volume, false);
}

bool SdlMixerDevice::IsPlaying(int voice) const {
  return Find(voice) && Mix_Playing(voice) != 0;
}

void SdlMixerDevice::Advance(float seconds) {
  (void)seconds;
  for (size_t i = 0; i < voices_.size(); ++i)
    if (voices_[i].clip && Mix_Playing(static_cast<int>(i)) == 0) voices_[i].clip = nullptr;
  // Only the cache holds the clip now: no voice plays it and the game has let it go.
  for (auto it = chunks_.begin(); it != chunks_.end();) {
    if (it->second.clip.use_count() == 1) {
      Mix_FreeChunk(it->second.chunk);
      it = chunks_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
