#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/clip_blocks.h"
#include "platform/audio/later_samples.h"
#include "platform/audio/mixer.h"
#include "platform/audio/synth.h"

namespace engine::testing {
namespace {

using nlohmann::json;

constexpr int kRate = 44100;
constexpr size_t kChunk = 4096;  // frames a device asks for at once
// The block read, the two ahead, for two voices, and the first.
constexpr size_t kMostHeld = 7;

// Long enough to be made in blocks; stereo, looping, with noise, a filter sweep and a last note
// that rings past the end onto the start, like the music.
std::shared_ptr<const ClipPlan> LongLoop() {
  json notes = json::array();
  for (int i = 0; i < 24; ++i)
    notes.push_back(
        {{"freq", 220 + 30 * i}, {"start", 0.5 * i}, {"duration", 0.9}, {"pan", (i % 3 - 1) * 0.5}});
  notes.push_back(
      {{"freq", "C4"}, {"start", 12.1}, {"duration", 1.2}, {"lowpass", 3000}, {"lowpassEnd", 400}});
  notes.push_back({{"wave", "noise"}, {"start", 3.0}, {"duration", 4.0}, {"amp", 0.2}, {"lowpass", 900}});
  const json preset = {{"length", 12.5},
                       {"loop", true},
                       {"seed", 7},
                       {"gain", 1.6},
                       {"instrument", {{"wave", "saw"}, {"amp", 0.4}, {"attack", 0.01}, {"release", 0.3}}},
                       {"notes", notes}};
  auto plan = ClipPlan::Make(preset, kRate);
  EXPECT_TRUE(plan && plan->MadeInBlocks());
  return plan;
}

ClipHandle Whole(const ClipPlan& plan) {
  auto clip = std::make_shared<AudioClip>();
  clip->channels = plan.channels();
  clip->samples = plan.Render();
  return clip;
}

ClipHandle InBlocks(const std::shared_ptr<const ClipPlan>& plan, std::weak_ptr<ClipWorker> worker = {}) {
  auto clip = std::make_shared<AudioClip>();
  clip->channels = plan->channels();
  clip->blocks = std::make_shared<ClipBlocks>(plan, std::move(worker));
  return clip;
}

TEST(ClipBlocksTest, TheBlocksAreTheWholeClipsSamples) {
  const auto plan = LongLoop();
  ASSERT_TRUE(plan);
  const auto guide = plan->MakeGuide();
  ASSERT_TRUE(guide);
  std::vector<int16_t> joined;
  for (size_t b = 0; b < plan->blocks(); ++b) {
    const std::vector<int16_t> block = plan->RenderBlock(*guide, b);
    joined.insert(joined.end(), block.begin(), block.end());
  }
  EXPECT_TRUE(joined == plan->Render()) << "the same samples, the start with its fold";
}

// What reaches the device from a clip made in blocks is what the whole clip gives, sample for
// sample, across blocks and round the loop, at any speed and device rate.
TEST(ClipBlocksTest, AMixOfTheBlocksIsTheMixOfTheWholeClip) {
  struct Case {
    float pitch;
    int deviceRate;
  };
  const auto plan = LongLoop();
  ASSERT_TRUE(plan);
  const ClipHandle whole = Whole(*plan);
  for (const Case c : {Case{1.0f, kRate}, Case{1.06f, kRate}, Case{1.0f, 48000}}) {
    const ClipHandle blocked = InBlocks(plan);
    mix::Bus a(c.deviceRate), b(c.deviceRate);
    b.SetWaitForBlocks(true);
    a.Play(0, whole, 0.8f, true, {.pitch = c.pitch});
    b.Play(0, blocked, 0.8f, true, {.pitch = c.pitch});
    std::vector<float> left(2 * kChunk), right(2 * kChunk);
    size_t differing = 0, held = 0;
    for (size_t done = 0; done < plan->frames() + 3 * ClipPlan::kBlockFrames; done += kChunk) {
      a.Mix(left.data(), kChunk);
      b.Mix(right.data(), kChunk);
      if (left != right) ++differing;
      held = std::max(held, blocked->blocks->held());
    }
    EXPECT_EQ(differing, 0u) << "pitch " << c.pitch << ", " << c.deviceRate << " Hz";
    EXPECT_LE(held, kMostHeld) << "never the whole clip";
  }
}

// Playing, the mixer only asks: the worker makes each block before the mix reaches it, and lets go
// of those behind. A voice waits at its start until the first is made.
TEST(ClipBlocksTest, TheWorkerMakesTheBlocksAheadOfTheMix) {
  const auto plan = LongLoop();
  ASSERT_TRUE(plan);
  auto worker = std::make_shared<ClipWorker>();
  const ClipHandle blocked = InBlocks(plan, worker);
  const ClipHandle whole = Whole(*plan);
  mix::Bus a(kRate), b(kRate);
  b.Play(0, blocked, 1, true);
  std::vector<float> left(2 * kChunk), right(2 * kChunk);
  b.Mix(right.data(), kChunk);
  EXPECT_TRUE(std::all_of(right.begin(), right.end(), [](float v) { return v == 0; })) << "not made yet";
  EXPECT_TRUE(b.Sounding(0)) << "the loop waits";
  worker->Drain();
  EXPECT_TRUE(blocked->Begun());
  a.Play(0, whole, 1, true);
  size_t differing = 0, held = 0;
  for (size_t done = 0; done < plan->frames() + ClipPlan::kBlockFrames; done += kChunk) {
    a.Mix(left.data(), kChunk);
    b.Mix(right.data(), kChunk);
    if (left != right) ++differing;
    worker->Drain();
    held = std::max(held, blocked->blocks->held());
  }
  EXPECT_EQ(differing, 0u);
  EXPECT_LE(held, kMostHeld);
}

}  // namespace
}  // namespace engine::testing
