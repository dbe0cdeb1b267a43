/*
 * Keeps a countdown of play time for each voice, which Advance runs down and IsPlaying answers
 * from. While recording, calls on a voice are also passed to the mix bus under the same index, and
 * Advance mixes the elapsed time into the recorded samples. The bus tracks its own positions and
 * fades, so a voice may have ended here while its fade is still being recorded. Sounds started
 * before StartRecording never reach the bus.
 */
#include "platform/audio/simulated_audio_device.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr double kEpsilon = 1e-6;  // the engine's timing tolerance

float ClampVolume(float volume) {
  return volume > 0 ? std::min(volume, 1.0f) : 0.0f;  // NaN: silent
}

}  // namespace

// A voice's number is its index, so slots are reused but never removed, which keeps the other
// numbers valid.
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

// The pointer lasts until OpenVoice next grows the list.
SimulatedAudioDevice::Voice* SimulatedAudioDevice::Find(int voice) {
  if (voice < 0 || static_cast<size_t>(voice) >= voices_.size() || !voices_[static_cast<size_t>(voice)].open)
    return nullptr;
  return &voices_[static_cast<size_t>(voice)];
}

const SimulatedAudioDevice::Voice* SimulatedAudioDevice::Find(int voice) const {
  return const_cast<SimulatedAudioDevice*>(this)->Find(voice);
}

void SimulatedAudioDevice::CloseVoice(int voice) {
  if (Voice* v = Find(voice)) {
    *v = Voice{};
    if (recording()) bus_.Stop(static_cast<size_t>(voice));
  }
}

void SimulatedAudioDevice::Play(int voice, const ClipHandle& clip, float volume, bool loop, Voicing voicing) {
  Voice* v = Find(voice);
  if (!v) return;
  v->clip = clip;
  v->volume = ClampVolume(volume);
  v->loop = loop;
  v->voicing = voicing;
  v->playing = clip && clip->Length() > 0;
  v->remaining = clip ? PlayedSeconds(*clip, voicing) : 0;
  if (!recording()) return;
  // A recording hears every sound where it starts, however long its samples take to make.
  if (v->playing) clip->MakeStart();
  // A null clip still goes to the bus, so that the sound it replaces fades out.
  bus_.Play(static_cast<size_t>(voice), v->playing ? clip : nullptr, v->volume, loop, voicing);
}

void SimulatedAudioDevice::Stop(int voice) {
  if (Voice* v = Find(voice)) {
    v->playing = false;
    if (recording()) bus_.Stop(static_cast<size_t>(voice));
  }
}

void SimulatedAudioDevice::SetVolume(int voice, float volume) {
  if (Voice* v = Find(voice)) {
    v->volume = ClampVolume(volume);
    if (recording()) bus_.SetVolume(static_cast<size_t>(voice), v->volume);
  }
}

bool SimulatedAudioDevice::IsPlaying(int voice) const {
  const Voice* v = Find(voice);
  return v && v->playing;
}

void SimulatedAudioDevice::StartRecording(int sampleRate) {
  // The lower bound keeps the rate above zero, which is what recording() tests. Starting again
  // discards the earlier samples.
  recordRate_ = std::clamp(sampleRate, 8000, 192000);
  recordedSeconds_ = 0;
  recorded_.clear();
  bus_.SetSampleRate(recordRate_);
  bus_.SetWaitForBlocks(true);
}

bool SimulatedAudioDevice::WriteRecording(const std::string& path, std::string* error) const {
  return mix::WriteWav(path, recordRate_ > 0 ? recordRate_ : 44100, 2, recorded_, error);
}

void SimulatedAudioDevice::MixFrame(double seconds) {
  // Sample counts come from the total time, so rounding never drifts.
  const double before = recordedSeconds_;
  recordedSeconds_ += seconds;
  // Steps of 1/64 s at 44100 Hz are 689.0625 frames: the first gives 689, but the eighth runs from
  // 4823 to 5513 and gives 690, making up the lost fractions.
  const auto from = static_cast<size_t>(std::llround(before * recordRate_));
  const auto to = static_cast<size_t>(std::llround(recordedSeconds_ * recordRate_));
  // A step too short to reach the next frame adds none, but its time stays in the total.
  if (to <= from) return;
  const size_t frames = to - from;
  samples_.resize(2 * frames);
  bus_.Mix(samples_.data(), frames);
  // Left to grow by doubling: room made for each frame alone moved the whole recording every frame.
  for (float s : samples_) recorded_.push_back(mix::ToPcm(s));
}

void SimulatedAudioDevice::Advance(float seconds) {
  // Written as a negation so that NaN is refused as well. While paused, neither the countdown nor
  // the recording moves.
  if (!(seconds > 0) || paused_) return;
  if (recording()) {
    MixFrame(static_cast<double>(seconds));
    bus_.ReleaseFinished();
  }
  for (Voice& v : voices_) {
    if (!v.playing) continue;
    v.remaining -= static_cast<double>(seconds);
    if (v.remaining > kEpsilon) continue;
    if (v.loop) {
      const double length = PlayedSeconds(*v.clip, v.voicing);
      // Carries the overshoot into the next round, even across several: with a length of 2, a
      // remainder of -4.5 becomes 2 - 0.5 = 1.5.
      v.remaining = length - std::fmod(-v.remaining, length);
    } else {
      v.playing = false;
    }
  }
}

float SimulatedAudioDevice::Volume(int voice) const {
  const Voice* v = Find(voice);
  return v ? v->volume : 0.0f;
}

Voicing SimulatedAudioDevice::VoicingOf(int voice) const {
  const Voice* v = Find(voice);
  return v ? v->voicing : Voicing{};
}

bool SimulatedAudioDevice::Looping(int voice) const {
  const Voice* v = Find(voice);
  return v && v->loop;
}

int SimulatedAudioDevice::OpenVoiceCount() const {
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.open; }));
}

const ClipHandle& SimulatedAudioDevice::Clip(int voice) const {
  // Gives an unknown voice something lasting to refer to. For an open one the reference points
  // into the voice list, so a later OpenVoice may invalidate it.
  static const ClipHandle kNone;
  const Voice* v = Find(voice);
  return v ? v->clip : kNone;
}

}  // namespace engine
