/*
 * Checks what comes out of the mixer as sample data, at three depths: through the engine with a
 * simulated device that records, on a bare mixing bus or limiter, and through a headless game run
 * that writes a WAV. The engine tests share a fixture that starts recording before the first frame
 * runs, so positions in the recording follow from the frames stepped: 735 stereo frames a step, at
 * 60 steps a second. Buffers are interleaved, with the left sample of frame i at 2 * i. The checks
 * look at peaks, silence and the largest step between neighbouring samples.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "harness/game_harness.h"
#include "harness/game_run.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/mixer.h"
#include "platform/audio/simulated_audio_device.h"

namespace engine::testing {
namespace {

constexpr int kRate = 44100;

// The amplitude is a share of full scale: 0.5 peaks at about 16384. The length is cut to whole
// samples, so 0.25 s makes 11025.
ClipHandle Sine(double seconds, double amplitude, double hz = 440) {
  auto clip = std::make_shared<AudioClip>();
  clip->samples.resize(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < clip->samples.size(); ++i)
    clip->samples[i] = static_cast<int16_t>(std::lround(
        amplitude * 32767 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / kRate)));
  return clip;
}

// Peak of the left side over stereo frames [from, to).
int Peak(const std::vector<int16_t>& stereo, size_t from, size_t to) {
  int peak = 0;
  // The end is clamped to the recorded frames, so callers may pass out.size(), which is twice
  // their number. An empty range gives 0.
  for (size_t i = from; i < std::min(to, stereo.size() / 2); ++i)
    peak = std::max(peak, std::abs(int{stereo[2 * i]}));
  return peak;
}

class AudioRecordingTest : public EngineTest {
 protected:
  AudioRecordingTest() {
    auto device = std::make_unique<SimulatedAudioDevice>();
    // Taken before the move, after which the engine owns the device. The plain pointer is good as
    // long as the engine keeps this device.
    device_ = device.get();
    device_->StartRecording(kRate);
    engine_.SetAudioDevice(std::move(device));
  }
  AudioSource* Source(ClipHandle clip) {
    auto* source = engine_.CreateObject("speaker")->AddComponent<AudioSource>();
    source->clip = std::move(clip);
    return source;
  }
  SimulatedAudioDevice* device_;
};

TEST_F(AudioRecordingTest, RecordsTheClipWhereItPlaysAndWritesAWav) {
  Step(30);  // half a second of silence
  Source(Sine(0.25, 0.5))->Play();
  Step(60);
  const std::vector<int16_t>& out = device_->recorded();
  // 90 frames of 735 stereo frames make 66150, or 132300 samples.
  ASSERT_EQ(out.size(), size_t{2} * 90 * kRate / 60) << "one stereo frame per 1/44100 s of the 90 frames";
  EXPECT_EQ(Peak(out, 0, kRate / 2), 0) << "silent before the clip";
  const int playing = Peak(out, kRate / 2, kRate / 2 + kRate / 4);
  EXPECT_NEAR(playing, 0.5 * static_cast<double>(mix::kBusGain) * 32767, 200) << "the clip at the bus gain";
  // The clip covers frames 22050 to 33075; the + 1 leaves one frame of slack at its end.
  EXPECT_EQ(Peak(out, kRate / 2 + kRate / 4 + 1, out.size()), 0) << "silent after it";
  for (size_t i = 0; i < out.size(); i += 2) ASSERT_EQ(out[i], out[i + 1]) << "centred";

  const std::string path = (std::filesystem::temp_directory_path() / "md_audio_mix_test.wav").string();
  std::string error;
  ASSERT_TRUE(device_->WriteRecording(path, &error)) << error;
  std::ifstream file(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), {});
  // Removed before the checks on its contents, so that a failing ASSERT leaves no file behind.
  std::filesystem::remove(path);
  // The header takes 44 bytes and each sample two. Bytes 22 and 34, read below, are the low bytes
  // of the channel count and the sample width.
  ASSERT_EQ(bytes.size(), 44 + out.size() * 2);
  EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
  EXPECT_EQ(std::string(bytes.data() + 8, 8), "WAVEfmt ");
  EXPECT_EQ(bytes[22], 2) << "stereo";
  EXPECT_EQ(bytes[34], 16) << "16-bit";
  int16_t first;
  // Frame 22060 lies ten frames into the clip, so there is sound to compare. At four bytes a
  // stereo frame it starts at byte 44 + 88240. WAV data is little-endian, so the plain copy needs
  // a little-endian host.
  std::memcpy(&first, bytes.data() + 44 + 2 * 2 * (kRate / 2 + 10), 2);
  EXPECT_EQ(first, out[2 * (kRate / 2 + 10)]);
}

// Making room frame by frame moved the whole recording every frame, so a run took time by the square
// of its length; growing by doubling moves a minute's recording some twenty times.
TEST_F(AudioRecordingTest, ALongRecordingIsMovedAFewTimesNotEveryFrame) {
  constexpr long kFrames = 60 * 60;  // a minute
  int moves = 0;
  const int16_t* buffer = nullptr;
  for (long i = 0; i < kFrames; ++i) {
    Step();
    if (device_->recorded().data() != buffer) ++moves;
    buffer = device_->recorded().data();
  }
  EXPECT_EQ(device_->recorded().size(), size_t{2} * kFrames * kRate / 60);
  // The recording ends at 5292000 samples, about 23 doublings from one, so 40 leaves room, while a
  // move every frame would count 3600.
  EXPECT_LE(moves, 40);
}

TEST_F(AudioRecordingTest, ManyLoudImpactsAtOnceStayBelowFullScale) {
  // Twelve sines from 200 to 607 Hz, each at 0.89 of full scale. Added up, before the bus gain,
  // they could pass ten times full scale, so the limiter has real work to do.
  for (int i = 0; i < 12; ++i) Source(Sine(0.5, 0.89, 200 + 37 * i))->Play();
  Step(30);
  const std::vector<int16_t>& out = device_->recorded();
  EXPECT_LE(Peak(out, 0, out.size()), static_cast<int>(mix::kThreshold * 32767) + 1);
  EXPECT_GT(Peak(out, 0, out.size()), 20000) << "still loud";
}

TEST_F(AudioRecordingTest, VolumeChangesRampAndStopFadesOut) {
  auto clip = std::make_shared<AudioClip>();
  clip->samples.assign(kRate, 16384);  // a constant level shows the gain directly
  AudioSource* source = Source(clip);
  source->Play();
  Step(6);
  source->SetVolume(0);
  Step(6);
  const std::vector<int16_t>& out = device_->recorded();
  // Twelve steps record 8820 stereo frames, 17640 samples. A quarter of that is 4410, the frame
  // where SetVolume(0) takes hold.
  const size_t change = out.size() / 4;  // the sixth of twelve frames
  int largestStep = 0;
  // Starting at 1 leaves out the onset from silence into the first frame.
  for (size_t i = 1; i < out.size() / 2; ++i)
    largestStep = std::max(largestStep, std::abs(out[2 * i] - out[2 * (i - 1)]));
  const int full = out[2 * (change - 10)];
  EXPECT_GT(full, 10000);
  // An even ramp from full to zero moves full / kRampSamples each sample; the 2 covers integer
  // division and rounding.
  EXPECT_LE(largestStep, full / mix::kRampSamples + 2) << "no jump larger than one ramp step";
  EXPECT_EQ(out[2 * (change + mix::kRampSamples + 2)], 0) << "the ramp ends within its length";
  EXPECT_GT(out[2 * (change + mix::kRampSamples / 2)], 0) << "and is still on its way halfway";

  source->SetVolume(1);
  source->Play();
  Step(3);
  source->Stop();
  Step(3);
  const std::vector<int16_t>& after = device_->recorded();
  largestStep = 0;
  for (size_t i = out.size() / 2 + 1; i < after.size() / 2; ++i)
    largestStep = std::max(largestStep, std::abs(after[2 * i] - after[2 * (i - 1)]));
  EXPECT_LE(largestStep, full / mix::kRampSamples + 2) << "Stop fades instead of cutting";
  EXPECT_EQ(after.back(), 0);
}

TEST_F(AudioRecordingTest, ANewSoundOnABusyVoiceFadesTheOldOneOut) {
  auto loud = std::make_shared<AudioClip>();
  loud->samples.assign(kRate, 16384);
  auto silent = std::make_shared<AudioClip>();
  // With a silent new clip, anything heard after the second Play is the old sound fading.
  silent->samples.assign(kRate, 0);
  AudioSource* source = Source(loud);
  source->Play();
  Step(3);
  source->clip = silent;
  source->Play();
  Step(3);
  const std::vector<int16_t>& out = device_->recorded();
  int largestStep = 0;
  for (size_t i = 1; i < out.size() / 2; ++i)
    largestStep = std::max(largestStep, std::abs(out[2 * i] - out[2 * (i - 1)]));
  // out[2] is the left sample of frame 1 and stands for the full level, so this counts on a voice
  // starting at its level with no ramp in.
  EXPECT_LE(largestStep, out[2] / mix::kRampSamples + 2) << "no cut, which would click";
  EXPECT_EQ(out.back(), 0) << "the old sound is gone after its fade";
}

// The player away: the mix fades out, stands still, and goes on where it stood.
TEST(AudioBusTest, HeldMixFadesOutAndResumesWhereItStood) {
  auto rising = std::make_shared<AudioClip>();
  rising->samples.resize(kRate);
  // The clip climbs by one unit every four samples, up to 11024, so an output value tells the
  // position in the clip.
  for (size_t i = 0; i < rising->samples.size(); ++i) rising->samples[i] = static_cast<int16_t>(i / 4);
  mix::Bus bus(kRate);
  bus.Play(0, rising, 1, false);
  std::vector<float> out(2 * 1000);
  bus.Mix(out.data(), 1000);
  const float before = out[2 * 999];
  bus.SetHeld(true);
  bus.Mix(out.data(), 1000);
  EXPECT_EQ(out[2 * 999], 0.0f) << "faded out within the buffer";
  // The small allowance is for the clip's own rise while the gain falls.
  for (size_t i = 1; i < 1000; ++i) ASSERT_LE(out[2 * i], out[2 * (i - 1)] + 1e-3f) << "a fade, no jump";
  bus.Mix(out.data(), 1000);
  // out still holds the fade from the call before, so a held Mix must overwrite the buffer with
  // zeros, not leave it alone.
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0; }));
  EXPECT_TRUE(bus.Sounding(0)) << "the sound waits";
  bus.SetHeld(false);
  bus.Mix(out.data(), 1000);
  const float step = float{mix::kBusGain} / 4 / 32768;  // one sample further up the clip
  // The first buffer ended on sample 999. The fading one used 1000 to 1999, the held one none, and
  // this one ends on 2999, which is 2000 further. A clip that ran on while held would be 3000
  // further, far outside the 50 allowed.
  EXPECT_NEAR(out[2 * 999], before + 2000 * step, 50 * step)
      << "back in where it stood: only the buffer that faded out went by";
}

TEST(AudioLimiterTest, PassesQuietSoundAndHoldsPeaksUnderTheThreshold) {
  mix::Limiter limiter(kRate);
  std::vector<float> quiet(2000);
  for (size_t i = 0; i < quiet.size(); ++i) quiet[i] = 0.5f * std::sin(static_cast<float>(i) * 0.05f);
  std::vector<float> copy = quiet;
  limiter.Process(copy.data(), copy.size() / 2);
  EXPECT_EQ(copy, quiet) << "below the threshold nothing changes";

  // The limiter carries its gain from call to call, so the order of the three buffers matters: the
  // tail starts from the gain that this burst leaves.
  std::vector<float> loud(2 * kRate);
  for (size_t i = 0; i < loud.size(); ++i) loud[i] = 3.0f * std::sin(static_cast<float>(i / 2) * 0.05f);
  limiter.Process(loud.data(), kRate);
  float peak = 0;
  for (float v : loud) peak = std::max(peak, std::abs(v));
  EXPECT_LE(peak, mix::kThreshold + 1e-6f);
  EXPECT_GT(peak, 0.8f * mix::kThreshold);
  // After the burst the gain returns to unity, slowly (no pumping within a wave's cycle).
  std::vector<float> tail(2 * kRate / 2, 0.1f);
  limiter.Process(tail.data(), tail.size() / 2);
  EXPECT_NEAR(limiter.gain(), 1.0f, 0.01f);
  EXPECT_LT(tail[0], 0.1f * 0.9f);
  EXPECT_GE(tail[1], tail[0]);
}

// The whole game, headless: the recording covers the run's game time (the first frame takes none).
TEST(AudioOutTest, AHeadlessRunWritesItsSoundToAWav) {
  md::testing::TempFolder folder;
  const std::string wav = folder.File("run.wav");
  const md::testing::GameRun run = md::testing::RunGame("--headless --frames 61 --seed 1 --audio-out " + wav +
                                                        " --data-dir " + folder.path());
  EXPECT_EQ(run.exitCode, 0);
  // Of the 61 frames 60 take time, which is one second: 44100 stereo frames of four bytes after
  // the 44-byte header.
  EXPECT_EQ(std::filesystem::file_size(wav), 44u + 4u * kRate);
  EXPECT_GE(md::testing::RunGame("--help").Find("--audio-out FILE"), 0);
  EXPECT_EQ(md::testing::RunGame("--audio-out").exitCode, 2);
}

}  // namespace
}  // namespace engine::testing
