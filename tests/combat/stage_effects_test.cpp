/*
 * Checks the timed visuals of a fight, from the background light to skeleton sequences, by putting
 * components on bare game objects and stepping an engine clock in fixed frames. A test triggers a
 * component through its public calls, steps time on, then reads back colours, alpha, scale, text
 * or the playing track. Time stands still between those steps, so where a check stands among them
 * is part of what it proves. Several tests leave out parts a component would normally use, to show
 * that it copes without them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/backgound_controler.h"
#include "combat/hit_fx.h"
#include "combat/self_timing.h"
#include "platform/anim/skeleton.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/anim/skeleton_data.h"
#include "platform/engine_fixture.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"

namespace md::testing {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

class StageEffectsTest : public engine::testing::EngineTest {
 protected:
  // Adding 0.5 before the cast rounds to the nearest frame, so a quotient a hair under a whole
  // number does not lose one. Each call rounds on its own, so many short calls can drift from
  // their sum.
  void Seconds(double seconds) { Step(static_cast<long>(seconds / kStep + 0.5)); }
};

// Channels are compared one by one, so a failure shows which is off. The tolerance leaves room for
// float error in a blended colour.
void ExpectColor(Color actual, Color expected, const char* what) {
  EXPECT_NEAR(actual.r, expected.r, 1e-4f) << what;
  EXPECT_NEAR(actual.g, expected.g, 1e-4f) << what;
  EXPECT_NEAR(actual.b, expected.b, 1e-4f) << what;
  EXPECT_NEAR(actual.a, expected.a, 1e-4f) << what;
}

// ---- background light ----

class LightTest : public StageEffectsTest {
 protected:
  LightTest() {
    GameObject* object = engine_.CreateObject("background");
    sprite = object->AddComponent<engine::SpriteRenderer>();
    // No sprite is handed over here: the controler has to find the one on its own object.
    light = object->AddComponent<BackgoundControler>();
    // Red, green and blue all lie well below white's 1, so red alone, between 0.2 and 1, tells how
    // far a change has got.
    light->newColor = {0.2f, 0.1f, 0.4f, 1};
  }
  engine::SpriteRenderer* sprite;
  BackgoundControler* light;
};

TEST_F(LightTest, DarkensOverASecondAndLightsUpOverHalfASecond) {
  light->OnTurnOffLight();
  Seconds(0.5);
  EXPECT_LT(sprite->color.r, 1) << "on its way";
  Seconds(0.5);
  ExpectColor(sprite->color, light->newColor, "dark after 1 s");
  light->OnTurnOnLight();
  Seconds(0.5);
  ExpectColor(sprite->color, Color::White(), "lit after 0.5 s");
}

// The two changes must not run side by side: lighting up has to stop the darkening and start from
// the colour reached, neither jumping to full dark first nor fighting over the sprite.
TEST_F(LightTest, AChargeEndingWhileItDarkensTurnsBackFromWhereItIs) {
  light->OnTurnOffLight();
  Seconds(0.3);
  const Color reached = sprite->color;
  ASSERT_LT(reached.r, 1);
  ASSERT_GT(reached.r, light->newColor.r);
  light->OnTurnOnLight();
  // No frame has run since the call, so this catches a call that itself makes the colour jump.
  ExpectColor(sprite->color, reached, "stopped where it was");
  Step();
  EXPECT_GT(sprite->color.r, reached.r) << "heading for white at once";
  // One frame of the half second is already spent above; taking it off puts the check at 0.5 s
  // after the light was turned on.
  Seconds(0.5 - kStep);
  ExpectColor(sprite->color, Color::White(), "white 0.5 s later");
  // About 0.7 s of the darkening was left when it was cut short, so a full second would bring out
  // one that was still running.
  Seconds(1);
  ExpectColor(sprite->color, Color::White(), "the darkening does not come back");
}

TEST_F(LightTest, WithoutASpriteNothingHappens) {
  auto* bare = engine_.CreateObject("bare")->AddComponent<BackgoundControler>();
  bare->OnTurnOffLight();
  bare->OnTurnOnLight();
  Seconds(1);
  // Still null after both calls: the controler neither needs a sprite nor adds one.
  EXPECT_EQ(bare->background, nullptr);
}

// ---- hit counter ----

class HitCounterTest : public StageEffectsTest {
 protected:
  HitCounterTest() {
    GameObject* object = engine_.CreateObject("hitFx");
    group = object->AddComponent<engine::CanvasGroup>();
    // Starting hidden means that an alpha of 1 seen later can only come from a hit.
    group->alpha = 0;
    counter = object->AddComponent<HitFx>();
    counter->valueHit = engine_.CreateObject("valueHit", object)->AddComponent<engine::Text>();
  }
  std::string Shown() const { return counter->valueHit->text; }
  engine::CanvasGroup* group;
  HitFx* counter;
};

// The cases share one counter, so each relies on the one before it having ended its streak. The
// gaps sit around the 2.5 s limit: 2.25 s still continues the count, while exactly 2.5 s already
// starts again at 1.
TEST_F(HitCounterTest, StreaksCountUpAndRestartAfterTheFade) {
  struct Case {
    const char* name;
    std::vector<double> gaps;  // seconds before each hit after the first
    std::vector<const char*> shown;
  } cases[] = {
      {"three hits 1 s apart", {1, 1}, {"1", "2", "3"}},
      {"a hit while fading continues the count", {2.25}, {"1", "2"}},
      {"a hit after the fade starts again", {2.5, 2.5}, {"1", "1", "1"}},
  };
  for (const Case& c : cases) {
    counter->AddHit();
    // The first hit has no gap before it, so `shown` holds one entry more than `gaps`.
    std::vector<std::string> seen{Shown()};
    for (const double gap : c.gaps) {
      Seconds(gap);
      counter->AddHit();
      seen.push_back(Shown());
      EXPECT_FLOAT_EQ(group->alpha, 1) << c.name;
    }
    EXPECT_EQ(seen, std::vector<std::string>(c.shown.begin(), c.shown.end())) << c.name;
    Seconds(2.5);  // ends the streak before the next case
  }
}

// The count does not hang over the fight: shown for 0.7 s after a hit, gone half a second later,
// while the streak goes on for 2.5 s after the last hit.
TEST_F(HitCounterTest, ShowsBrieflyThenFadesWhileTheStreakGoesOn) {
  counter->AddHit();
  Seconds(1);
  counter->AddHit();
  Seconds(1);
  counter->AddHit();
  EXPECT_EQ(Shown(), "3");
  // Counted from the third hit, the checks fall at 0.65 s (before the fade starts at 0.7 s), 0.95
  // s (in the middle of it) and 1.25 s (just past its end at 1.2 s). The fourth hit comes at 2.25
  // s, inside the 2.5 s streak.
  Seconds(0.65);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  Seconds(0.3);
  EXPECT_GT(group->alpha, 0);
  EXPECT_LT(group->alpha, 1);
  Seconds(0.3);
  EXPECT_EQ(group->alpha, 0) << "faded 1.25 s after the third hit";
  Seconds(1);
  counter->AddHit();
  EXPECT_EQ(Shown(), "4") << "hidden, the streak still counts";
  EXPECT_FLOAT_EQ(group->alpha, 1);
  Seconds(2.5);
  EXPECT_EQ(group->alpha, 0);
  counter->AddHit();
  EXPECT_EQ(Shown(), "1") << "2.5 s after the last hit a new streak starts";
}

// A hit sets the label to twice its size at once, and it shrinks back to 1 over the next 0.2 s.
TEST_F(HitCounterTest, EachHitPopsTheLabel) {
  engine::Transform& label = counter->valueHit->transform();
  counter->AddHit();
  EXPECT_FLOAT_EQ(label.LocalScale().x, 2);
  Seconds(0.1);
  EXPECT_GT(label.LocalScale().x, 1);
  EXPECT_LT(label.LocalScale().x, 2);
  counter->AddHit();
  EXPECT_FLOAT_EQ(label.LocalScale().x, 2) << "a quick hit starts the pop again";
  // Had the second hit not restarted the shrinking, the label would be back at 1 after 0.1 s; the
  // full 0.2 s is allowed for here.
  Seconds(0.2);
  EXPECT_FLOAT_EQ(label.LocalScale().x, 1);
}

TEST_F(HitCounterTest, WithoutItsPartsItStillCounts) {
  auto* bare = engine_.CreateObject("bare")->AddComponent<HitFx>();
  bare->AddHit();
  // Long enough for both the fade and the end of the streak to come round with no label or group
  // to act on.
  Seconds(3);
  bare->AddHit();
  // Now only the label is missing, and the group must still be shown.
  counter->valueHit = nullptr;
  counter->AddHit();
  EXPECT_FLOAT_EQ(group->alpha, 1);
}

// ---- self-timing components ----

TEST_F(StageEffectsTest, DestroyObjectCountsDownFrames) {
  struct Case {
    float time;
    // At 60 frames a second 0.04 s is 2.4 frames, so two pass and the third destroys it; 0.5 s is
    // 30 frames, so 29 pass. Zero or less goes in the very first frame.
    long framesAlive;  // frames it runs through before the one that destroys it
  } cases[] = {{0, 0}, {-1, 0}, {0.04f, 2}, {0.5f, 29}};
  for (const Case& c : cases) {
    GameObject* object = engine_.CreateObject("effect");
    object->AddComponent<DestroyObject>()->m_DestroytTime = c.time;
    // A raw pointer would dangle once the object is destroyed; the weak handle turns false instead
    // and can still be asked.
    const engine::WeakObject handle = object;
    Step(c.framesAlive);
    EXPECT_TRUE(handle) << c.time;
    Step();
    EXPECT_FALSE(handle) << c.time;
  }
}

TEST_F(StageEffectsTest, GrowObjectGrowsFromNothingToItsScale) {
  GameObject* object = engine_.CreateObject("burst");
  // A scale of 3 is neither the start (0) nor the goal (1.5), so no check can pass on a value left
  // over from before.
  object->transform.SetLocalScale({3, 3, 3});
  auto* grow = object->AddComponent<GrowObject>();
  grow->m_GrowTime = 0.5f;
  grow->scale = 1.5f;
  Step();
  EXPECT_FLOAT_EQ(object->transform.LocalScale().x, 0) << "it starts from nothing";
  Seconds(0.25);
  EXPECT_GT(object->transform.LocalScale().x, 0);
  EXPECT_LT(object->transform.LocalScale().x, 1.5f);
  Seconds(0.25);
  // Compared exactly, not nearly: the last step has to land on the scale itself. The half second
  // counts from the frame that showed zero.
  EXPECT_EQ(object->transform.LocalScale(), (Vector3{1.5f, 1.5f, 1.5f}));
}

TEST_F(StageEffectsTest, HineAfterPlayHidesAWhileAfterEachShowing) {
  GameObject* object = engine_.CreateObject("flash");
  // Switched off while it is set up, so that the first round of the loop is its first showing.
  object->SetActive(false);
  object->AddComponent<HineAfterPlay>()->SetTime(0.5f);
  // The second round proves that the countdown starts afresh with each showing rather than once in
  // the object's life.
  for (int showing = 0; showing < 2; ++showing) {
    object->SetActive(true);
    Seconds(0.45);
    EXPECT_TRUE(object->activeSelf()) << showing;
    Seconds(0.05);
    EXPECT_FALSE(object->activeSelf()) << showing;
  }
}

// ---- skeleton sequences ----

std::shared_ptr<const engine::SkeletonData> Animations() {
  // Names and lengths are all these tests need. The lengths are exact in binary, so adding them up
  // brings no rounding error.
  auto data = std::make_shared<engine::SkeletonData>();
  data->source = "sequence test";
  for (const auto& [name, duration] : {std::pair{"attack1", 0.5f}, std::pair{"attack2", 0.25f},
                                       std::pair{"attack3", 1.0f}, std::pair{"idleinair", 2.0f}}) {
    engine::AnimationData animation;
    animation.name = name;
    animation.duration = duration;
    data->animations.push_back(animation);
  }
  return data;
}

class SequenceTest : public StageEffectsTest {
 protected:
  SequenceTest() { engine_.log.SetCapture(true); }
  engine::SkeletonAnimation* MakeSkeleton(GameObject* parent = nullptr) {
    auto* skeleton = engine_.CreateObject("skeleton", parent)->AddComponent<engine::SkeletonAnimation>();
    skeleton->data = Animations();
    return skeleton;
  }
  // Gives an empty name when no track is playing, so a comparison fails with a readable message
  // instead of reading through null.
  static std::string Playing(engine::SkeletonAnimation& skeleton) {
    const engine::TrackEntry* entry = skeleton.state().current();
    return entry ? entry->animation().name : "";
  }
};

TEST_F(SequenceTest, AnimatonControlerPlaysTheAttacksThenSettles) {
  GameObject* root = engine_.CreateObject("decoration");
  // The skeleton sits on a child while the controler goes on the parent, which has to find it
  // there.
  engine::SkeletonAnimation* skeleton = MakeSkeleton(root);
  root->AddComponent<AnimatonControler>();
  Step();  // it starts
  const struct {
    double after;
    const char* playing;
  } steps[] = {{0, "attack2"}, {0.25, "attack1"}, {0.5, "attack3"}, {1.0, "idleinair"}};
  // Each wait is the length of the animation checked just before it: 0.25 s for attack2, 0.5 s for
  // attack1, 1 s for attack3.
  for (const auto& step : steps) {
    Seconds(step.after);
    EXPECT_EQ(Playing(*skeleton), step.playing) << step.after;
  }
  // Longer than the 2 s of idleinair, so anything queued after it, or a return to the attacks,
  // would show.
  Seconds(3);
  EXPECT_EQ(Playing(*skeleton), "idleinair") << "the sequence ends there";
  EXPECT_FALSE(skeleton->state().current()->loop());
}

TEST_F(SequenceTest, UnknownNamesAreSkipped) {
  engine::SkeletonAnimation* skeleton = MakeSkeleton();
  auto* controler = skeleton->gameObject().AddComponent<AnimatonControler>();
  Step();
  // The first frame has started the controler's own sequence; left running, it would set its
  // tracks over the one tested here.
  controler->StopAllRoutines();
  // The unknown name takes no time: attack1 plays at once. The list does not name idleinair, yet
  // the sequence settles on it.
  controler->PlaySequence({"nothing", "attack1"});
  EXPECT_EQ(Playing(*skeleton), "attack1");
  Seconds(0.5);
  EXPECT_EQ(Playing(*skeleton), "idleinair");
}

// Writes the time only after the wait is over, so a value still at the caller's -1 means it is
// waiting. The pointers must stay valid until then.
engine::Routine WaitForEntry(engine::TrackEntry* entry, double* resumedAt, const engine::Clock* clock) {
  co_await WaitForSpineAnimationComplete{entry};
  *resumedAt = clock->time;
}

TEST_F(SequenceTest, WaitingForAnEntryEndsWhenItCompletes) {
  engine::SkeletonAnimation* skeleton = MakeSkeleton();
  Step();
  int earlier = 0;
  engine::TrackEntry* entry = skeleton->SetAnimation("attack1", false);
  // Set before the wait begins, so a wait that replaced the listener instead of keeping it would
  // leave the count at 0.
  entry->onComplete = [&earlier] { ++earlier; };
  const double start = engine_.clock.time;
  double resumedAt = -1;
  auto* probe = engine_.CreateObject("waiter")->AddComponent<engine::testing::Probe>();
  probe->StartRoutine(WaitForEntry(entry, &resumedAt, &engine_.clock));
  Seconds(0.45);
  EXPECT_EQ(resumedAt, -1);
  // The limit of ten frames lets a wait that never ends fail the checks below instead of hanging
  // the test.
  for (int frame = 0; frame < 10 && resumedAt < 0; ++frame) Step();
  EXPECT_GE(resumedAt - start, 0.5 - 1e-6);
  EXPECT_LE(resumedAt - start, 0.5 + 3 * kStep);
  EXPECT_EQ(earlier, 1) << "the entry's own listener still hears it";
}

TEST_F(SequenceTest, AnEntryThatNeverCompletesDoesNotHoldTheWait) {
  engine::SkeletonAnimation* skeleton = MakeSkeleton();
  Step();
  auto* probe = engine_.CreateObject("waiter")->AddComponent<engine::testing::Probe>();

  double replaced = -1, none = -1;
  probe->StartRoutine(WaitForEntry(skeleton->SetAnimation("attack3", false), &replaced, &engine_.clock));
  skeleton->SetAnimation("attack1", false);  // the first entry is gone before it ends
  // With no entry the routine must run through inside StartRoutine: the next check comes before
  // any frame.
  probe->StartRoutine(WaitForEntry(nullptr, &none, &engine_.clock));
  EXPECT_EQ(none, engine_.clock.time) << "nothing to wait for";
  // Two frames are far short of attack3's 1 s, so the wait can only have ended because its entry
  // was replaced.
  Step(2);
  EXPECT_NE(replaced, -1) << "long before attack3 would have ended";
}

}  // namespace
}  // namespace md::testing
