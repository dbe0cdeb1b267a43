#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

using nlohmann::json;

constexpr double kMaxSeconds = 120;          // room for a music loop that takes a while to repeat
constexpr size_t kMaxParts = 2000;           // layers plus notes
constexpr double kMaxPartSeconds = 1500;     // their durations added up: bounds the work
constexpr double kCeiling = 0.89;            // about -1 dBFS, so the mixer's sum has a little room
constexpr size_t kWholeMixBytes = 8u << 20;  // a longer clip is made a stretch at a time
constexpr size_t kStretchFrames = ClipPlan::kBlockFrames;
constexpr double kTau = 2 * std::numbers::pi;

// Not derived from std::exception; SynthesizeClip catches it by its own type, and it must not
// escape from there.
struct PresetError {
  std::string text;
};

// Being noreturn matters to the reader too: callers go on to use an iterator or value right after
// the check that would have failed.
[[noreturn]] void Fail(const std::string& path, const std::string& what) {
  throw PresetError{path + ": " + what};
}

// std::to_string gives six decimals, so 0.001 arrives as "0.001000" and becomes "0.001". The
// decimal point stops the erasing, so "120.000000" becomes "120." and then "120", keeping its own
// zero.
std::string Format(double v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

// Unknown fields are typos more often than not; "_" fields are notes for the author.
void CheckFields(const json& object, const std::string& path, std::initializer_list<std::string_view> known) {
  if (!object.is_object()) Fail(path, "must be an object");
  for (const auto& [key, value] : object.items()) {
    if (key.starts_with('_')) continue;
    if (std::find(known.begin(), known.end(), key) == known.end()) Fail(path + "." + key, "unknown field");
  }
}

// Without a fallback the field is required.
double Number(const json& object, const std::string& path, const char* key, std::optional<double> fallback,
              double min, double max) {
  const auto it = object.find(key);
  if (it == object.end()) {
    if (!fallback) Fail(path + "." + key, "missing");
    return *fallback;
  }
  // Anything but a number becomes NaN, which fails the negated range test below, so a wrong type
  // and a value out of range share one message.
  const double v = it->is_number() ? it->get<double>() : std::nan("");
  if (!(v >= min && v <= max))
    Fail(path + "." + key, "must be a number from " + Format(min) + " to " + Format(max));
  return v;
}

// Hertz, or a note name such as "A4", "C#5" or "Bb3" (equal temperament, A4 = 440 Hz).
double Frequency(const json& value, const std::string& path) {
  if (value.is_string()) {
    const std::string& name = value.get_ref<const std::string&>();
    // Semitones above C, indexed by letter from A, because octave numbers change at C and not at
    // A.
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    size_t i = 0;
    if (name.empty() || name[0] < 'A' || name[0] > 'G') Fail(path, "bad note name '" + name + "'");
    int semitone = kSemitone[name[i++] - 'A'];
    if (i < name.size() && (name[i] == '#' || name[i] == 'b')) semitone += name[i++] == '#' ? 1 : -1;
    // Exactly one digit must be left, so "A" and "A10" are both refused. The length is tested
    // first, which keeps name[i] within the string.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') Fail(path, "bad note name '" + name + "'");
    // A4 gives 12 * 5 + 9 = 69 and so 440 Hz; C#5 gives 12 * 6 + 1 = 73, four semitones up, about
    // 554.4 Hz. An accidental may cross the octave: Cb4 gives 59, the same as B3.
    const int midi = 12 * (name[i] - '0' + 1) + semitone;
    return 440.0 * std::exp2((midi - 69) / 12.0);
  }
  const double v = value.is_number() ? value.get<double>() : std::nan("");
  if (!(v >= 1 && v <= 20000)) Fail(path, "must be a note name or a number from 1 to 20000");
  return v;
}

enum class Wave { Sine, Square, Triangle, Saw, Noise };
enum class Sweep { Linear, Exp };

struct Layer {
  Wave wave = Wave::Sine;
  double freq = 0, freqEnd = 0;
  Sweep sweep = Sweep::Linear;
  double amp = 1;
  double start = 0, duration = 0;
  double attack = 0, decay = 0, sustain = 1, release = 0;
  double vibratoRate = 0, vibratoDepth = 0;
  double lowpass = 0, lowpassEnd = 0;  // 0: no filter
  double pan = 0;                      // -1 left, 0 centre, 1 right; only in a stereo preset
  bool panned = false;
  uint64_t seed = 0;
};

Layer ReadLayer(const json& j, const std::string& path) {
  CheckFields(j, path,
              {"wave", "freq", "freqEnd", "sweep", "amp", "start", "duration", "attack", "decay", "sustain",
               "release", "vibrato", "lowpass", "lowpassEnd", "pan"});
  Layer layer;
  const auto wave = j.find("wave");
  if (wave == j.end()) Fail(path + ".wave", "missing");
  static constexpr std::pair<std::string_view, Wave> kWaves[] = {{"sine", Wave::Sine},
                                                                 {"square", Wave::Square},
                                                                 {"triangle", Wave::Triangle},
                                                                 {"saw", Wave::Saw},
                                                                 {"noise", Wave::Noise}};
  const auto known = std::find_if(std::begin(kWaves), std::end(kWaves), [&](const auto& w) {
    return wave->is_string() && wave->get_ref<const std::string&>() == w.first;
  });
  if (known == std::end(kWaves)) Fail(path + ".wave", "must be sine, square, triangle, saw or noise");
  layer.wave = known->second;

  // Noise has no pitch; its colour comes from the low-pass.
  if (j.contains("freq"))
    layer.freq = Frequency(j["freq"], path + ".freq");
  else if (layer.wave != Wave::Noise)
    Fail(path + ".freq", "missing");
  layer.freqEnd = j.contains("freqEnd") ? Frequency(j["freqEnd"], path + ".freqEnd") : layer.freq;
  if (const auto sweep = j.find("sweep"); sweep != j.end()) {
    if (*sweep == "exp")
      layer.sweep = Sweep::Exp;
    else if (*sweep != "linear")
      Fail(path + ".sweep", "must be linear or exp");
  }
  layer.amp = Number(j, path, "amp", 1.0, 0, 1);
  layer.start = Number(j, path, "start", 0.0, 0, kMaxSeconds);
  layer.duration = Number(j, path, "duration", std::nullopt, 0.001, kMaxSeconds);
  if (layer.start + layer.duration > kMaxSeconds) Fail(path, "ends after " + Format(kMaxSeconds) + " s");
  // A few milliseconds of attack and release by default: a hard edge clicks.
  layer.attack = Number(j, path, "attack", 0.003, 0, kMaxSeconds);
  layer.decay = Number(j, path, "decay", 0.0, 0, kMaxSeconds);
  layer.sustain = Number(j, path, "sustain", 1.0, 0, 1);
  layer.release = Number(j, path, "release", 0.01, 0, kMaxSeconds);
  if (const auto vibrato = j.find("vibrato"); vibrato != j.end()) {
    const std::string at = path + ".vibrato";
    CheckFields(*vibrato, at, {"rate", "depth"});
    layer.vibratoRate = Number(*vibrato, at, "rate", std::nullopt, 0, 100);
    layer.vibratoDepth = Number(*vibrato, at, "depth", std::nullopt, 0, 0.5);
  }
  if (j.contains("lowpass")) {
    layer.lowpass = Number(j, path, "lowpass", std::nullopt, 1, 20000);
    layer.lowpassEnd = Number(j, path, "lowpassEnd", layer.lowpass, 1, 20000);
  } else if (j.contains("lowpassEnd")) {
    Fail(path + ".lowpassEnd", "needs lowpass");
  }
  if (j.contains("pan")) {
    layer.pan = Number(j, path, "pan", std::nullopt, -1, 1);
    layer.panned = true;
  }
  return layer;
}

// At the halfway point from 100 to 400, Linear gives 250 and Exp gives 200, an equal ratio per
// step as the ear hears pitch. Exp needs a `from` above zero.
double Glide(double from, double to, Sweep sweep, double u) {
  return sweep == Sweep::Exp ? from * std::pow(to / from, u) : from + (to - from) * u;
}

// Attack from silence to 1, decay to the sustain level, then release to silence over the last
// `release` seconds of the layer.
double Envelope(const Layer& l, double t) {
  const auto held = [&l](double at) {
    // The strict comparisons skip a stage of zero length, so neither division meets a zero.
    if (at < l.attack) return at / l.attack;
    at -= l.attack;
    if (at < l.decay) return 1 + (l.sustain - 1) * at / l.decay;
    return l.sustain;
  };
  const double release = std::min(l.release, l.duration);
  const double off = l.duration - release;
  if (t < off || release <= 0) return held(t);
  // The fade starts from the level reached at `off`, so the curve does not jump there even if the
  // decay is unfinished. With a duration of 1 s, a release of 0.2 s and a held level of 0.5, t =
  // 0.9 gives 0.25.
  return held(off) * std::max(0.0, 1 - (t - off) / release);
}

// `phase` is in cycles and must be in [0, 1). The triangle starts at -1, passes 0 at a quarter and
// reaches 1 at a half. Noise has no phase and is handled in Render.
double Oscillator(Wave wave, double phase) {
  switch (wave) {
    case Wave::Sine:
      return std::sin(kTau * phase);
    case Wave::Square:
      return phase < 0.5 ? 1 : -1;
    case Wave::Triangle:
      return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
    case Wave::Saw:
      return 2 * phase - 1;
    case Wave::Noise:
      break;
  }
  return 0;
}

// splitmix64: small, and the same numbers everywhere.
struct NoiseSource {
  uint64_t state;
  double Next() {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // The top 53 bits fit a double exactly; scaling by 2^-52 gives [0, 2) before the shift down.
    return static_cast<double>(z >> 11) * 0x1p-52 - 1;  // [-1, 1)
  }
};

// Balance: the far side turns down, the near side keeps its level, so a centred layer is as loud
// as in a mono preset.
struct PanGains {
  double left, right;
};
PanGains Balance(double pan) {
  return {std::min(1.0, 1 - pan), std::min(1.0, 1 + pan)};
}

// Where a layer's rendering stands, so that it can go on in the next stretch of frames.
struct LayerState {
  explicit LayerState(uint64_t seed) : noise{seed} {}
  NoiseSource noise;
  double phase = 0, filtered = 0;
};

// Adds frames [from, to) of the layer into `mix` (`channels` interleaved; its first frame is frame
// `from`), which may run past the preset's length (`frames` in all). Stretches of one layer go in order.
void Render(const Layer& l, double rate, int channels, size_t frames, LayerState& state, size_t from,
            size_t to, std::vector<double>& mix) {
  const auto first = static_cast<size_t>(std::llround(l.start * rate));
  const auto count = static_cast<size_t>(std::llround(l.duration * rate));
  const size_t end = std::min({frames, first + count, to});
  const PanGains pan = Balance(l.pan);
  NoiseSource& noise = state.noise;
  double& phase = state.phase;
  double& filtered = state.filtered;
  // A fixed cutoff needs its coefficient once, not per sample.
  const bool fixedCutoff = l.lowpass == l.lowpassEnd;
  const double fixedAlpha = 1 - std::exp(-kTau * l.lowpass / rate);
  for (size_t i = std::max(first, from); i < end; ++i) {
    const double t = static_cast<double>(i - first) / rate;
    const double u = t / l.duration;
    double value;
    if (l.wave == Wave::Noise) {
      value = noise.Next();
    } else {
      value = Oscillator(l.wave, phase);
      double f = Glide(l.freq, l.freqEnd, l.sweep, u);
      if (l.vibratoDepth > 0) f *= 1 + l.vibratoDepth * std::sin(kTau * l.vibratoRate * t);
      phase += f / rate;
      phase -= std::floor(phase);
    }
    if (l.lowpass > 0) {
      const double alpha =
          fixedCutoff ? fixedAlpha : 1 - std::exp(-kTau * Glide(l.lowpass, l.lowpassEnd, l.sweep, u) / rate);
      filtered += alpha * (value - filtered);
      value = filtered;
    }
    value *= l.amp * Envelope(l, t);
    const size_t at = i - from;
    if (channels == 1) {
      mix[at] += value;
    } else {
      mix[2 * at] += value * pan.left;
      mix[2 * at + 1] += value * pan.right;
    }
  }
}

size_t LayerEnd(const Layer& l, double rate) {
  return static_cast<size_t>(std::llround(l.start * rate) + std::llround(l.duration * rate));
}

// Gives the layers of one preset different noise, so that two noise layers are not copies of each
// other. The result depends on the layer's position: inserting a layer ahead of others changes
// their noise.
uint64_t LayerSeed(uint64_t presetSeed, size_t index) {
  NoiseSource mixer{presetSeed ^ (0x51ed2701ull * (index + 1))};
  mixer.Next();
  return mixer.state;
}

}  // namespace

struct ClipPlan::Parts {
  std::vector<Layer> layers;
  double gain = 1;
  bool loop = false;
};

ClipPlan::ClipPlan() : parts_(std::make_unique<Parts>()) {}
ClipPlan::~ClipPlan() = default;

std::shared_ptr<const ClipPlan> ClipPlan::Check(const json& preset, int sampleRate) {
  if (sampleRate < 8000 || sampleRate > 192000) Fail("sampleRate", "must be from 8000 to 192000");
  CheckFields(preset, "preset", {"gain", "seed", "length", "loop", "layers", "instrument", "notes"});
  auto plan = std::shared_ptr<ClipPlan>(new ClipPlan());
  ClipPlan::Parts& parts = *plan->parts_;
  parts.gain = Number(preset, "preset", "gain", 1.0, 0, 16);
  uint64_t seed = 1;
  if (const auto s = preset.find("seed"); s != preset.end()) {
    if (!s->is_number_unsigned() && !(s->is_number_integer() && s->get<int64_t>() >= 0))
      Fail("preset.seed", "must be a whole number >= 0");
    seed = s->get<uint64_t>();
  }
  if (const auto loop = preset.find("loop"); loop != preset.end()) {
    if (!loop->is_boolean()) Fail("preset.loop", "must be true or false");
    parts.loop = loop->get<bool>();
    if (parts.loop && !preset.contains("length")) Fail("preset.loop", "needs length");
  }

  std::vector<Layer>& layers = parts.layers;
  double partSeconds = 0;
  const auto addLayer = [&](const json& j, const std::string& path) {
    if (layers.size() == kMaxParts) Fail(path, "too many layers and notes");
    layers.push_back(ReadLayer(j, path));
    layers.back().seed = LayerSeed(seed, layers.size());
    partSeconds += layers.back().duration;
    if (partSeconds > kMaxPartSeconds) Fail(path, "too much sound in one preset");
  };
  if (const auto list = preset.find("layers"); list != preset.end()) {
    if (!list->is_array()) Fail("layers", "must be a list");
    for (size_t i = 0; i < list->size(); ++i) addLayer((*list)[i], "layers[" + std::to_string(i) + "]");
  }
  const auto notes = preset.find("notes");
  const auto instrument = preset.find("instrument");
  if (instrument != preset.end() && !instrument->is_object()) Fail("instrument", "must be an object");
  if (notes != preset.end()) {
    if (!notes->is_array()) Fail("notes", "must be a list");
    // A note is the instrument with the note's own fields on top (freq, start, duration, amp, ...).
    for (size_t i = 0; i < notes->size(); ++i) {
      const std::string path = "notes[" + std::to_string(i) + "]";
      const json& note = (*notes)[i];
      if (!note.is_object()) Fail(path, "must be an object");
      json layer = instrument != preset.end() ? *instrument : json::object();
      for (const auto& [key, value] : note.items()) layer[key] = value;
      addLayer(layer, path);
    }
  }
  if (layers.empty()) Fail("preset", "has no layers and no notes");

  const double rate = sampleRate;
  size_t length = 0;
  if (preset.contains("length")) {
    length = static_cast<size_t>(
        std::llround(Number(preset, "preset", "length", std::nullopt, 0.001, kMaxSeconds) * rate));
  } else {
    for (const Layer& l : layers) length = std::max(length, LayerEnd(l, rate));
  }
  plan->frames_ = length;
  plan->sampleRate_ = sampleRate;
  plan->channels_ =
      std::any_of(layers.begin(), layers.end(), [](const Layer& l) { return l.panned; }) ? 2 : 1;
  return plan;
}

// Where the layers stand at the start of a stretch: only those begun and not yet done.
using LayerStarts = std::vector<std::pair<uint32_t, LayerState>>;

struct ClipPlan::Guide {
  double scale = 1;
  std::vector<int16_t> head;               // the start's samples, what rang past the end folded on
  std::vector<LayerStarts> layersAtBlock;  // by block
};

namespace {

// The frames rendered for a plan: a loop renders its whole last notes, and what sounds past its
// length goes on from its start (the tail).
size_t RenderedFrames(const std::vector<Layer>& layers, size_t frames, bool loop, double rate) {
  size_t rendered = frames;
  if (loop)
    for (const Layer& l : layers) rendered = std::max(rendered, LayerEnd(l, rate));
  return rendered;
}

}  // namespace

bool ClipPlan::MadeInBlocks() const {
  const size_t rendered = RenderedFrames(parts_->layers, frames_, parts_->loop, sampleRate_);
  return rendered * static_cast<size_t>(channels_) * sizeof(double) > kWholeMixBytes &&
         rendered - frames_ <= frames_;
}

std::vector<int16_t> ClipPlan::Render(const std::atomic<bool>* cancel) const {
  return RenderInStretches(cancel, nullptr);
}

std::vector<int16_t> ClipPlan::RenderInStretches(const std::atomic<bool>* cancel, Guide* guide) const {
  const double rate = sampleRate_;
  const auto channels = static_cast<size_t>(channels_);
  const std::vector<Layer>& layers = parts_->layers;
  const size_t rendered = RenderedFrames(layers, frames_, parts_->loop, rate);
  const size_t tail = rendered - frames_;
  // A long clip (the music) is made a stretch at a time, twice: once for its peak, then its samples,
  // instead of holding all of it in doubles (tens of megabytes) for a moment. The same sums, in the
  // same order, so the same samples.
  const bool stretches = MadeInBlocks();
  const size_t stretch = stretches ? kStretchFrames : rendered;
  std::vector<double> head, mix;  // head: the start, until what rings past the end is folded onto it
  // Calls `take(i, v)` with every sample of the clip (gain applied), the start last when it loops;
  // `atStretch(from, states)` before each stretch.
  const auto each = [&](auto&& take, auto&& atStretch) {
    std::vector<LayerState> states;
    states.reserve(layers.size());
    for (const Layer& l : layers) states.emplace_back(l.seed);
    for (size_t from = 0; from < rendered; from += stretch) {
      const size_t to = std::min(rendered, from + stretch);
      atStretch(from, states);
      mix.assign((to - from) * channels, 0.0);
      if (from == 0) head.reserve(tail * channels);
      for (size_t k = 0; k < layers.size(); ++k) {
        if (cancel && cancel->load()) return false;
        engine::Render(layers[k], rate, channels_, rendered, states[k], from, to, mix);
      }
      for (size_t i = from * channels; i < to * channels; ++i) {
        const double v = mix[i - from * channels];
        if (i < tail * channels) {
          head.push_back(v);  // waits for its fold
        } else if (i < frames_ * channels) {
          take(i, v * parts_->gain);
        } else {
          head[i - frames_ * channels] += v;
        }
      }
    }
    for (size_t i = 0; i < head.size(); ++i) take(i, head[i] * parts_->gain);
    head.clear();
    return true;
  };
  const auto noStretchNotes = [](size_t, const std::vector<LayerState>&) {};
  if (guide) {
    // One pass: the peak, the start's samples once it is known, and the layers at each block.
    double peak = 0;
    std::vector<double> start(tail * channels);
    const auto takePeak = [&peak, &start](size_t i, double v) {
      peak = std::max(peak, std::abs(v));
      if (i < start.size()) start[i] = v;
    };
    const auto note = [&](size_t from, const std::vector<LayerState>& states) {
      if (from >= frames_) return;
      LayerStarts& at = guide->layersAtBlock.emplace_back();
      for (size_t k = 0; k < layers.size(); ++k)
        if (static_cast<size_t>(std::llround(layers[k].start * rate)) < from &&
            from < LayerEnd(layers[k], rate))
          at.emplace_back(static_cast<uint32_t>(k), states[k]);
    };
    if (!each(takePeak, note)) return {};
    guide->scale = peak > kCeiling ? kCeiling / peak : 1.0;
    guide->head.resize(start.size());
    for (size_t i = 0; i < start.size(); ++i)
      guide->head[i] = static_cast<int16_t>(std::lround(start[i] * guide->scale * 32767));
    return {};
  }
  if (stretches) {
    double peak = 0;
    if (!each([&peak](size_t, double v) { peak = std::max(peak, std::abs(v)); }, noStretchNotes)) return {};
    const double scale = peak > kCeiling ? kCeiling / peak : 1.0;
    std::vector<int16_t> samples(frames_ * channels);
    if (!each([&samples, scale](
                  size_t i, double v) { samples[i] = static_cast<int16_t>(std::lround(v * scale * 32767)); },
              noStretchNotes))
      return {};
    return samples;
  }
  mix.assign(rendered * channels, 0.0);
  for (const Layer& l : layers) {
    if (cancel && cancel->load()) return {};
    LayerState state(l.seed);
    engine::Render(l, rate, channels_, rendered, state, 0, rendered, mix);
  }
  for (size_t i = frames_ * channels; i < mix.size(); ++i) mix[i % (frames_ * channels)] += mix[i];
  mix.resize(frames_ * channels);
  double peak = 0;
  for (double& v : mix) {
    v *= parts_->gain;
    peak = std::max(peak, std::abs(v));
  }
  const double scale = peak > kCeiling ? kCeiling / peak : 1.0;
  std::vector<int16_t> samples(mix.size());
  for (size_t i = 0; i < mix.size(); ++i)
    samples[i] = static_cast<int16_t>(std::lround(mix[i] * scale * 32767));
  return samples;
}

std::shared_ptr<const ClipPlan::Guide> ClipPlan::MakeGuide(const std::atomic<bool>* cancel) const {
  if (!MadeInBlocks()) return nullptr;
  auto guide = std::make_shared<Guide>();
  RenderInStretches(cancel, guide.get());
  if (cancel && cancel->load()) return nullptr;
  return guide;
}

std::vector<int16_t> ClipPlan::RenderBlock(const Guide& guide, size_t block) const {
  const double rate = sampleRate_;
  const auto channels = static_cast<size_t>(channels_);
  const std::vector<Layer>& layers = parts_->layers;
  if (block >= guide.layersAtBlock.size()) return {};
  const size_t rendered = RenderedFrames(layers, frames_, parts_->loop, rate);
  const size_t from = block * kBlockFrames;
  const size_t to = std::min(frames_, from + kBlockFrames);
  std::vector<LayerState> states;
  states.reserve(layers.size());
  for (const Layer& l : layers) states.emplace_back(l.seed);
  for (const auto& [k, state] : guide.layersAtBlock[block]) states[k] = state;
  std::vector<double> mix((to - from) * channels, 0.0);
  for (size_t k = 0; k < layers.size(); ++k)
    engine::Render(layers[k], rate, channels_, rendered, states[k], from, to, mix);
  std::vector<int16_t> samples(mix.size());
  for (size_t i = from * channels; i < to * channels; ++i)
    samples[i - from * channels] = i < guide.head.size()
                                       ? guide.head[i]
                                       : static_cast<int16_t>(std::lround(
                                             mix[i - from * channels] * parts_->gain * guide.scale * 32767));
  return samples;
}

std::shared_ptr<const ClipPlan> ClipPlan::Make(const nlohmann::json& preset, int sampleRate,
                                               std::string* error) {
  try {
    auto plan = Check(preset, sampleRate);
    if (error) error->clear();
    return plan;
  } catch (const PresetError& e) {
    if (error) *error = e.text;
  } catch (const json::exception& e) {
    if (error) *error = std::string("preset: ") + e.what();
  }
  return nullptr;
}

AudioClip SynthesizeClip(const nlohmann::json& preset, int sampleRate, std::string* error) {
  AudioClip clip;
  clip.sampleRate = sampleRate;
  if (const auto plan = ClipPlan::Make(preset, sampleRate, error)) {
    clip.channels = plan->channels();
    clip.samples = plan->Render();
  }
  return clip;
}

}  // namespace engine
