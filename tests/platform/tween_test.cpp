/*
 * Checks tweens frame by frame, then the easing curves and the thousands formatter on their own. A
 * tween test starts tweens through engine_.tweens, advances the clock with Step and compares what
 * the setters and callbacks wrote. Thirty steps cover 0.5 s, so a step count is a duration times
 * 60. The clock stands at frame 1 when a test begins and reads n + 1 after n steps. Callbacks
 * capture locals by reference, so those locals must outlive the last Step.
 */
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/core/text_format.h"

namespace engine::testing {
namespace {

class TweenTest : public EngineTest {
 protected:
  TweenTest() { target = engine_.CreateObject("target"); }
  // The engine owns the object, so the pointer must not be used after engine_.Destroy(target).
  GameObject* target;
};

TEST_F(TweenTest, ReachesEndValuesExactlyAfterTheirDuration) {
  target->transform.SetLocalPosition({0, 0, 0});
  engine_.tweens.Move(target->transform, {3, -2, 0}, 0.5f);
  engine_.tweens.Scale(target->transform, {2, 2, 1}, 0.5f).SetEase(Ease::OutBack);
  Color color{};
  engine_.tweens.ColorTo(target, &color, {1, 0, 0, 1}, {0, 0, 1, 0.5f}, 0.5f, [&](Color c) { color = c; });
  float number = 0;
  int completedAtFrame = -1;
  engine_.tweens.Value(target, 10, 100, 0.5f, [&](float v) { number = v; })
      .SetEase(Ease::OutFlash)
      .OnComplete([&] { completedAtFrame = static_cast<int>(engine_.clock.frameCount); });
  // 29 frames are 0.483 s of the 0.5 s. The default OutFlash follows OutQuad, so number stands
  // near 10 + 90 * (1 - (1/30)^2) = 99.9, just short of the end.
  Step(29);
  EXPECT_LT(number, 100);
  EXPECT_EQ(completedAtFrame, -1);
  Step();
  EXPECT_EQ(completedAtFrame, 31)
      << "made in frame 1, a 0.5 s tween ends in the frame that reaches 0.5 s later";
  // Compared without a tolerance: the last update must deliver the end value itself, even for
  // OutBack, which overshoots on the way.
  EXPECT_EQ(number, 100);
  EXPECT_EQ(target->transform.LocalPosition(), (Vector3{3, -2, 0}));
  EXPECT_EQ(target->transform.LocalScale(), (Vector3{2, 2, 1}));
  EXPECT_EQ(color, (Color{0, 0, 1, 0.5f}));
  EXPECT_EQ(engine_.tweens.Count(), 0u);
}

TEST_F(TweenTest, TimeScaleStretchesUnlessTheTweenIgnoresIt) {
  engine_.clock.timeScale = 0.5f;
  bool scaledDone = false, unscaledDone = false;
  // At half speed this tween needs 60 frames and has only reached 0.25 s after the first 30.
  // SetUpdate(true) runs the other on unscaled time, so 30 frames finish it.
  engine_.tweens.Value(target, 0, 1, 0.5f, [](float) {}).OnComplete([&] { scaledDone = true; });
  engine_.tweens.Value(target, 0, 1, 0.5f, [](float) {}).SetUpdate(true).OnComplete([&] {
    unscaledDone = true;
  });
  Step(30);
  EXPECT_TRUE(unscaledDone);
  EXPECT_FALSE(scaledDone);
  Step(30);
  EXPECT_TRUE(scaledDone);
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweens) {
  GameObject* other = engine_.CreateObject("other");
  engine_.tweens.MoveLocal(target->transform, {10, 0, 0}, 1);
  engine_.tweens.MoveLocal(other->transform, {10, 0, 0}, 1);
  bool completed = false;
  engine_.tweens.Scale(target->transform, {3, 3, 3}, 1).OnComplete([&] { completed = true; });
  Step(10);
  // The result is the number of tweens ended: the move and the scale, which were made separately
  // but belong to the same object.
  EXPECT_EQ(engine_.tweens.Kill(target), 2);
  const Vector3 stoppedAt = target->transform.LocalPosition();
  // 70 frames in all, past the 60 that 1 s takes: a surviving tween would have carried target on,
  // and other has arrived.
  Step(60);
  EXPECT_EQ(target->transform.LocalPosition(), stoppedAt);
  EXPECT_FALSE(completed);
  EXPECT_EQ(other->transform.LocalPosition(), (Vector3{10, 0, 0}));
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndCallsBack) {
  float value = 0;
  bool completed = false;
  int key = 0;
  // The tween belongs to target but also carries &key, so Kill can pick it out by that address.
  // With true it still delivers t = 1 and calls OnComplete, though only 5 of its 60 frames have
  // passed.
  engine_.tweens.Create(target, &key, 1, [&](float t) { value = t; }).OnComplete([&] { completed = true; });
  Step(5);
  engine_.tweens.Kill(&key, true);
  EXPECT_EQ(value, 1);
  EXPECT_TRUE(completed);
}

TEST_F(TweenTest, DiesWithItsTargetObject) {
  float value = 0;
  engine_.tweens.Value(target, 0, 1, 1, [&](float v) { value = v; });
  Step(5);
  engine_.Destroy(target);
  // 65 frames would have finished the 1 s tween, so a value below 1 shows that it stopped with the
  // object.
  Step(60);
  EXPECT_LT(value, 1);
  EXPECT_EQ(engine_.tweens.Count(), 0u);
}

TEST_F(TweenTest, TweensMadeInACallbackStartNextFrame) {
  int secondStartedFrame = -1;
  // The zero-length tween ends in frame 2, the first update after its creation. The tween made in
  // its callback is not updated in that same pass, so its setter first runs in frame 3.
  engine_.tweens.Value(target, 0, 1, 0, [](float) {}).OnComplete([&] {
    engine_.tweens.Create(target, nullptr, 1, [&](float) {
      if (secondStartedFrame < 0) secondStartedFrame = static_cast<int>(engine_.clock.frameCount);
    });
  });
  Step(3);
  EXPECT_EQ(secondStartedFrame, 3);
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
  std::vector<float> ends;
  float value = 0;
  // Each leg takes 15 frames, up to 1 and back to 0. Both callbacks append to ends, yet two
  // entries are expected, so the final leg may report through only one of them.
  engine_.tweens.Value(target, 0, 1, 0.25f, [&](float v) { value = v; })
      .SetEase(Ease::Linear)
      .SetLoops(2, LoopType::Yoyo)
      .OnStepComplete([&] { ends.push_back(value); })
      .OnComplete([&] { ends.push_back(value); });
  Step(15);
  EXPECT_FLOAT_EQ(value, 1);
  Step(15);
  EXPECT_EQ(ends, (std::vector<float>{1, 0}));

  int restarts = 0;
  // -1 repeats without end: 60 frames hold ten loops of 0.1 s, or 6 frames each.
  engine_.tweens.Value(target, 0, 1, 0.1f, [](float) {}).SetLoops(-1).OnStepComplete([&] { ++restarts; });
  Step(60);
  EXPECT_EQ(restarts, 10);
}

TEST(Easing, DefaultOutFlashIsOutQuadAndNamesResolve) {
  for (float t = 0; t <= 1.0f; t += 0.05f)
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutFlash, t, DefaultParams(Ease::OutFlash)), Evaluate(Ease::OutQuad, t))
        << t;
  EXPECT_EQ(EaseFromName("OutFlash"), Ease::OutFlash);
  EXPECT_EQ(EaseFromName("InOutBounce"), Ease::InOutBounce);
  // Names match case exactly, and an unknown one gives no value instead of a fallback ease.
  EXPECT_EQ(EaseFromName("outflash"), std::nullopt);
  // Three flashes end forward, two end back where they began.
  EXPECT_FLOAT_EQ(Evaluate(Ease::Flash, 1, {3, 0}), 1);
  EXPECT_FLOAT_EQ(Evaluate(Ease::Flash, 1, {2, 0}), 0);
  // With two flashes the peak lies in the middle: 0 up to 1 at t = 0.5, then back to 0 at t = 1.
  EXPECT_FLOAT_EQ(Evaluate(Ease::Flash, 0.5f, {2, 0}), 1);
}

TEST(Easing, EveryEaseStartsAtZeroAndEndsAtOne) {
  // Walks the enum by number, so its values must run from 0 without gaps; an ease added after
  // InOutFlash is not covered until this bound moves.
  for (int i = 0; i <= static_cast<int>(Ease::InOutFlash); ++i) {
    const auto ease = static_cast<Ease>(i);
    EXPECT_NEAR(Evaluate(ease, 0, DefaultParams(ease)), 0, 1e-3) << i;
    EXPECT_NEAR(Evaluate(ease, 1, DefaultParams(ease)), 1, 1e-3) << i;
  }
}

TEST(TextFormat, GroupsThousands) {
  // 999 and 1000 lie on either side of the first separator; the minus sign does not count as a
  // digit when grouping.
  const std::pair<long long, const char*> cases[] = {
      {0, "0"},          {999, "999"},           {1000, "1,000"},
      {10000, "10,000"}, {1234567, "1,234,567"}, {-25000, "-25,000"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatThousands(value), text);
}

}  // namespace
}  // namespace engine::testing
