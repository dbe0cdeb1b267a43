#include "battle/reward_needle.h"

#include <cmath>
#include <numbers>

#include "battle/result_panel.h"
#include "platform/core/engine.h"

namespace md {
namespace {

// A moment to see where the needle stopped once the advertisement has gone.
constexpr float kResumeDelay = 0.4f;
// The segment under the needle jumps up and settles a little larger; the one it leaves shrinks back.
constexpr float kSegmentJump = 1.3f;
constexpr float kSegmentHeld = 1.12f;
constexpr float kSegmentSettleSeconds = 0.25f;
constexpr float kSegmentLeaveSeconds = 0.15f;
// The needle's squash at each end of the bar, and its recoil.
constexpr float kSquashWide = 1.35f;
constexpr float kSquashLow = 0.8f;
constexpr float kRecoilSeconds = 0.35f;
constexpr float kGlowPulseRate = 14;  // radians a second of the glow's pulse

}  // namespace

void RewardNeedle::Awake() {
  if (claimBtn) claimBtn->AddListener([this] { Freeze(); });
}

void RewardNeedle::OnEnable() {
  phase = 0;
  // No segment counts as current, so the Place call below reports the first one even if the needle
  // rested there before.
  current = -1;
  frozen = false;
  Place();
  Glow();
}

void RewardNeedle::Update() {
  if (!frozen && Offered()) {
    // Counts whole passes. With 1.1 s per pass, going from 1.09 to 1.11 changes the count from 0
    // to 1, which means an end was reached and the needle bounces.
    const auto pass = static_cast<long>(phase / sweepSeconds);
    phase += engine().clock.deltaTime;
    if (static_cast<long>(phase / sweepSeconds) != pass) Bounce();
  }
  Place();
  Glow();
}

// After a skip, or once a claim has paid, the needle rests on what it showed.
bool RewardNeedle::Offered() const {
  if (claimBtn && !claimBtn->interactable) return false;
  const ResuftRewardPanel* paid = resultPanel ? resultPanel->resuftRewardPanel : nullptr;
  return !paid || !paid->gameObject().activeSelf();
}

// With 1.1 s per pass, phase 0 gives 0, 0.55 gives 0.5, 1.1 gives 1 and 2.2 is back at 0.
float RewardNeedle::Position() const {
  // A pendulum's swing: slow at the ends, fastest over the middle segment.
  return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * phase / sweepSeconds);
}

int RewardNeedle::Multiplier() const {
  const int index = SegmentAt(Position());
  return index >= 0 ? segments[static_cast<size_t>(index)].multiplier : 1;
}

int RewardNeedle::SegmentAt(float position) const {
  float end = 0;
  for (size_t i = 0; i < segments.size(); ++i) {
    end += segments[i].width;
    // Widths 0.25, 0.5 and 0.25 put position 0.3 in segment 1. The last segment also takes
    // position 1 and any rounding gap in the widths; an empty list gives -1.
    if (position < end || i + 1 == segments.size()) return static_cast<int>(i);
  }
  return -1;
}

void RewardNeedle::Place() {
  const float position = Position();
  if (needle) {
    const engine::Vector3 at = needle->transform.LocalPosition();
    needle->transform.SetLocalPosition({(position - 0.5f) * barWidth, at.y, at.z});
  }
  const int index = SegmentAt(position);
  if (index == current || index < 0) return;
  auto& tweens = engine().tweens;
  if (current >= 0)
    if (engine::GameObject* left = segments[static_cast<size_t>(current)].object) {
      tweens.Kill(&left->transform);
      tweens.Scale(left->transform, {1, 1, 1}, kSegmentLeaveSeconds);
    }
  current = index;
  const Segment& segment = segments[static_cast<size_t>(index)];
  if (resultPanel) resultPanel->OnEventReward(segment.multiplier);
  if (segment.object) {
    engine::Transform& shape = segment.object->transform;
    tweens.Kill(&shape);
    shape.SetLocalScale({kSegmentJump, kSegmentJump, 1});
    tweens.Scale(shape, {kSegmentHeld, kSegmentHeld, 1}, kSegmentSettleSeconds)
        .SetEase(engine::Ease::OutBack);
  }
}

// A squash and a recoil at each end of the bar.
void RewardNeedle::Bounce() {
  if (!needle) return;
  engine::Transform& shape = needle->transform;
  engine().tweens.Kill(&shape);
  shape.SetLocalScale({kSquashWide, kSquashLow, 1});
  engine().tweens.Scale(shape, {1, 1, 1}, kRecoilSeconds).SetEase(engine::Ease::OutElastic);
}

void RewardNeedle::Glow() {
  const float pulse = 0.5f + 0.5f * std::sin(static_cast<float>(engine().clock.time) * kGlowPulseRate);
  for (size_t i = 0; i < segments.size(); ++i)
    if (segments[i].glow)
      segments[i].glow->color.a = static_cast<int>(i) == current ? 0.5f + 0.5f * pulse : 0;
}

void RewardNeedle::Freeze() {
  frozen = true;
  // An earlier press may still have a wait running, which would release the needle too soon.
  StopRoutine(resume);
  resume = StartRoutine(ResumeWhenNoAd());
}

engine::Routine RewardNeedle::ResumeWhenNoAd() {
  engine::Engine* game = &engine();
  for (;;) {
    co_await engine::WaitUntil{[game] { return !game->ads().IsShowingFullscreenAd(); }};
    co_await engine::WaitForSeconds{kResumeDelay};
    // An advertisement can open during the delay, so the check is repeated and the wait starts
    // over if one did.
    if (!game->ads().IsShowingFullscreenAd()) break;
  }
  frozen = false;
}

}  // namespace md
