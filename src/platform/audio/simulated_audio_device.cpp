#include "platform/audio/simulated_audio_device.h"

namespace engine {

int SimulatedAudioDevice::OpenVoice() {
  for (size_t i = 0; i < voices_.size(); ++i)
    if (!voices_[i].open) {
      voices_[i] = Voice{};
      voices_[i].open = true;
      return static_cast<int>(i);
    }
  voices_.push_back(Voice{});
  voices_.back().open = true;
  return static_cast<int>(voices_.size() - 1);
}

SimulatedAudioDevice::Voice* SimulatedAudioDevice::Find(int voice) {
  if (voice < 0 || static_cast<size_t>(voice) >= voices_.size() || !voices_[static_cast<size_t>(voice)].open)
    return nullptr;
  return &voices_[static_cast<size_t>(voice)];
}

const SimulatedAudioDevice::Voice* SimulatedAudioDevice::Find(int voice) const {
  return const_cast<SimulatedAudioDevice*>(this)->Find(voice);
}

void SimulatedAudioDevice::CloseVoice(int voice) {
  if (Voice* v = Find(voice)) *v = Voice{};
}

void SimulatedAudioDevice::Play(int voice, const ClipHandle& clip, float volume, bool loop) {
  Voice* v = Find(voice);
  if (!v) return;
  v->clip = clip;
  v->volume = volume;
  v->loop = loop;
  v->playing = clip && !clip->samples.empty();
  v->remaining = clip ? clip->Length() : 0;
}

void SimulatedAudioDevice::Stop(int voice) {
  if (Voice* v = Find(voice)) v->playing = false;
}

void SimulatedAudioDevice::SetVolume(int voice, float volume) {
  if (Voice* v = Find(voice)) v->volume = volume;
}

bool SimulatedAudioDevice::IsPlaying(int voice) const {
  const Voice* v = Find(voice);
  return v && v->playing;
}

void SimulatedAudioDevice::Advance(float seconds) {
  for (Voice& v : voices_) {
    if (!v.playing) continue;
    v.remaining -= static_cast<double>(seconds);
    if (v.remaining > 0) continue;
    if (v.loop && v.clip && v.clip->Length() > 0)
      while (v.remaining <= 0) v.remaining += static_cast<double>(v.clip->Length());
    else
      v.playing = false;
  }
}

float SimulatedAudioDevice::Volume(int voice) const {
  const Voice* v = Find(voice);
  return v ? v->volume : 0.0f;
}

const ClipHandle& SimulatedAudioDevice::Clip(int voice) const {
  static const ClipHandle kNone;
  const Voice* v = Find(voice);
  return v ? v->clip : kNone;
}

}  // namespace engine
