/*
 * Follows a sound from its JSON preset to a playing voice: presets rendered to clips, a library
 * that loads a file of them, AudioSource components that play clips through the engine, and the
 * SDL device. The synthesizer tests judge samples by their peaks, zero crossings and steps; the
 * library tests use both the shipped content and small files written on the spot. The AudioSource
 * tests run on a simulated device that moves with the engine's steps, so they can be exact to a
 * frame. The SDL test has a real audio thread and waits for it with a time limit.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine_fixture.h"
#include "harness/game_harness.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_library.h"
#include "platform/audio/simulated_audio_device.h"
#include "platform/audio/synth.h"
#include "platform/backend/sdl/sdl_audio_device.h"

namespace engine::testing {
namespace {

using nlohmann::json;
constexpr int kRate = 44100;

// For presets that should be good. The check is not fatal: a bad preset is reported with its text,
// and the test goes on with an empty clip.
AudioClip Synth(const json& preset) {
  std::string error;
  AudioClip clip = SynthesizeClip(preset, kRate, &error);
  EXPECT_EQ(error, "") << preset.dump();
  return clip;
}

// freq is given for noise too. The synthesizer accepts it there, or Synth would report an error.
json Tone(const char* wave, double start, double duration) {
  return {{"wave", wave}, {"freq", 440}, {"start", start}, {"duration", duration}};
}

// The bounds count samples, not frames, so both sides of a stereo clip are taken together. The end
// is clamped to the size, and an empty clip gives 0.
int Peak(const std::vector<int16_t>& s, size_t from = 0, size_t to = std::numeric_limits<size_t>::max()) {
  int peak = 0;
  for (size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::abs(int{s[i]}));
  return peak;
}

// Upward zero crossings per second over [from, to) seconds: the pitch of a plain tone.
double Pitch(const AudioClip& clip, double from, double to) {
  const auto a = static_cast<size_t>(from * clip.sampleRate), b = static_cast<size_t>(to * clip.sampleRate);
  int crossings = 0;
  // Starts at a + 1 because each step looks back one sample. One crossing is worth 1 / (to - from)
  // Hz, which is 10 Hz over a 0.1 s window, so the checks on short windows allow 15 Hz or more.
  for (size_t i = a + 1; i < b; ++i) crossings += clip.samples[i - 1] < 0 && clip.samples[i] >= 0;
  return crossings / (to - from);
}

TEST(AudioSynthTest, EveryWaveSoundsOnlyInsideItsLayerAndNeverReachesFullScale) {
  for (const char* wave : {"sine", "square", "triangle", "saw", "noise"}) {
    SCOPED_TRACE(wave);
    // Gain far past full scale: the mix must be scaled back rather than clip.
    const AudioClip clip = Synth({{"gain", 8}, {"layers", {Tone(wave, 0.1, 0.2)}}});
    ASSERT_EQ(clip.samples.size(), 13230u);  // start + duration
    EXPECT_EQ(clip.sampleRate, kRate);
    // The layer starts at 0.1 s, so the first 4410 samples are lead-in.
    EXPECT_EQ(Peak(clip.samples, 0, 4410), 0);
    EXPECT_GT(Peak(clip.samples, 4410), 25000);
    EXPECT_LT(Peak(clip.samples), 32000);
    EXPECT_LT(std::abs(clip.samples.back()), 200) << "the release ends in silence";

    // length stretches the clip past its last layer: 0.5 s is 22050 samples, and those from 13230
    // on are padding.
    const AudioClip padded = Synth({{"length", 0.5}, {"layers", {Tone(wave, 0.1, 0.2)}}});
    ASSERT_EQ(padded.samples.size(), 22050u);
    EXPECT_EQ(Peak(padded.samples, 13230), 0);
  }
}

TEST(AudioSynthTest, PitchFollowsFrequencySweepsAndNoteNames) {
  const json steady = {{"layers", {{{"wave", "sine"}, {"freq", 441}, {"duration", 1}}}}};
  // A crossing at the very start has no sample before it and is not counted, hence the tolerance
  // of 2.
  EXPECT_NEAR(Pitch(Synth(steady), 0, 1), 441, 2);

  struct Case {
    const char* sweep;
    double midPitch;
  };
  // Halfway from 200 to 800 Hz a linear sweep is at 500. An exponential one grows by equal
  // factors, so it is at 200 * sqrt(4) = 400.
  for (const Case& c : {Case{"linear", 500}, Case{"exp", 400}}) {
    const json sweep = {
        {"layers",
         {{{"wave", "sine"}, {"freq", 200}, {"freqEnd", 800}, {"sweep", c.sweep}, {"duration", 1}}}}};
    const AudioClip clip = Synth(sweep);
    EXPECT_NEAR(Pitch(clip, 0.45, 0.55), c.midPitch, 25) << c.sweep;
    // At 0.95 s the linear sweep is at 770 Hz and the exponential one at about 746, so one range
    // serves both.
    EXPECT_NEAR(Pitch(clip, 0.9, 1.0), 780, 40) << c.sweep;
  }

  const auto note = [](json freq) {
    return json{{"layers", {{{"wave", "saw"}, {"freq", freq}, {"duration", 0.2}}}}};
  };
  // C#5 is four semitones above A4, 440 * 2^(4/12), and Bb3 is eleven below it. The samples are
  // compared exactly, so the frequencies are written out to double precision.
  EXPECT_EQ(Synth(note("A4")).samples, Synth(note(440)).samples);
  EXPECT_EQ(Synth(note("C#5")).samples, Synth(note(554.3652619537442)).samples);
  EXPECT_EQ(Synth(note("Bb3")).samples, Synth(note(233.08188075904496)).samples);
}

// A square wave sits at plus or minus its level, so the peak of a short window reads the envelope
// directly. The attack runs to 0.1 s, the decay to 0.2, the sustain to 0.8 and the release to 1.0:
// the release lies inside the duration, not after it.
TEST(AudioSynthTest, EnvelopeShapesTheLevel) {
  // Sustain at half level: in the middle the tone is half as loud as the layer's amplitude.
  const AudioClip clip = Synth({{"layers",
                                 {{{"wave", "square"},
                                   {"freq", 100},
                                   {"amp", 0.8},
                                   {"duration", 1},
                                   {"attack", 0.1},
                                   {"decay", 0.1},
                                   {"sustain", 0.5},
                                   {"release", 0.2}}}}});
  // The 10 ms window holds one whole cycle at 100 Hz.
  const auto at = [&](double seconds) {
    return Peak(clip.samples, static_cast<size_t>(seconds * kRate),
                static_cast<size_t>((seconds + 0.01) * kRate));
  };
  EXPECT_EQ(clip.samples.front(), 0) << "starts from silence";
  // The window ends at 0.03 s, where the attack has climbed to 0.3 of its peak.
  EXPECT_NEAR(at(0.02), 0.8 * 0.3 * 32767, 0.8 * 0.1 * 32767) << "rising";
  // This window runs from 0.095 to 0.105 s, across the peak at 0.1.
  EXPECT_NEAR(at(0.095), 0.8 * 32767, 400) << "attack peak";
  EXPECT_NEAR(at(0.5), 0.4 * 32767, 50) << "sustain";
  // At 0.9 s half of the release has gone by, so half of the sustained 0.4 is left. The wide
  // tolerance is for the level falling within the window.
  EXPECT_NEAR(at(0.9), 0.4 * 0.5 * 32767, 0.4 * 0.1 * 32767) << "halfway through the release";
}

TEST(AudioSynthTest, NoiseIsSeededAndLowPassSmoothsIt) {
  const auto noise = [](int seed, std::optional<double> lowpass) {
    json layer = {{"wave", "noise"}, {"duration", 0.2}};
    // Without a value the key is left out altogether, so the layer has no filter.
    if (lowpass) layer["lowpass"] = *lowpass;
    return json{{"seed", seed}, {"layers", {layer}}};
  };
  EXPECT_EQ(Synth(noise(4, {})).samples, Synth(noise(4, {})).samples);
  EXPECT_NE(Synth(noise(4, {})).samples, Synth(noise(5, {})).samples);

  // Mean step between samples relative to the level: large for white noise, small once filtered.
  const auto roughness = [](const AudioClip& clip) {
    double step = 0, level = 0;
    for (size_t i = 1; i < clip.samples.size(); ++i) {
      step += std::abs(clip.samples[i] - clip.samples[i - 1]);
      level += std::abs(clip.samples[i]);
    }
    return step / level;
  };
  EXPECT_GT(roughness(Synth(noise(4, {}))), 1.0);
  EXPECT_LT(roughness(Synth(noise(4, 300.0))), 0.5);
}

TEST(AudioSynthTest, NotesPlayTheInstrumentAtTheirTimes) {
  // The second note starts at 0.2 s and lasts 0.1, so the clip is 0.3 s long, 13230 samples, with
  // nothing between samples 4410 and 8820.
  const json jingle = {
      {"instrument", {{"wave", "sine"}, {"amp", 0.8}, {"attack", 0.001}, {"release", 0.001}}},
      {"notes",
       {{{"freq", 400}, {"start", 0}, {"duration", 0.1}},
        {{"freq", "A5"}, {"start", 0.2}, {"duration", 0.1}, {"wave", "square"}, {"amp", 0.5}}}}};
  const AudioClip clip = Synth(jingle);
  ASSERT_EQ(clip.samples.size(), 13230u);
  EXPECT_EQ(Peak(clip.samples, 4411, 8820), 0) << "a rest between the notes";
  EXPECT_NEAR(Pitch(clip, 0, 0.1), 400, 15);
  EXPECT_NEAR(Pitch(clip, 0.2, 0.3), 880, 15);
  // The note's own amp of 0.5 peaks at about 16384; the instrument's 0.8 would give about 26214.
  EXPECT_NEAR(Peak(clip.samples, 8820), 0.5 * 32767, 50) << "a note overrides the instrument";
}

TEST(AudioSynthTest, BadPresetsGiveAnErrorAndAnEmptyClip) {
  // A complete layer. The two helpers below change one field in a copy of it, so that field is
  // what the error has to name.
  const json good = {{"wave", "sine"}, {"freq", 440}, {"duration", 0.1}};
  const auto with = [&](const char* key, json value) {
    json layer = good;
    layer[key] = std::move(value);
    return json{{"layers", {layer}}};
  };
  const auto without = [&](const char* key) {
    json layer = good;
    layer.erase(key);
    return json{{"layers", {layer}}};
  };
  struct Case {
    json preset;
    const char* fragment;  // the error names what is wrong
  };
  // 119.95 is a valid start by itself, but with the 0.1 s duration the layer ends at 120.05, just
  // past the limit. A note takes the fields it lacks from the instrument, so a note without a wave
  // fails when no instrument gives one, and a note can spoil a good instrument with its own
  // duration.
  const Case cases[] = {
      {json::array(), "must be an object"},
      {json::object(), "no layers"},
      {{{"layers", json::array()}}, "no layers"},
      {{{"layers", 3}}, "layers"},
      {without("wave"), "layers[0].wave: missing"},
      {with("wave", "organ"), "layers[0].wave"},
      {without("freq"), "layers[0].freq: missing"},
      {without("duration"), "layers[0].duration: missing"},
      {with("duration", -0.1), "duration"},
      {with("duration", 0), "duration"},
      {with("duration", 121), "duration"},
      {with("start", 119.95), "ends after 120"},
      {with("amp", std::numeric_limits<double>::quiet_NaN()), "amp"},
      {with("attack", std::numeric_limits<double>::infinity()), "attack"},
      {with("amp", "loud"), "amp"},
      {with("sustain", 1.5), "sustain"},
      {with("release", -1), "release"},
      {with("freq", 0), "freq"},
      {with("freq", "H4"), "bad note name"},
      {with("freq", "C#"), "bad note name"},
      {with("freqEnd", true), "freqEnd"},
      {with("sweep", "log"), "sweep"},
      {with("atack", 0.1), "atack: unknown field"},
      {with("vibrato", {{"rate", 5}}), "vibrato.depth: missing"},
      {with("vibrato", 5), "vibrato"},
      {with("lowpass", -100), "lowpass"},
      {with("lowpassEnd", 100), "needs lowpass"},
      {{{"gain", -1}, {"layers", {good}}}, "gain"},
      {{{"seed", -1}, {"layers", {good}}}, "seed"},
      {{{"length", 140}, {"layers", {good}}}, "length"},
      {{{"volume", 1}, {"layers", {good}}}, "volume: unknown field"},
      {{{"notes", {{{"freq", 440}, {"duration", 0.1}}}}}, "notes[0].wave: missing"},
      {{{"instrument", good}, {"notes", {{{"duration", -1}}}}}, "notes[0].duration"},
      {{{"instrument", good}, {"notes", {1}}}, "notes[0]: must be an object"},
      {{{"instrument", good}, {"notes", "C4"}}, "notes"},
      {{{"instrument", 1}, {"notes", json::array()}}, "instrument"},
  };
  for (const Case& c : cases) {
    std::string error;
    const AudioClip clip = SynthesizeClip(c.preset, kRate, &error);
    EXPECT_TRUE(clip.samples.empty()) << c.preset.dump();
    // A fragment is looked for, not the whole message, so the wording around it may change.
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.preset.dump() << " -> " << error;
  }

  std::string error;
  // The preset is good here; the sample rate of 0 is what must be refused.
  EXPECT_TRUE(SynthesizeClip({{"layers", {good}}}, 0, &error).samples.empty());
  EXPECT_NE(error, "");
  // error is left as the failed call above set it; a fresh string would prove nothing.
  EXPECT_FALSE(SynthesizeClip({{"layers", {good}}}, kRate, &error).samples.empty());
  EXPECT_EQ(error, "") << "a good preset clears the error";
  EXPECT_TRUE(SynthesizeClip(json::array()).samples.empty()) << "no error out-parameter needed";
}

TEST(AudioClipLibraryTest, ShippedPresetsAllLoad) {
  Log log;
  log.SetEcho(false);
  log.SetCapture(true);
  ClipLibrary library;
  EXPECT_TRUE(library.Load(std::string(MD_SOURCE_CONTENT_DIR) + "/audio/presets.json", log));
  // What follows << is evaluated when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(log.captured().empty()) << log.captured().front().text;
  for (const char* name : {"click", "coin", "whoosh", "reward", "merge", "ko", "music_loop", "teleport",
                           "charge_jingle", "panel_jingle"}) {
    const ClipHandle clip = library.Get(name);
    ASSERT_TRUE(clip) << name;
    EXPECT_EQ(clip->name, name);
    // A clip may have its samples still to be made. Samples() makes them, where reading the
    // samples field could find it empty.
    EXPECT_GT(Peak(clip->Samples()), 3000) << name << " is audible";
    EXPECT_LT(Peak(clip->Samples()), 32000) << name;
  }
  EXPECT_LT(library.Get("click")->Length(), 0.1f) << "a tap sound must be short";
  EXPECT_GE(library.Get("music_loop")->Length(), 60.0f) << "a minute at least before it repeats";
  EXPECT_LE(library.Get("music_loop")->Length(), 120.0f);
  // The loop's end leads into its start without a jump (a click at every repeat), on both sides.
  const ClipHandle loop = library.Get("music_loop");
  ASSERT_EQ(loop->channels, 2) << "the music is in stereo";
  const std::vector<int16_t>& music = loop->Samples();
  const size_t frames = loop->Frames();
  for (size_t side = 0; side < 2; ++side) {
    // The index wraps round, so at(frames) is this side's first sample again and the loop below
    // can step across the seam.
    const auto at = [&](size_t frame) { return int{music[2 * (frame % frames) + side]}; };
    EXPECT_LE(std::abs(at(frames - 1) - at(0)), 300) << side;
    int seamStep = 0;
    // Takes the last 64 steps inside the clip and then, at i == frames, the step from the last
    // sample to the first.
    for (size_t i = frames - 64; i <= frames; ++i) seamStep = std::max(seamStep, std::abs(at(i) - at(i - 1)));
    EXPECT_LE(seamStep, 300) << "the loop's last moment is smooth and leads into its first, side " << side;
  }
  // Get gives an empty handle for a name without a clip, whether the file has it as a note or not
  // at all.
  EXPECT_FALSE(library.Get("_comment"));
  EXPECT_FALSE(library.Get("missing"));
}

// A skill naming a missing clip would play nothing, silently.
TEST(AudioClipLibraryTest, EverySkillSoundIsAShippedPresetAndFitsQuickPlay) {
  Log log;
  log.SetEcho(false);
  ClipLibrary library;
  ASSERT_TRUE(library.Load(std::string(MD_SOURCE_CONTENT_DIR) + "/audio/presets.json", log));
  const Storage::ReadResult file =
      Storage::ReadAll(std::string(MD_SOURCE_CONTENT_DIR) + "/config/skills.json");
  ASSERT_TRUE(file.text) << file.error;
  const json skills = json::parse(*file.text);
  struct Field {
    const char* key;
    float longest;  // seconds: a skill repeats every few seconds
  };
  for (const char* kind : {"melee", "ranged"}) {
    // Ends the test here if the count is off, before the loop below indexes ten levels.
    ASSERT_EQ(skills.at(kind).size(), 10u) << kind;
    for (size_t level = 0; level < 10; ++level) {
      for (const Field& f :
           {Field{"chargeSound", 1.0f}, Field{"spawnSound", 0.8f}, Field{"impactSound", 0.95f}}) {
        // at() throws when the field is missing, so each level has to name all three sounds.
        const std::string name = skills[kind][level].at(f.key).get<std::string>();
        SCOPED_TRACE(std::string(kind) + " " + std::to_string(level) + " " + f.key + " " + name);
        const ClipHandle clip = library.Get(name);
        ASSERT_TRUE(clip);
        EXPECT_LE(clip->Length(), f.longest);
        EXPECT_GT(Peak(clip->Samples()), 3000) << "audible";
        EXPECT_LT(std::abs(int{clip->Samples().front()}) + std::abs(int{clip->Samples().back()}), 200)
            << "starts and ends in silence";
      }
    }
  }
}

TEST(AudioClipLibraryTest, BadPresetsAreLoggedAndTheRestLoad) {
  md::testing::TempFolder folder;
  Log log;
  log.SetEcho(false);
  log.SetCapture(true);
  ClipLibrary library;

  const json tone = {{"layers", {{{"wave", "sine"}, {"freq", 440}, {"duration", 0.1}}}}};
  // a and c are good, b has layers of the wrong kind and d is not an object. _comment is passed
  // over without a log line, which is why two are expected and not three.
  const json presets = {{"_comment", "notes"}, {"a", tone}, {"b", {{"layers", 1}}}, {"c", tone}, {"d", 5}};
  const std::string path = folder.File("presets.json");
  ASSERT_TRUE(Storage::WriteAtomic(path, presets.dump()));
  // False means that something was wrong, not that nothing was loaded: the good presets are in the
  // library all the same.
  EXPECT_FALSE(library.Load(path, log));
  EXPECT_EQ(library.size(), 2u);
  EXPECT_TRUE(library.Get("a") && library.Get("c"));
  EXPECT_FALSE(library.Get("b") || library.Get("d") || library.Get("_comment"));
  ASSERT_EQ(log.captured().size(), 2u);
  EXPECT_TRUE(log.Contains("'b'") && log.Contains("'d'"));

  // Unreadable or broken files are logged and keep what was loaded.
  for (const char* text : {"{\"a\": ", "[1, 2]"}) {
    // Cleared each time, so that the count of one belongs to this file alone.
    log.ClearCaptured();
    ASSERT_TRUE(Storage::WriteAtomic(path, text));
    EXPECT_FALSE(library.Load(path, log)) << text;
    EXPECT_EQ(log.captured().size(), 1u) << text;
  }
  log.ClearCaptured();
  EXPECT_FALSE(library.Load(folder.File("missing.json"), log));
  EXPECT_EQ(log.captured().size(), 1u);
  // After three failed loads, the two clips of the first one are still there.
  EXPECT_EQ(library.size(), 2u);
}

class AudioSourceTest : public EngineTest {
 protected:
  AudioSourceTest() {
    auto device = std::make_unique<SimulatedAudioDevice>();
    // Must be read before the move: from then on the engine owns the device, and this pointer just
    // looks at it.
    device_ = device.get();
    engine_.SetAudioDevice(std::move(device));
    Step();
  }

  static ClipHandle Clip(double seconds) {
    auto clip = std::make_shared<AudioClip>();
    // The length goes by the clip's own default rate. A constant level will do, as these tests
    // look at when a clip plays, not at how it sounds.
    clip->samples.assign(static_cast<size_t>(seconds * clip->sampleRate), 100);
    return clip;
  }
  AudioSource* Source(ClipHandle clip, GameObject* parent = nullptr) {
    auto* source = engine_.CreateObject("speaker", parent)->AddComponent<AudioSource>();
    // Outside a build scope, Awake and OnEnable have already run without the clip, so a test of
    // playOnEnable has to switch the object off and on or build it in a scope.
    source->clip = std::move(clip);
    return source;
  }

  SimulatedAudioDevice* device_;
};

TEST_F(AudioSourceTest, PlaysForTheClipsLengthOrLoops) {
  AudioSource* once = Source(Clip(0.25));
  AudioSource* looped = Source(Clip(0.25));
  looped->loop = true;
  EXPECT_FALSE(once->isPlaying());
  once->Play();
  looped->Play();
  // Like a tween: 0.25 s started now ends in the 15th frame from here.
  Step(14);
  EXPECT_TRUE(once->isPlaying());
  Step();
  EXPECT_FALSE(once->isPlaying());
  Step(100);
  EXPECT_TRUE(looped->isPlaying());
  looped->Stop();
  EXPECT_FALSE(looped->isPlaying());

  once->Play();
  Step(5);
  // Comes 5 frames into the clip. The 14 that follow make 19 since the first Play, past the clip's
  // 15, so it can still be playing just because this call began it anew.
  once->Play();  // restarts from the beginning
  Step(14);
  EXPECT_TRUE(once->isPlaying());

  once->clip = nullptr;
  once->Play();
  EXPECT_FALSE(once->isPlaying()) << "no clip: nothing plays";
  once->clip = std::make_shared<AudioClip>();
  once->Play();
  EXPECT_FALSE(once->isPlaying()) << "an empty clip: nothing plays";
}

TEST_F(AudioSourceTest, VolumeIsClampedAndReachesThePlayingVoice) {
  AudioSource* source = Source(Clip(1));
  // Written straight to the field, past SetVolume, so Play has to clamp it before it reaches the
  // device.
  source->volume = 3;
  source->Play();
  EXPECT_EQ(device_->Volume(0), 1.0f);
  EXPECT_EQ(source->GetVolume(), 1.0f);
  struct Case {
    float set, expected;
  };
  // A NaN compares false with both limits, so a careless clamp could pass it on; it has to come
  // out as 0.
  for (const Case& c : {Case{0.3f, 0.3f}, Case{-2, 0}, Case{7, 1}, Case{std::nanf(""), 0}}) {
    source->SetVolume(c.set);
    EXPECT_EQ(source->GetVolume(), c.expected) << c.set;
    EXPECT_EQ(device_->Volume(0), c.expected) << c.set;
  }
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, InactiveObjectsAreSilentAndPlayOnEnableRestarts) {
  GameObject* panel = engine_.CreateObject("panel");
  AudioSource* music = Source(Clip(1), panel);
  music->loop = true;
  music->Play();
  panel->SetActive(false);
  EXPECT_FALSE(music->isPlaying()) << "deactivating a parent stops the sound";
  music->Play();
  EXPECT_FALSE(music->isPlaying()) << "an inactive source does not play";
  panel->SetActive(true);
  EXPECT_FALSE(music->isPlaying()) << "without playOnEnable it stays quiet";

  music->playOnEnable = true;
  // playOnEnable acts on the change from inactive to active, so the panel has to go off and on
  // again.
  panel->SetActive(false);
  panel->SetActive(true);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(device_->Looping(0));
  music->SetEnabled(false);
  EXPECT_FALSE(music->isPlaying()) << "disabling the component stops it too";
  music->Play();
  EXPECT_FALSE(music->isPlaying());

  // Built inside a scope: the clip is set before Awake and OnEnable run.
  {
    // Awake and OnEnable run when the scope ends, so the checks stand after the closing brace. The
    // music has voice 0, so the jingle gets voice 1.
    Engine::BuildScope scope(engine_);
    AudioSource* jingle = Source(Clip(1));
    jingle->playOnEnable = true;
  }
  EXPECT_EQ(device_->OpenVoiceCount(), 2);
  EXPECT_TRUE(device_->IsPlaying(1));
}

// As on a phone: while the player is away, game time and sound stand still.
TEST_F(AudioSourceTest, AwayHoldsGameTimeAndSound) {
  // The clip lasts 15 frames. The 6 before the break and 6 after it leave 3, and the last 12 run
  // past its end. If the 60 frames away counted, it would be over long before.
  AudioSource* source = Source(Clip(0.25));
  source->Play();
  Step(6);
  engine_.ApplicationPause(true);
  const double time = engine_.clock.time;
  Step(60);
  EXPECT_TRUE(device_->paused());
  EXPECT_EQ(engine_.clock.time, time);
  EXPECT_TRUE(source->isPlaying()) << "a 0.25 s sound waits out a second away";
  engine_.ApplicationPause(false);
  Step(6);
  EXPECT_GT(engine_.clock.time, time);
  EXPECT_TRUE(source->isPlaying());
  Step(12);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, DestroyingTheObjectClosesItsVoice) {
  AudioSource* a = Source(Clip(1));
  Source(Clip(1));
  EXPECT_EQ(device_->OpenVoiceCount(), 2);
  a->loop = true;
  a->Play();
  engine_.Destroy(&a->gameObject());
  // The checks come after a whole step, so the object may be taken down in the frame after
  // Destroy. The pointer a must not be used from here on.
  Step();
  EXPECT_EQ(device_->OpenVoiceCount(), 1);
  EXPECT_FALSE(device_->IsPlaying(0));
  Source(Clip(1));
  EXPECT_EQ(device_->OpenVoiceCount(), 2) << "closed voices are reused";
}

// Runs on machines without a sound card through SDL's dummy driver; skips if even that is missing.
TEST(AudioSdlDeviceTest, VoicesPlayStopAndLetTheirClipsGoWhenDone) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  // Copied, because the setenv below may change or free the text that getenv points to.
  const std::string saved = old ? old : "";
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  Log log;
  log.SetEcho(false);
  log.SetCapture(true);
  MainThreadQueue said;
  std::unique_ptr<SdlAudioDevice> device = SdlAudioDevice::Start(log, said);
  const bool opened = device->WaitOpened();
  // Put back once the opening is over, as the driver is chosen while the device opens, and before
  // the first ASSERT or skip, so that no way out of this test leaves the dummy driver set for
  // others.
  if (old)
    ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    ::unsetenv("SDL_AUDIODRIVER");
  // What the device says about its opening is queued for the main thread, so the queue has to be
  // drained before the log is read.
  said.Drain(0);
  ASSERT_EQ(log.captured().size(), 1u) << "the opening says how it went";
  if (!opened) GTEST_SKIP() << log.captured().front().text;

  std::vector<int> voices;
  for (int i = 0; i < 12; ++i) voices.push_back(device->OpenVoice());
  EXPECT_EQ(voices.front(), 0);
  EXPECT_EQ(voices.back(), 11);

  // Two seconds is long enough that voice 11 will not have run out by itself when it is stopped.
  ClipHandle clip = std::make_shared<AudioClip>(Synth({{"layers", {Tone("sine", 0, 2)}}}));
  device->Play(voices[11], clip, 0.5f, false);
  device->Play(voices[3], clip, 0.5f, true);
  EXPECT_TRUE(device->IsPlaying(voices[11]));
  EXPECT_TRUE(device->IsPlaying(voices[3]));
  device->SetVolume(voices[3], 0.1f);
  device->Stop(voices[11]);
  EXPECT_FALSE(device->IsPlaying(voices[11])) << "a stopped voice is done at once (its fade aside)";
  // Neither a null clip nor one without samples may leave the voice playing.
  device->Play(voices[0], nullptr, 1, false);
  EXPECT_FALSE(device->IsPlaying(voices[0]));
  device->Play(voices[0], std::make_shared<AudioClip>(), 1, false);
  EXPECT_FALSE(device->IsPlaying(voices[0]));

  // Paused (the player away), a looping voice holds on and plays on when back.
  device->SetPaused(true);
  EXPECT_TRUE(device->IsPlaying(voices[3]));
  device->SetPaused(false);

  // The device holds the clip while a voice may sound it, even once the game has let it go.
  const std::weak_ptr<const AudioClip> watch = clip;
  clip.reset();
  device->Advance(0.016f);
  // The test has dropped its handle, but voice 3 still loops the clip, so the device must be
  // holding it.
  EXPECT_FALSE(watch.expired());
  device->CloseVoice(voices[3]);
  EXPECT_FALSE(device->IsPlaying(voices[3]));
  // Waits at most 200 rounds of 5 ms, about a second, and stops as soon as the clip is released.
  // Advance is called in each round, as a running game would, so that the device can let go of
  // voices that have finished.
  for (int i = 0; i < 200 && !watch.expired(); ++i) {  // the fades end on the audio thread
    SDL_Delay(5);
    device->Advance(0.005f);
  }
  EXPECT_TRUE(watch.expired());

  // The number 3 comes back, where a newly made voice would be 12.
  EXPECT_EQ(device->OpenVoice(), voices[3]) << "closed voices are reused";
  EXPECT_FALSE(device->IsPlaying(-1));
  device->Play(99, nullptr, 1, false);  // unknown voices are ignored
}

}  // namespace
}  // namespace engine::testing
