/*
 * Turns playing clips into limited interleaved stereo, and 16-bit samples into WAV files.
 * Bus::Play sets up a voice; each Bus::Mix clears the buffer, runs the voices and their fading
 * tails through AddVoice, then applies the hold fade and the limiter. AddVoice picks how a clip's
 * samples are fetched and MixFrames does the resampling, gain and pan. Mixing only marks a voice
 * inactive, so ReleaseFinished has to run between mixes to drop clips and spent tails.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/storage/output_file.h"

namespace engine::mix {

// The distance to unity shrinks by a factor of e every 80 ms, whatever the rate: at 44100 Hz that
// is 3528 frames, a coefficient of about 0.00028.
Limiter::Limiter(int sampleRate)
    : release_(1.0f - std::exp(-1.0f / (0.08f * static_cast<float>(std::max(sampleRate, 1))))) {}

void Limiter::Process(float* stereo, size_t frames) {
  for (size_t i = 0; i < frames; ++i) {
    float& l = stereo[2 * i];
    float& r = stereo[2 * i + 1];
    // Both sides share one gain, taken from the louder, so limiting doesn't shift the stereo
    // image.
    const float peak = std::max(std::abs(l), std::abs(r));
    // Recover slowly toward unity; dip at once when a peak would pass the threshold.
    gain_ += (1.0f - gain_) * release_;
    // A peak of 1.7 at gain 1 gives 0.85 / 1.7 = 0.5. Silence never gets here, so the division has
    // no zero case.
    if (peak * gain_ > kThreshold) gain_ = kThreshold / peak;
    l *= gain_;
    r *= gain_;
  }
}

namespace {

// The far side turns down and the near side keeps its level, so a centred voice sounds as before.
float LeftOf(float pan) {
  return pan > 0 ? 1 - std::min(pan, 1.0f) : 1.0f;
}
float RightOf(float pan) {
  return pan < 0 ? 1 + std::max(pan, -1.0f) : 1.0f;
}

// Clip frames to advance per output frame: a 22050 Hz clip at pitch 2 on a 44100 Hz bus gives 1. A
// pitch of zero or less, or NaN, counts as 1.
double Step(const Voice& voice, int sampleRate) {
  const double pitch = voice.voicing.pitch > 0 ? static_cast<double>(voice.voicing.pitch) : 1.0;
  return pitch * static_cast<double>(voice.clip->sampleRate) / static_cast<double>(sampleRate);
}

}  // namespace

namespace {

// The samples of frame `at` of a clip made in blocks, or null while its block is not made.
const int16_t* BlockFrame(Voice& voice, size_t at, bool wait) {
  ClipBlocks& blocks = *voice.clip->blocks;
  const size_t index = at / ClipBlocks::blockFrames();
  if (!voice.block || voice.blockIndex != index) {
    // Where a frame and its successor lie in different blocks, successive output frames ask for
    // both in turn, and the swap serves them without a new lookup.
    if (voice.spare && voice.spareIndex == index) {
      std::swap(voice.block, voice.spare);
      std::swap(voice.blockIndex, voice.spareIndex);
    } else {
      ClipBlocks::Block found = wait ? blocks.Wait(index) : blocks.Find(index);
      // Leaves before the cache is touched, so a holding voice keeps the blocks it has.
      if (!found) return nullptr;
      // The current block moves to the spare instead of being dropped: MixFrames still reads frame
      // `a` from it after fetching `b` from the next block.
      voice.spare = std::move(voice.block);
      voice.spareIndex = voice.blockIndex;
      voice.block = std::move(found);
      voice.blockIndex = index;
    }
  }
  const size_t channels = voice.clip->channels > 1 ? 2 : 1;
  return voice.block->data() + (at - index * ClipBlocks::blockFrames()) * channels;
}

// Mixes the voice from `frameAt(i)`, the samples of its clip's frame i (null: not made yet, and
// the voice holds where it is).
template <class FrameAt>
void MixFrames(Voice& voice, float* stereo, size_t frames, int sampleRate, FrameAt&& frameAt) {
  const bool twoSides = voice.clip->channels > 1;
  const size_t n = voice.clip->Frames();
  const double step = Step(voice, sampleRate);
  const float level = std::clamp(voice.voicing.level, 0.0f, 1.0f) * kBusGain;
  const float left = LeftOf(voice.voicing.pan) * level;
  const float right = RightOf(voice.voicing.pan) * level;
  for (size_t i = 0; i < frames; ++i) {
    if (voice.position >= static_cast<double>(n)) {
      if (!voice.loop) {
        voice.active = false;
        return;
      }
      // Subtracting the length instead of resetting to zero keeps the fraction, so the loop
      // doesn't drift: 1000.5 in a clip of 1000 frames goes on at 0.5.
      voice.position -= static_cast<double>(n);
    }
    const auto at = static_cast<size_t>(voice.position);
    // Linear interpolation: position 10.25 mixes three quarters of frame 10 with one quarter of
    // frame 11.
    const double frac = voice.position - static_cast<double>(at);
    // A looping clip's last sample leads into its first.
    const size_t next = at + 1 < n ? at + 1 : (voice.loop ? 0 : at);
    const int16_t* a = frameAt(at);
    const int16_t* b = a ? frameAt(next) : nullptr;
    if (!a || !b) {
      // The rest of the buffer counts as waited, while position and gain stay put. Separate waits
      // add up until the next Play; at 44100 Hz a voice that doesn't loop is dropped once past
      // 4410 frames.
      voice.waited += frames - i;
      if (!voice.loop && static_cast<double>(voice.waited) > kMaxWaitSeconds * sampleRate)
        voice.active = false;
      return;
    }
    voice.gain = RampStep(voice.gain, voice.target);
    if (twoSides) {
      const double l = (a[0] + (b[0] - a[0]) * frac) / 32768.0;
      const double r = (a[1] + (b[1] - a[1]) * frac) / 32768.0;
      stereo[2 * i] += static_cast<float>(l) * voice.gain * left;
      stereo[2 * i + 1] += static_cast<float>(r) * voice.gain * right;
    } else {
      const double value = (a[0] + (b[0] - a[0]) * frac) / 32768.0;
      const float out = static_cast<float>(value) * voice.gain;
      stereo[2 * i] += out * left;
      stereo[2 * i + 1] += out * right;
    }
    voice.position += step;
    // Silence alone doesn't end a voice: one set to volume 0 plays on unheard and can be turned up
    // again. Only a stopping voice ends here.
    if (voice.stopping && voice.gain <= 0) {
      voice.active = false;
      return;
    }
  }
}

}  // namespace

void AddVoice(Voice& voice, float* stereo, size_t frames, int sampleRate, bool wait) {
  // MixFrames relies on this check: it dereferences the clip and needs at least one frame.
  if (!voice.active || !voice.clip || voice.clip->Frames() == 0) {
    voice.active = false;
    return;
  }
  if (voice.clip->blocks) {
    MixFrames(voice, stereo, frames, sampleRate,
              [&voice, wait](size_t at) { return BlockFrame(voice, at, wait); });
    return;
  }
  const std::vector<int16_t>* ready = voice.clip->Ready();
  if (!ready) {
    voice.waited += frames;
    if (!voice.loop && static_cast<double>(voice.waited) > kMaxWaitSeconds * sampleRate) voice.active = false;
    return;
  }
  const int16_t* s = ready->data();
  const size_t channels = voice.clip->channels > 1 ? 2 : 1;
  MixFrames(voice, stereo, frames, sampleRate, [s, channels](size_t at) { return s + at * channels; });
}

Bus::Bus(int sampleRate) : sampleRate_(sampleRate), limiter_(sampleRate) {
  tails_.reserve(16);
}

// Voices need no change, since their positions are in clip frames and Step reads the rate on each
// mix. The limiter starts again at unity gain.
void Bus::SetSampleRate(int sampleRate) {
  sampleRate_ = sampleRate;
  limiter_ = Limiter(sampleRate);
}

// Grows the list on demand, so the pointer holds only until a later call grows it again.
Voice* Bus::At(size_t voice) {
  if (voice >= voices_.size()) voices_.resize(voice + 1);
  return &voices_[voice];
}

void Bus::Play(size_t voice, const ClipHandle& clip, float volume, bool loop, Voicing voicing) {
  Voice* v = At(voice);
  // The tail is a full copy with position, gain and blocks, so the old sound fades from exactly
  // where it was. A voice at zero gain has nothing to fade.
  if (v->active && v->gain > 0) {
    Voice tail = *v;
    tail.target = 0;
    tail.stopping = true;
    tails_.push_back(std::move(tail));
  }
  // A null or empty clip leaves the voice inactive, after the old sound has gone to a tail.
  const bool audible = clip && clip->Frames() > 0;
  // The clip's own attack shapes the start, so the gain starts where it is asked.
  *v = Voice{};
  v->clip = audible ? clip : nullptr;
  v->gain = v->target = volume;
  v->loop = loop;
  v->voicing = voicing;
  v->active = audible;
}

// Only sets the fade going; MixFrames ends the voice when its gain reaches zero, 256 frames from
// full volume or 128 from half.
void Bus::Stop(size_t voice) {
  if (voice >= voices_.size()) return;
  voices_[voice].target = 0;
  voices_[voice].stopping = true;
}

// A stopping voice is left alone, as a new target would turn its fade-out around.
void Bus::SetVolume(size_t voice, float volume) {
  if (voice < voices_.size() && !voices_[voice].stopping) voices_[voice].target = volume;
}

bool Bus::Sounding(size_t voice) const {
  return voice < voices_.size() && voices_[voice].active && !voices_[voice].stopping;
}

void Bus::Mix(float* stereo, size_t frames) {
  std::fill(stereo, stereo + 2 * frames, 0.0f);
  // Once the hold fade is complete no voice is mixed, which is what keeps their positions. The
  // buffer is cleared first, so the caller gets silence.
  if (held_ && master_ <= 0) return;
  for (Voice& v : voices_)
    if (v.active) AddVoice(v, stereo, frames, sampleRate_, waitForBlocks_);
  for (Voice& v : tails_)
    if (v.active) AddVoice(v, stereo, frames, sampleRate_, waitForBlocks_);
  if (held_ || master_ < 1) {
    for (size_t i = 0; i < frames; ++i) {
      // The ramp starts from the current master, so a release halfway through the fade turns back
      // without a jump.
      master_ = RampStep(master_, held_ ? 0.0f : 1.0f);
      stereo[2 * i] *= master_;
      stereo[2 * i + 1] *= master_;
    }
  }
  limiter_.Process(stereo, frames);
}

void Bus::KeepTime(size_t frames) {
  for (Voice& v : voices_) {
    if (!v.active) continue;
    // With no output there is nothing to fade, so a stopped voice ends at once.
    if (v.stopping || !v.clip) {
      v.active = false;
      continue;
    }
    const double n = static_cast<double>(v.clip->Frames());
    v.position += Step(v, sampleRate_) * static_cast<double>(frames);
    if (v.position < n) continue;
    // One call may span several rounds of a loop, hence the remainder: position 2500 in 1000
    // frames becomes 500.
    if (v.loop && n > 0)
      v.position = std::fmod(v.position, n);
    else
      v.active = false;
  }
  tails_.clear();
}

void Bus::ReleaseFinished() {
  for (Voice& v : voices_)
    if (!v.active) {
      v.clip = nullptr;
      // Blocks are held separately from the clip and need letting go too. The voice's slot stays,
      // because its index is the caller's voice number; tails have no such number and are erased.
      v.block = v.spare = nullptr;
    }
  std::erase_if(tails_, [](const Voice& v) { return !v.active; });
}

// Scaling by 32767 keeps the range symmetric: 1 gives 32767 and -1 gives -32767.
int16_t ToPcm(float value) {
  const float v = std::clamp(value, -1.0f, 1.0f) * 32767.0f;
  return static_cast<int16_t>(std::lround(v));
}

namespace {

constexpr size_t kWavHeaderBytes = 44;
constexpr size_t kWavChunkSamples = 32768;  // converted and written a piece at a time

// Little-endian regardless of the host.
void Put16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>(v >> 8);
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v & 0xffff));
  Put16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace

bool WriteWav(const std::string& path, int sampleRate, int channels, const std::vector<int16_t>& samples,
              std::string* error) {
  // The header counts the data in 32 bits.
  if (samples.size() > (std::numeric_limits<uint32_t>::max() - kWavHeaderBytes) / 2) {
    if (error) *error = "cannot write " + path + ": the sound is too long for a WAV file";
    return false;
  }
  // The length check above guarantees that this and the `36 + bytes` below fit in 32 bits.
  const auto bytes = static_cast<uint32_t>(samples.size() * 2);
  const auto rate = static_cast<uint32_t>(sampleRate);
  const auto ch = static_cast<uint16_t>(channels);
  std::string piece = "RIFF";
  // Counts what follows this field: the 44 header bytes less the first 8, plus the data. 100
  // samples give 236.
  Put32(piece, 36 + bytes);
  piece += "WAVEfmt ";
  Put32(piece, 16);
  Put16(piece, 1);  // PCM
  Put16(piece, ch);
  Put32(piece, rate);
  // Bytes per second, then bytes per frame: 176400 and 4 for stereo at 44100 Hz.
  Put32(piece, rate * ch * 2);
  Put16(piece, static_cast<uint16_t>(ch * 2));
  Put16(piece, 16);
  piece += "data";
  Put32(piece, bytes);
  OutputFile file;
  if (!file.Open(path, error)) return false;
  file.Write(piece);
  for (size_t from = 0; from < samples.size() && !file.failed(); from += kWavChunkSamples) {
    piece.clear();
    const size_t to = std::min(samples.size(), from + kWavChunkSamples);
    for (size_t i = from; i < to; ++i) Put16(piece, static_cast<uint16_t>(samples[i]));
    file.Write(piece);
  }
  // A failed write only ends the loop early; the result and its reason come from Close.
  return file.Close(error);
}

}  // namespace engine::mix
