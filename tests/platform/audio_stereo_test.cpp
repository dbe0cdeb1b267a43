/*
 * Checks how the mixer treats the two sides of its output, clips whose samples are made later, the
 * loudness measure and the shipped music loop. The mixing tests play a clip into a fresh bus and
 * mostly compare levels as ratios, which keeps the bus gain out of the results. The late clips are
 * given no worker, so their samples come into being when the test itself asks for them. The
 * loudness and music tests measure finished samples without mixing them.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/clip_library.h"
#include "platform/audio/loudness.h"
#include "platform/audio/mixer.h"
#include "platform/audio/synth.h"
#include "platform/core/log.h"

namespace engine::testing {
namespace {

using nlohmann::json;

constexpr int kRate = 44100;

ClipHandle Tone(double seconds, double amplitude, int channels = 1) {
  auto clip = std::make_shared<AudioClip>();
  clip->channels = channels;
  const auto frames = static_cast<size_t>(seconds * kRate);
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      clip->samples.push_back(static_cast<int16_t>(std::lround(
          amplitude * 32767 * std::sin(2 * std::numbers::pi * 440 * static_cast<double>(i) / kRate))));
  return clip;
}

// side is 0 for left and 1 for right; the walk starts there and steps over the other side's
// samples.
double Rms(const std::vector<float>& stereo, size_t side) {
  double sum = 0;
  for (size_t i = side; i < stereo.size(); i += 2) {
    const auto v = static_cast<double>(stereo[i]);
    sum += v * v;
  }
  return std::sqrt(sum / static_cast<double>(stereo.size() / 2));
}

// A new bus for each call keeps fades and gains of an earlier play out of the result. The default
// 4096 frames are fewer than the 8820 of a 0.2 s tone, so the tone fills the buffer.
std::vector<float> MixOf(const ClipHandle& clip, Voicing voicing, size_t frames = 4096) {
  mix::Bus bus(kRate);
  bus.Play(0, clip, 0.5f, false, voicing);
  std::vector<float> out(2 * frames);
  bus.Mix(out.data(), frames);
  return out;
}

TEST(AudioStereoTest, APannedSoundLeansToItsSideAndACentredOneIsAsBefore) {
  const ClipHandle tone = Tone(0.2, 0.5);
  const std::vector<float> centre = MixOf(tone, {});
  EXPECT_DOUBLE_EQ(Rms(centre, 0), Rms(centre, 1));
  const std::vector<float> left = MixOf(tone, {.pan = -0.35f});
  EXPECT_DOUBLE_EQ(Rms(left, 0), Rms(centre, 0)) << "the near side keeps its level";
  // A pan of -0.35 leaves the left alone and scales the right by 1 - 0.35 = 0.65.
  EXPECT_NEAR(Rms(left, 1) / Rms(left, 0), 0.65, 1e-3) << "the far side turns down";
  const std::vector<float> right = MixOf(tone, {.pan = 0.35f});
  EXPECT_DOUBLE_EQ(Rms(right, 1), Rms(left, 0));
  EXPECT_DOUBLE_EQ(Rms(right, 0), Rms(left, 1));
}

TEST(AudioStereoTest, AStereoClipKeepsItsSidesAndPitchAndLevelShapeAPlay) {
  auto wide = std::make_shared<AudioClip>();
  wide->channels = 2;
  // Four frames, left up and right down. Mixing three of them stays inside the clip.
  wide->samples = {8000, -8000, 8000, -8000, 8000, -8000, 8000, -8000};
  const std::vector<float> out = MixOf(wide, {}, 3);
  EXPECT_GT(out[0], 0);
  EXPECT_LT(out[1], 0);
  EXPECT_EQ(wide->Frames(), 4u);

  const ClipHandle tone = Tone(0.2, 0.5);
  EXPECT_NEAR(Rms(MixOf(tone, {.level = 0.5f}), 0) / Rms(MixOf(tone, {}), 0), 0.5, 1e-3);
  // Twice the speed: the clip ends in half its frames.
  const auto frames = static_cast<size_t>(0.2 * kRate);
  const std::vector<float> fast = MixOf(tone, {.pitch = 2}, frames);
  // The tone's 8820 frames at double speed end at output frame 4410, so the probes sit at 4400,
  // still sounding, and 4420, past the end.
  EXPECT_NE(fast[2 * (frames / 2 - 10)], 0.0f);
  EXPECT_EQ(fast[2 * (frames / 2 + 10)], 0.0f);
}

TEST(AudioStereoTest, AClipNotMadeYetHoldsItsVoiceAndAOneShotGivesUpLate) {
  const auto clipMadeLater = [](bool* made) {
    auto clip = std::make_shared<AudioClip>();
    // The empty weak_ptr means that no worker makes the samples in the background; the function
    // runs when the test calls Samples(). It writes through made, which therefore has to outlive
    // the clip.
    clip->later = std::make_shared<LaterSamples>(
        1000,
        [made](const std::atomic<bool>*) {
          *made = true;
          return std::vector<int16_t>(1000, 8000);
        },
        std::weak_ptr<ClipWorker>());
    return clip;
  };
  bool made = false;
  const auto music = clipMadeLater(&made);
  const auto hit = clipMadeLater(&made);
  mix::Bus bus(kRate);
  bus.Play(0, music, 1, true);
  bus.Play(1, hit, 1, false);
  std::vector<float> out(2 * kRate);
  bus.Mix(out.data(), kRate);  // a second: longer than a one-shot waits
  EXPECT_FALSE(made) << "the mixer never makes samples itself";
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_TRUE(bus.Sounding(0)) << "a loop waits as long as it takes";
  EXPECT_FALSE(bus.Sounding(1)) << "a hit heard late would be wrong";
  // Makes the loop's samples on the test's own thread, outside the mixer, which then finds them at
  // its next Mix.
  music->Samples();
  bus.Mix(out.data(), 16);
  EXPECT_GT(out[0], 0.0f) << "from its start once made";
}

// A worker that stops gives up the clip it is making; whoever needs it later still gets it whole.
TEST(AudioStereoTest, AClipGivenUpOnIsMadeWholeWhenNeeded) {
  const json preset = {{"layers", {{{"wave", "sine"}, {"freq", 440}, {"duration", 0.1}}}}};
  const auto plan = ClipPlan::Make(preset, kRate);
  ASSERT_TRUE(plan);
  // Set from the start, so the render is called off before it has a result. An empty vector then
  // means given up, not silence.
  const std::atomic<bool> stop{true};
  EXPECT_TRUE(plan->Render(&stop).empty());
  // plan is captured by reference, so it has to outlive later.
  LaterSamples later(
      plan->frames(), [&plan](const std::atomic<bool>* cancel) { return plan->Render(cancel); },
      std::weak_ptr<ClipWorker>());
  EXPECT_TRUE(later.Wait(&stop).empty());
  EXPECT_FALSE(later.Ready());
  // The cancelled Wait above must not be kept as the result: without a cancel flag this one
  // renders afresh and matches a direct render sample for sample.
  EXPECT_EQ(later.Wait(), plan->Render());
  EXPECT_TRUE(later.Ready());
}

// A sine at 997 Hz on both channels reads its level in dBFS as LUFS; silence around it is gated out.
TEST(AudioLoudnessTest, MeasuresAsTheStandardAndGatesOutSilence) {
  struct Case {
    double amplitude;
    double lufs;
  };
  // 20 * log10(0.1) is -20, and a further factor of ten takes off another 20.
  for (const Case c : {Case{1.0, 0.0}, Case{0.1, -20.0}, Case{0.01, -40.0}}) {
    std::vector<int16_t> stereo;
    for (int i = 0; i < 3 * kRate; ++i) {
      const auto v = static_cast<int16_t>(
          std::lround(c.amplitude * 32767 * std::sin(2 * std::numbers::pi * 997 * i / double{kRate})));
      stereo.insert(stereo.end(), {v, v});
    }
    EXPECT_NEAR(loudness::Integrated(stereo, kRate), c.lufs, 0.1) << c.amplitude;
    // 6 * kRate interleaved samples are three seconds of silence, as long as the tone. Averaged
    // in, they would lower the reading by about 3 dB.
    std::vector<int16_t> padded(6 * kRate, 0);
    padded.insert(padded.end(), stereo.begin(), stereo.end());
    // Silent blocks are left out; the few across the edge count, a little quieter.
    EXPECT_NEAR(loudness::Integrated(padded, kRate), c.lufs - 0.2, 0.1) << "gated, " << c.amplitude;
  }
  // With nothing but silence no block is left to average, so the result is infinite instead of
  // some low number.
  EXPECT_TRUE(std::isinf(loudness::Integrated(std::vector<int16_t>(2 * kRate, 0), kRate)));
}

// The music is heard from start to end and round again with no stretch of silence: no bar ends
// before the next begins, and the last rings into the first.
TEST(AudioMusicTest, TheLoopNeverFallsSilentAcrossBarsOrItsRepeat) {
  Log log;
  log.SetEcho(false);
  ClipLibrary library;
  ASSERT_TRUE(library.Load(std::string(MD_SOURCE_CONTENT_DIR) + "/audio/presets.json", log));
  const ClipHandle music = library.Get("music_loop");
  ASSERT_TRUE(music);
  ASSERT_EQ(music->channels, 2);
  // Two copies end to end put the repeat in the middle, so a gap at the loop's seam is found like
  // one between bars.
  std::vector<int16_t> twice = music->Samples();
  twice.insert(twice.end(), music->Samples().begin(), music->Samples().end());
  const loudness::Gap gap = loudness::LongestSilence(twice, 0, 0);
  // 5 ms is 220 frames at 44100 Hz.
  EXPECT_LE(gap.frames, static_cast<size_t>(0.005 * music->sampleRate))
      << "silent for " << gap.frames << " frames at " << static_cast<double>(gap.start) / music->sampleRate
      << " s";
  EXPECT_GT(loudness::ShareDiffering(music->Samples()), 0.9) << "in stereo";
}

}  // namespace
}  // namespace engine::testing
