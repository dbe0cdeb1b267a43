// What the engine keeps from frame to frame (active flags, the update list, Start candidates, world
// matrices, component look-ups, keyframe cursors, pooled tweens) must never answer differently from
// working it out afresh.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine_fixture.h"
#include "platform/anim/skeleton.h"
#include "platform/ui/button.h"

namespace engine::testing {
namespace {

using Calls = std::vector<std::string>;

// Walks up the tree, as the engine once did on every call.
bool WalkedActive(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent())
    if (!o->activeSelf()) return false;
  return true;
}

// Collects hook calls as "name.Hook" strings in the order they happen, so a test can compare a
// whole frame with one expected list.
class FrameCacheTest : public EngineTest {
 protected:
  Probe* Recorded(GameObject* object, const std::string& name) {
    // The scope holds back the new component's hooks until it closes. Without it Awake and
    // OnEnable would run inside AddComponent, before onHook is set, and "child.Awake" would be
    // missing from the lists expected below.
    Engine::BuildScope scope(engine_);
    auto* probe = object->AddComponent<Probe>();
    probe->onHook = [this, name](const char* hook) { calls.push_back(name + "." + hook); };
    return probe;
  }
  // Destroyed before the engine in the base class, while the probes' hooks still point at it; the
  // fixture's TearDown clears those hooks first.
  Calls calls;
};

TEST_F(FrameCacheTest, ActiveFlagsFollowEveryReparentAndSwitch) {
  GameObject* shown = engine_.CreateObject("shown");
  GameObject* hidden = engine_.CreateObject("hidden");
  hidden->SetActive(false);
  GameObject* item = engine_.CreateObject("item", shown);
  GameObject* leaf = engine_.CreateObject("leaf", item);
  GameObject* off = engine_.CreateObject("off", item);
  off->SetActive(false);
  GameObject* offChild = engine_.CreateObject("offChild", off);
  Recorded(leaf, "leaf");
  calls.clear();

  const std::vector<GameObject*> all{shown, hidden, item, leaf, off, offChild};
  // Compares the kept flag of each object with a fresh walk to the root, so one flag left stale by
  // a change shows up under that object's name.
  const auto expectWalked = [&all](const char* when) {
    SCOPED_TRACE(when);
    for (const GameObject* o : all) EXPECT_EQ(o->ActiveInHierarchy(), WalkedActive(*o)) << o->name;
  };
  expectWalked("built");
  // The hooks run inside SetParent, with no frame stepped: leaf gets its OnDisable at once.
  item->SetParent(hidden);
  expectWalked("under the hidden parent");
  EXPECT_EQ(calls, (Calls{"leaf.OnDisable"}));
  off->SetActive(true);  // inside a hidden subtree: still inactive
  expectWalked("switched on inside it");
  hidden->SetActive(true);
  expectWalked("the parent shown");
  EXPECT_EQ(calls, (Calls{"leaf.OnDisable", "leaf.OnEnable"}));
  // As a root, item can be switched off on its own. Moving it under a shown parent must not switch
  // it on, since its own flag still says no.
  item->SetParent(nullptr);
  item->SetActive(false);
  item->SetParent(shown);
  expectWalked("a hidden root moved under a shown one");
  EXPECT_FALSE(leaf->GetComponent<Probe>()->IsActiveAndEnabled());
  // Created under an inactive parent, so it must begin inactive and not with a default of true. It
  // isn't in the list that expectWalked checks, hence the separate expectations.
  GameObject* late = engine_.CreateObject("late", item);
  EXPECT_FALSE(late->ActiveInHierarchy());
  item->SetActive(true);
  EXPECT_TRUE(late->ActiveInHierarchy());
  expectWalked("shown again");
}

TEST_F(FrameCacheTest, UpdatesFollowChangesMadeBetweenAndDuringFrames) {
  GameObject* a = engine_.CreateObject("a");
  GameObject* b = engine_.CreateObject("b");
  Probe* first = Recorded(a, "a");
  Probe* second = Recorded(b, "b");
  Step();
  // Changes made during the Update phase count from the next frame, as with a list made at its start.
  second->SetEnabled(false);
  // OnEnable comes at once, in the middle of the phase, but b's Update has to wait for the next
  // frame.
  first->onUpdate = [&] { second->SetEnabled(true); };
  calls.clear();
  Step();
  EXPECT_EQ(calls, (Calls{"a.Update", "b.OnEnable"}));
  first->onUpdate = nullptr;
  calls.clear();
  Step();
  EXPECT_EQ(calls, (Calls{"a.Update", "b.Update"}));

  // Moving an object changes the order at once for the next frame.
  a->SetParent(b);
  calls.clear();
  Step();
  // Updates follow the hierarchy, parent before child, and not the order of creation.
  EXPECT_EQ(calls, (Calls{"b.Update", "a.Update"}));

  // Hidden, disabled or destroyed during the phase: no Update that same frame.
  first->onUpdate = nullptr;
  second->onUpdate = [&] { a->SetActive(false); };
  calls.clear();
  Step();
  EXPECT_EQ(calls, (Calls{"b.Update", "a.OnDisable"}));
  second->onUpdate = [&] { engine_.Destroy(b); };
  // The step before left a hidden. It is shown again so that it would be due an Update, which
  // destroying its parent must then prevent.
  a->SetActive(true);
  calls.clear();
  Step();
  // Destroying b takes its child a along, parent first. The teardown hooks run within this same
  // frame, after b's Update has returned.
  EXPECT_EQ(calls, (Calls{"b.Update", "b.OnDisable", "b.OnDestroy", "a.OnDisable", "a.OnDestroy"}));
  calls.clear();
  Step();
  EXPECT_TRUE(calls.empty());
}

// The update walk passes over subtrees without updating components; objects moved in or out of
// them, or destroyed under them, keep the counts true.
TEST_F(FrameCacheTest, UpdatesFoundInSubtreesWhereverTheyMove) {
  GameObject* screen = engine_.CreateObject("screen");
  GameObject* panel = engine_.CreateObject("panel", screen);
  GameObject* item = engine_.CreateObject("item", panel);
  GameObject* other = engine_.CreateObject("other");
  Recorded(item, "item");
  Step();
  const auto updates = [&] {
    calls.clear();
    Step();
    return calls;
  };
  EXPECT_EQ(updates(), (Calls{"item.Update"}));
  item->SetParent(other);
  // item left panel just before, so its count must have left with it; destroying panel may neither
  // remove item nor lower the counts above it a second time.
  engine_.Destroy(panel);
  EXPECT_EQ(updates(), (Calls{"item.Update"}));
  item->SetParent(screen);
  EXPECT_EQ(updates(), (Calls{"item.Update"}));
  GameObject* late = engine_.CreateObject("late", other);
  Recorded(late, "late");
  // Puts item two levels deep under other, below a component that hasn't started yet. late starts
  // first, then the updates run parent before child.
  item->SetParent(late);
  EXPECT_EQ(updates(), (Calls{"late.Start", "late.Update", "item.Update"}));
  engine_.Destroy(late);
  // updates() empties the list before it steps, so finding these hooks in it shows that Destroy
  // leaves the teardown to the next frame.
  EXPECT_EQ(updates(), (Calls{"late.OnDisable", "late.OnDestroy", "item.OnDisable", "item.OnDestroy"}));
  EXPECT_TRUE(updates().empty());
}

// The animation steps that run are judged once and kept until something changes; a step that
// changes them mid-phase leaves the rest judged one by one, in their order.
TEST_F(FrameCacheTest, AnimationStepsFollowChangesMadeBetweenAndDuringThePhase) {
  GameObject* a = engine_.CreateObject("a");
  GameObject* b = engine_.CreateObject("b");
  GameObject* c = engine_.CreateObject("c");
  Probe* pa = Recorded(a, "a");
  Probe* pb = Recorded(b, "b");
  Probe* pc = Recorded(c, "c");
  std::function<void()> duringA;
  engine_.AddActiveAnimationStep(pa, [&] {
    calls.push_back("a.step");
    if (duringA) duringA();
  });
  engine_.AddActiveAnimationStep(pb, [&] { calls.push_back("b.step"); });
  engine_.AddActiveAnimationStep(pc, [&] { calls.push_back("c.step"); });
  // Keeps only the entries ending in ".step": the probes also record their Update and other hooks
  // in the same list.
  const auto steps = [&] {
    calls.clear();
    Step();
    Calls ran;
    for (const std::string& call : calls)
      if (call.ends_with(".step")) ran.push_back(call);
    return ran;
  };
  EXPECT_EQ(steps(), (Calls{"a.step", "b.step", "c.step"}));
  b->SetActive(false);
  EXPECT_EQ(steps(), (Calls{"a.step", "c.step"}));
  // Unlike the Update list, the rest of this phase sees the change at once. b comes after a and is
  // shown in time to run, while c is switched off before its turn.
  duringA = [&] {
    b->SetActive(true);
    pc->SetEnabled(false);
  };
  EXPECT_EQ(steps(), (Calls{"a.step", "b.step"}));
  // c is still disabled from the step before, so with b's step removed in mid-phase only a's is
  // left.
  duringA = [&] { engine_.RemoveAnimationStep(pb); };
  EXPECT_EQ(steps(), (Calls{"a.step"}));
  duringA = nullptr;
  pc->SetEnabled(true);
  EXPECT_EQ(steps(), (Calls{"a.step", "c.step"}));
  // The step of a refers to the local duringA, so it must not outlive this function.
  engine_.RemoveAnimationStep(pa);
  engine_.RemoveAnimationStep(pc);
}

TEST_F(FrameCacheTest, StartsKeepTheOrderOfAttachingWhateverReadiesThem) {
  // The order of attaching is early, opener, late. Only opener is active when the frame begins, so
  // the other two become ready from inside its Start.
  GameObject* early = engine_.CreateObject("early");
  early->SetActive(false);
  Recorded(early, "early");
  GameObject* opener = engine_.CreateObject("opener");
  Probe* opens = Recorded(opener, "opener");
  GameObject* late = engine_.CreateObject("late");
  late->SetActive(false);
  Recorded(late, "late");
  GameObject* added = nullptr;
  // The opener's Start shows one attached before it (its turn has passed: next frame) and one
  // attached after it (still ahead in this pass), and adds a component (next frame).
  opens->onHook = [&](const char* hook) {
    calls.push_back(std::string("opener.") + hook);
    if (std::string(hook) != "Start") return;
    early->SetActive(true);
    late->SetActive(true);
    added = engine_.CreateObject("added");
    Recorded(added, "added");
  };
  calls.clear();
  Step();
  // early is active by now but has no Start behind it, so it gets no Update this frame either;
  // late gets both.
  EXPECT_EQ(calls, (Calls{"opener.Start", "early.OnEnable", "late.OnEnable", "added.Awake", "added.OnEnable",
                          "late.Start", "opener.Update", "late.Update"}));
  calls.clear();
  Step();
  // The waiting Starts run in the order of attaching, and before the first Update of the frame.
  EXPECT_EQ(calls, (Calls{"early.Start", "added.Start", "early.Update", "opener.Update", "late.Update",
                          "added.Update"}));
}

TEST_F(FrameCacheTest, AComponentAddedDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
  GameObject* host = engine_.CreateObject("host");
  Probe* adder = Recorded(host, "host");
  Step();
  bool added = false;
  adder->onUpdate = [&] {
    // onUpdate runs each frame; the exchange lets only the first call add a child.
    if (!std::exchange(added, true)) Recorded(engine_.CreateObject("child", host), "child");
  };
  calls.clear();
  Step();
  EXPECT_EQ(calls, (Calls{"host.Update", "child.Awake", "child.OnEnable"}));
  calls.clear();
  Step();
  EXPECT_EQ(calls, (Calls{"child.Start", "host.Update", "child.Update"}));
}

TEST_F(FrameCacheTest, DestroyingHiddenNeverStartedSubtreesLeavesTheOthersToStart) {
  std::vector<GameObject*> screens;
  for (int i = 0; i < 3; ++i) {
    GameObject* screen = engine_.CreateObject("screen" + std::to_string(i));
    screen->SetActive(false);
    // The three parts of a screen share one name, since the checks below look only at the prefix
    // and the number of Starts.
    for (int j = 0; j < 3; ++j) Recorded(engine_.CreateObject("part", screen), "s" + std::to_string(i));
    screens.push_back(screen);
  }
  Step();
  // Its parts were attached but never started, so they are still waiting for Start when they are
  // destroyed. They must leave that waiting list without taking parts of the other screens with
  // them.
  engine_.Destroy(screens[1]);
  Step();
  calls.clear();
  screens[0]->SetActive(true);
  screens[2]->SetActive(true);
  Step();
  long starts = 0;
  for (const std::string& call : calls) {
    // The list was cleared after the frame that destroyed screen 1, so an "s1" entry here would be
    // a call on a component that is gone.
    EXPECT_NE(call.substr(0, 2), "s1");
    starts += call.ends_with(".Start");
  }
  // Two screens shown with three parts each.
  EXPECT_EQ(starts, 6);
}

TEST_F(FrameCacheTest, WorldPlacementFollowsAnyChangeOnTheWayToTheRoot) {
  GameObject* top = engine_.CreateObject("top");
  GameObject* middle = engine_.CreateObject("middle", top);
  GameObject* point = engine_.CreateObject("point", middle);
  GameObject* other = engine_.CreateObject("other");
  other->transform.SetLocalPosition({-4, 1, 2});
  other->transform.SetLocalRotation(-30);
  point->transform.SetLocalPosition({1, 0.5f, 0});
  // The expected world point from the local values, child first.
  const auto expected = [&] {
    // Each level scales, then turns, then moves the point, with z only added up. A point (1, 0.5)
    // under a parent of unit scale turned 90 degrees at (2, 3) becomes (-0.5 + 2, 1 + 3), which is
    // (1.5, 4).
    Vector3 p{0, 0, 0};
    for (const GameObject* o = point; o; o = o->parent()) {
      const Transform& t = o->transform;
      const float r = t.LocalRotation() * kPi / 180.0f;
      const float x = p.x * t.LocalScale().x, y = p.y * t.LocalScale().y;
      p = {std::cos(r) * x - std::sin(r) * y + t.LocalPosition().x,
           std::sin(r) * x + std::cos(r) * y + t.LocalPosition().y, p.z + t.LocalPosition().z};
    }
    return p;
  };
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // The changes build on one another, so their order matters: the last one checks that top no
  // longer counts only because middle was moved away from it earlier.
  const std::vector<Change> changes{
      {"top moves",
       [&] {
         top->transform.SetLocalPosition({2, 3, 1});
       }},
      {"top turns", [&] { top->transform.SetLocalRotation(90); }},
      {"middle grows",
       [&] {
         middle->transform.SetLocalScale({2, 0.5f, 1});
       }},
      {"middle is mirrored",
       [&] {
         middle->transform.SetLocalScale({-2, middle->transform.LocalScale().y, 1});
       }},
      {"the point moves",
       [&] {
         point->transform.SetLocalPosition({point->transform.LocalPosition().x, -1, 0});
       }},
      {"middle changes parent", [&] { middle->SetParent(other); }},
      {"the new parent turns", [&] { other->transform.SetLocalRotation(45); }},
      {"the point is set in the world",
       [&] {
         // The local position has to be worked back through a mirrored, unevenly scaled parent and
         // a turned grandparent; expected() then starts from that stored local value.
         point->transform.SetPosition({5, 6, 0});
       }},
      {"top moves but is no longer above",
       [&] {
         top->transform.SetLocalPosition({9, 9, 9});
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    (void)point->transform.Position();  // what a cache would keep
    change.apply();
    const Vector3 actual = point->transform.Position(), wanted = expected();
    EXPECT_NEAR(actual.x, wanted.x, 1e-4f);
    EXPECT_NEAR(actual.y, wanted.y, 1e-4f);
    EXPECT_NEAR(actual.z, wanted.z, 1e-4f);
    // The parent's own matrix must agree too: carrying the child's local position through it has
    // to land on the same point.
    const Vector3 back = point->parent()->transform.TransformPoint(point->transform.LocalPosition());
    EXPECT_NEAR(back.x, actual.x, 1e-4f);
    EXPECT_NEAR(back.y, actual.y, 1e-4f);
  }
}

class Part : public Component {};
// Derived from Part, so a look-up by the base type has to find it as well.
class SpecialPart : public Part {};

TEST_F(FrameCacheTest, LookUpsSeeComponentsAddedLater) {
  GameObject* object = engine_.CreateObject("object");
  // These two misses come first on purpose: a remembered "not found" has to be dropped once a
  // component is added.
  EXPECT_EQ(object->GetComponent<Part>(), nullptr);
  EXPECT_EQ(object->GetComponent<SpecialPart>(), nullptr);
  auto* special = object->AddComponent<SpecialPart>();
  EXPECT_EQ(object->GetComponent<Part>(), special);
  EXPECT_EQ(object->GetComponent<SpecialPart>(), special);
  object->AddComponent<Part>();
  EXPECT_EQ(object->GetComponent<Part>(), special);  // still the first that fits
  // What one object's look-up found must not answer for another object of the engine.
  EXPECT_EQ(engine_.CreateObject("elsewhere")->GetComponent<Part>(), nullptr);
}

TEST_F(FrameCacheTest, ReusedTweensLetGoOfWhatTheirCallbacksHeld) {
  GameObject* owner = engine_.CreateObject("owner");
  auto held = std::make_shared<int>(0);
  float value = 0;
  engine_.tweens.Value(owner, 0, 1, 0.1f, [&value](float v) { value = v; }).OnComplete([held] { ++*held; });
  // Ten frames are about 0.17 s, past the tween's 0.1 s.
  Step(10);
  EXPECT_EQ(*held, 1);
  EXPECT_EQ(held.use_count(), 1);  // the finished tween no longer holds the callback
  EXPECT_EQ(value, 1);

  // A pooled tween starts clean: nothing of the last one's ends, ease, loops or callbacks.
  int steps = 0;
  engine_.tweens.Scale(owner->transform, {3, 3, 1}, 0.1f).SetLoops(3).OnStepComplete([&steps] { ++steps; });
  Step(30);
  // Three passes have two boundaries between them, and the end of the last pass doesn't count as a
  // step. The passes take 0.3 s of the 0.5 s stepped.
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(owner->transform.LocalScale(), (Vector3{3, 3, 1}));
  EXPECT_EQ(value, 1);
  EXPECT_EQ(engine_.tweens.Count(), 0u);
}

TEST_F(FrameCacheTest, AClickRunsTheListenersItFoundWhateverTheyChange) {
  GameObject* object = engine_.CreateObject("button");
  auto* button = object->AddComponent<Button>();
  Calls ran;
  button->AddListener([&] {
    ran.push_back("clear");
    // This listener removes itself while it runs and then goes on using what it captured, so Click
    // has to keep it alive until it returns.
    button->RemoveAllListeners();
    button->AddListener([&] { ran.push_back("new"); });
  });
  button->AddListener([&] { ran.push_back("second"); });
  button->Click();
  // "second" was removed before its turn but still runs, and "new" waits for the next click,
  // because a click works from the listeners present when it began.
  EXPECT_EQ(ran, (Calls{"clear", "second"}));
  ran.clear();
  button->Click();
  EXPECT_EQ(ran, (Calls{"new"}));

  button->RemoveAllListeners();
  button->AddListener([&] {
    ran.push_back("adds");
    button->AddListener([&] { ran.push_back("added"); });
    button->RemoveAllListeners();
  });
  ran.clear();
  button->Click();
  button->Click();
  // The listener added inside the click is removed again before the click ends, so the second
  // click finds none.
  EXPECT_EQ(ran, (Calls{"adds"}));
}

// A rig whose loop crosses many keys per pass, with attachment and colour keys on a slot.
std::shared_ptr<const SkeletonData> KeyedRig(Log& log) {
  // The rotation goes from 170 to -170 degrees between two keys, so the blend across the half turn
  // is sampled too. "rest" has no slot keys, which lets a test see whether the slot goes back to
  // its setup look.
  const auto json = nlohmann::json::parse(R"({
    "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 1}],
    "slots": [{"name": "hand", "bone": "arm", "attachment": "fist"}],
    "attachments": {"fist": {"type": "circle", "radius": 0.1}, "glove": {"type": "circle", "radius": 0.2}},
    "animations": {
      "swing": {"duration": 0.5, "bones": {"arm": {
          "rotate": [[0, 0], [0.1, 170], [0.2, -170], [0.3, 10, "stepped"], [0.4, 40], [0.5, 0]],
          "translate": [[0, 0, 0], [0.25, 1, 2], [0.5, 0, 0]]}},
        "slots": {"hand": {"attachment": [[0, "fist"], [0.15, "glove"], [0.35, null]],
                           "color": [[0, "#ff0000"], [0.2, "#00ff00", "stepped"], [0.3, "#0000ff"]]}}},
      "rest": {"duration": 1, "bones": {"arm": {"rotate": [[0, 5], [1, 5]]}}}
    }})");
  return SkeletonData::FromJson(json, "keyed rig", log);
}

// Compared without tolerance: a kept cursor has to pick the same keys as a fresh search, so the
// floats must come out equal.
struct Pose {
  std::vector<float> bones;
  int attachment;
  Color tint;
  bool operator==(const Pose&) const = default;
};

Pose PoseOf(const AnimationState& state, Skeleton& skeleton) {
  state.Apply(skeleton);
  Pose pose{{}, skeleton.SlotAttachment(0), skeleton.SlotTint(0)};
  // The rig has two bones, root and arm, and one slot, so a pose holds ten floats and the look of
  // slot 0.
  for (int b = 0; b < 2; ++b) {
    const BonePose& p = skeleton.pose(b);
    pose.bones.insert(pose.bones.end(), {p.x, p.y, p.rotation, p.scaleX, p.scaleY});
  }
  return pose;
}

TEST_F(FrameCacheTest, KeyframeCursorsSampleAsAFreshSearchDoes) {
  engine_.log.SetCapture(true);
  const auto data = KeyedRig(engine_.log);
  ASSERT_TRUE(data);
  // Two skeletons, so that the pose of the long-running state can't lend anything to the one it is
  // checked against.
  Skeleton played(data), fresh(data);
  AnimationState state(data);
  state.SetAnimation("swing", true);
  state.Update(0, {});
  // Frame steps of several sizes over passes of the loop, then a change of animation and back.
  const std::vector<float> steps{1 / 60.0f, 0.07f, 0.003f, 0.24f, 1 / 30.0f};
  std::vector<float> taken;
  for (int frame = 0; frame < 120; ++frame) {
    if (frame == 80) {
      state.SetAnimation("rest", true);
      state.Update(0, {});
      // The replay below starts at the latest change of animation, so the steps before it must not
      // be counted.
      taken.clear();
    }
    if (frame == 90) {
      // Not looping this time: the remaining 30 frames last about 2.2 s, so the time after the
      // animation's end is compared as well.
      state.SetAnimation("swing", false);
      state.Update(0, {});
      taken.clear();
    }
    const float dt = steps[static_cast<size_t>(frame) % steps.size()];
    state.Update(dt, {});
    taken.push_back(dt);
    // The same time reached by a state that samples only once.
    AnimationState once(data);
    once.SetAnimation(frame < 80 || frame >= 90 ? "swing" : "rest", frame < 90);
    once.Update(0, {});
    // The same steps are replayed one by one instead of as a single sum, so that rounding in the
    // added time is the same on both sides.
    for (const float t : taken) once.Update(t, {});
    SCOPED_TRACE(frame);
    ASSERT_EQ(PoseOf(state, played), PoseOf(once, fresh));
  }
  // The slot is back in its setup look once the animation that set it is gone.
  state.SetAnimation("rest", true);
  state.Update(0, {});
  state.Apply(played);
  EXPECT_EQ(played.SlotAttachment(0), data->FindAttachment("fist"));
  EXPECT_EQ(played.SlotTint(0), Color::White());
}

TEST_F(FrameCacheTest, SlotsLeftForLaterReadAsIfPosedAtOnce) {
  engine_.log.SetCapture(true);
  const auto data = KeyedRig(engine_.log);
  ASSERT_TRUE(data);
  const int fist = data->FindAttachment("fist"), glove = data->FindAttachment("glove");
  const Color green{0, 1, 0, 1}, grey{0.5f, 0.5f, 0.5f, 1};
  struct Case {
    const char* what;
    // Runs before anything has read the slot, when its attachment and tint may still be waiting to
    // be worked out.
    void (*after)(Skeleton&, const AnimationState&);  // done between the pose and the reads
    int attachment;
    Color tint;
  };
  // At 0.2 s "swing" shows the glove, tinted green.
  const Case cases[] = {
      {"nothing", [](Skeleton&, const AnimationState&) {}, glove, green},
      {"tint set",
       [](Skeleton& s, const AnimationState&) {
         // Sets only the tint, so the glove still has to come from the pose; the next case is the
         // reverse, with the green kept while -1 empties the slot.
         s.SetSlotTint(0, {0.5f, 0.5f, 0.5f, 1});
       },
       glove, grey},
      {"attachment set", [](Skeleton& s, const AnimationState&) { s.SetSlotAttachment(0, -1); }, -1, green},
      {"reset", [](Skeleton& s, const AnimationState&) { s.ResetChangedSlots(); }, fist, Color::White()},
      {"skin set", [](Skeleton& s, const AnimationState&) { s.SetSkin(""); }, fist, Color::White()},
      {"posed again", [](Skeleton& s, const AnimationState& st) { st.Apply(s); }, glove, green},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new skeleton and state for each case, so no change made by an earlier one carries over.
    Skeleton skeleton(data);
    AnimationState state(data);
    state.SetAnimation("swing", false);
    state.Update(0, {});
    state.Update(0.2f, {});
    state.Apply(skeleton);
    // A setter must replace its half of the waiting look and keep the other. A reset must drop the
    // whole of it, or the glove would come back at the first read.
    c.after(skeleton, state);
    EXPECT_EQ(skeleton.SlotAttachment(0), c.attachment);
    EXPECT_EQ(skeleton.SlotTint(0), c.tint);
  }
}

}  // namespace
}  // namespace engine::testing
