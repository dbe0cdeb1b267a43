/*
 * Breaks usage rules of skeletons, objects and transforms one at a time and expects each breach to
 * end the process with a message naming the rule, then runs permitted uses that must pass. The
 * breaches are closures in a table; EXPECT_DEATH runs them in child processes, so the parent test
 * carries on after each. Skeletons come from one rig file kept beside the sources.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "engine_fixture.h"
#include "platform/anim/skeleton.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/anim/skeleton_data.h"

namespace engine::testing {
namespace {

std::string Rig() {
  // __FILE__ is the path given to the compiler, so if that path is relative the rig is found only
  // from the folder the build ran in.
  const std::string here = __FILE__;
  return here.substr(0, here.find_last_of('/')) + "/anim_fixtures/rig.json";
}

// Each broken rule stops a checked build at once, naming the rule; a release build does not check.
class RuleChecksTest : public EngineTest {
 protected:
  RuleChecksTest() { engine_.log.SetCapture(true); }

  SkeletonAnimation* Fighter() {
    auto* skeleton = engine_.CreateObject("fighter")->AddComponent<SkeletonAnimation>();
    skeleton->data = SkeletonData::Load(Rig(), engine_.log);
    return skeleton;
  }
};

TEST_F(RuleChecksTest, ABrokenRuleStopsTheCheckedBuild) {
#ifdef NDEBUG
  // The skip returns from the test, so under NDEBUG no breach below is ever run.
  GTEST_SKIP() << "rules are checked only in builds without NDEBUG";
#endif
  // This style starts the test program afresh for the child instead of only forking, which matters
  // because some cases start threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* rule;
    std::function<void()> breakIt;
  } cases[] = {
      {"followers lie neither under one another",
       [this] {
         SkeletonAnimation* skeleton = Fighter();
         GameObject* hand = engine_.CreateObject("hand");
         skeleton->AddFollower(hand->transform, "arm");
         // The ring is made as a child of the hand, which already follows.
         skeleton->AddFollower(engine_.CreateObject("ring", hand)->transform, "arm");
       }},
      {"followers lie neither under one another nor above their skeleton",
       [this] {
         SkeletonAnimation* skeleton = Fighter();
         GameObject* stage = engine_.CreateObject("stage");
         skeleton->gameObject().SetParent(stage);
         skeleton->AddFollower(stage->transform, "arm");
       }},
      {"a skeleton is posed with an animation of its own data",
       [this] {
         const auto mine = SkeletonData::Load(Rig(), engine_.log);
         // A second load of the same file gives separate data, so its animation is foreign to the
         // skeleton although the contents match.
         const auto other = SkeletonData::Load(Rig(), engine_.log);
         Skeleton skeleton(mine);
         skeleton.PoseBonesLater(&other->animations.front(), 0);
       }},
      {"objects are made on the main thread",
       [this] { std::thread([this] { engine_.CreateObject("from a worker"); }).join(); }},
      {"transforms are read on the main thread",
       [this] {
         // Made here on the main thread, so that the read is the worker's only breach.
         GameObject* object = engine_.CreateObject("read");
         std::thread([object] { (void)object->transform.Position(); }).join();
       }},
  };
  // The rule is matched as a pattern anywhere in the child's error output, so the first case's
  // shorter text also fits the longer message.
  for (const auto& c : cases) EXPECT_DEATH(c.breakIt(), c.rule) << c.rule;
}

TEST_F(RuleChecksTest, KeptRulesPass) {
  SkeletonAnimation* skeleton = Fighter();
  GameObject* holder = engine_.CreateObject("holder");
  // Both followers are siblings under a holder that does not itself follow, so neither lies under
  // the other.
  Transform& left = engine_.CreateObject("left", holder)->transform;
  Transform& right = engine_.CreateObject("right", holder)->transform;
  skeleton->AddFollower(left, "arm");
  skeleton->AddFollower(right, "arm");
  Step(3);
  skeleton->RemoveFollower(left);  // before their transforms go
  skeleton->RemoveFollower(right);
  const auto data = skeleton->data;
  Skeleton own(data);
  own.PoseBonesLater(&data->animations.back(), 0.5f);
  // A null animation is accepted too.
  own.PoseBonesLater(nullptr, 0);
}

}  // namespace
}  // namespace engine::testing
