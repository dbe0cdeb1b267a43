/*
 * Checks how skeletons are animated, posed, drawn and followed by other objects, and how broken
 * content is reported. The shared fixture loads one rig and one controller, steps the engine and
 * records raised events with their frame numbers. Parameters steer an Animator, whose states play
 * the rig's animations; the tests then read state names, event frames, bone positions, or the
 * shapes kept by a painter that only records. A trigger is acted on in the step after it is set,
 * so a test has to step before it looks. Log capture is on from the start, because reports are
 * checked by their text.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine_fixture.h"
#include "platform/anim/animator.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/anim/skeleton_graphic.h"
#include "platform/render/camera.h"
#include "platform/render/painter.h"

namespace engine::testing {
namespace {

using nlohmann::json;

// The folder is taken from the path this source was compiled under, so the tests do not depend on
// the working directory, but they do need the source tree to be in place at run time.
std::string Fixture(const char* name) {
  const std::string here = __FILE__;
  return here.substr(0, here.find_last_of('/')) + "/anim_fixtures/" + name;
}

// Keeps the filled shapes and strokes of a frame.
class RecordingPainter : public Painter {
 public:
  struct Shape {
    Color color;
    std::vector<Vector2> points;
  };
  // In the order of the draw calls, which lets a test pick a shape by index. Nothing empties the
  // list, so each drawing takes a new painter.
  std::vector<Shape> shapes;

  void Clear(Color) override {}
  void SetClip(const PixelRect*) override {}
  void FillRoundedRect(PixelRect, float, Color) override {}
  void FillCircle(Vector2, float, Color) override {}
  void FillPolygon(std::span<const Vector2> points, Color color) override {
    // The points are copied because the span only borrows the caller's memory, and tests look at
    // the shapes after Draw has returned.
    shapes.push_back({color, {points.begin(), points.end()}});
  }
  void StrokePolyline(std::span<const Vector2> points, float, float, Color color) override {
    // Strokes are kept like polygons, without their width, so bounds worked out from the points
    // follow the middle of the line.
    shapes.push_back({color, {points.begin(), points.end()}});
  }
  void DrawSprite(const SpriteDraw&) override {}
  void DrawText(const TextDraw&) override {}
};

// The tolerance is below one step of an 8-bit channel, 1/255 or about 0.0039, so neighbouring byte
// values still count as different.
void ExpectColor(Color actual, Color expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-3f);
  EXPECT_NEAR(actual.g, expected.g, 1e-3f);
  EXPECT_NEAR(actual.b, expected.b, 1e-3f);
  EXPECT_NEAR(actual.a, expected.a, 1e-3f);
}

// Gives tests a rig, its controller and a log of events. Loaded data is shared and const, so
// several fighters can use it at once, while fired_ collects the events of every fighter made by
// Fighter().
class AnimTest : public EngineTest {
 protected:
  struct Fired {
    std::string name;
    int64_t frame;
  };

  AnimTest() {
    // Comes before loading, so that complaints about the fixtures themselves are captured too.
    engine_.log.SetCapture(true);
    data_ = SkeletonData::Load(Fixture("rig.json"), engine_.log);
    controller_ = AnimatorController::Load(Fixture("rig_controller.json"), engine_.log);
  }

  // A fighter whose events are recorded with their frame. Without a skeleton, its animator keeps
  // time from the data alone. The default state starts in the frame this runs.
  Animator* Fighter(bool withSkeleton = true) {
    GameObject* object = engine_.CreateObject("fighter");
    if (withSkeleton) object->AddComponent<SkeletonAnimation>()->data = data_;
    auto* animator = object->AddComponent<Animator>();
    animator->controller = controller_;
    if (!withSkeleton) animator->skeletonData = data_;
    // Handlers are added before the step below, because that step starts the default state and may
    // raise an event at time 0. They capture the name as a pointer, which stays valid because it
    // points at a string literal.
    for (const char* name : {"Step", "Breathe", "Strike", "Recover", "Fall"})
      animator->AddEventHandler(name, [this, name] { fired_.push_back({name, engine_.clock.frameCount}); });
    Step();
    return animator;
  }

  // Enters an attack; returns the frame it starts in.
  int64_t Attack(Animator* animator, int value = 0) {
    // The integer has to be in place before the step, since a trigger is dropped in that step if
    // no transition matches.
    animator->SetInteger("MeleeValue", value);
    animator->SetTrigger("Melee");
    Step();
    return engine_.clock.frameCount;
  }

  // Counts from the last time fired_ was cleared, over all fighters together.
  long Count(std::string_view name) const {
    return std::count_if(fired_.begin(), fired_.end(), [name](const Fired& f) { return f.name == name; });
  }
  // Returns the frame of the first match, or -1 if there is none. Clear fired_ first when an
  // earlier event of the same name would hide the one meant.
  int64_t FrameOf(std::string_view name) const {
    for (const Fired& f : fired_)
      if (f.name == name) return f.frame;
    return -1;
  }

  std::shared_ptr<const SkeletonData> data_;
  std::shared_ptr<const AnimatorController> controller_;
  std::vector<Fired> fired_;
};

TEST_F(AnimTest, FixturesLoadCleanly) {
  ASSERT_TRUE(data_);
  ASSERT_TRUE(controller_);
  EXPECT_TRUE(engine_.log.captured().empty());
}

TEST_F(AnimTest, AnEventFiresOnceInTheFrameThatPassesItsTime) {
  struct Case {
    float speed;
    bool withSkeleton;
  };
  // Strike at 0.25 s is due after 15 frames at speed 1 and after 1500 at speed 0.01. The slow case
  // adds up many tiny steps, where a rounding error could shift the frame.
  for (const Case c : {Case{1, true}, Case{0.01f, true}, Case{1, false}, Case{0.01f, false}}) {
    SCOPED_TRACE(::testing::Message()
                 << "speed " << c.speed << (c.withSkeleton ? " skeleton" : " no skeleton"));
    fired_.clear();
    Animator* animator = Fighter(c.withSkeleton);
    // Set after Fighter() has stepped, so the default state starts at normal speed and the attack
    // runs at the new one from its start.
    animator->speed = c.speed;
    const int64_t start = Attack(animator);
    ASSERT_EQ(animator->currentState(), "melee_0");
    // Strike is at 0.25 s of animation time; each frame adds 1/60 s times the speed.
    const auto frames = static_cast<int64_t>(std::llround(0.25 / (kStep * static_cast<double>(c.speed))));
    // Ten frames more than needed, to catch a second firing.
    Step(frames + 10);
    EXPECT_EQ(Count("Strike"), 1);
    EXPECT_EQ(FrameOf("Strike"), start + frames);
    // The fighter goes before the next case, since its handlers write to the same list.
    engine_.Destroy(&animator->gameObject());
    Step();
  }
}

TEST_F(AnimTest, AHugeFrameStepNeitherSkipsNorRepeatsEvents) {
  Animator* animator = Fighter();
  Attack(animator);
  engine_.Frame(5.0);  // the clock clamps it to a third of a second
  EXPECT_EQ(Count("Strike"), 1);
  EXPECT_EQ(Count("Recover"), 0);
  engine_.Frame(5.0);
  EXPECT_EQ(Count("Strike"), 1);
  EXPECT_EQ(Count("Recover"), 1);
  EXPECT_EQ(animator->currentState(), "idle");
}

TEST_F(AnimTest, ALoopRaisesItsEventsOncePerPassHoweverTimeIsCut) {
  struct Cut {
    float step;
    int steps;
  };
  // Each cut adds up to ten seconds. Steps of 2.5 and 10 cross several loop ends in one update,
  // where a single wrap of the time would lose passes and events.
  for (const Cut cut : {Cut{1 / 60.0f, 600}, Cut{0.25f, 40}, Cut{2.5f, 4}, Cut{10, 1}}) {
    SCOPED_TRACE(::testing::Message() << "steps of " << cut.step);
    AnimationState state(data_);
    std::vector<std::string> events;
    int passes = 0;
    state.SetAnimation("idle", true)->onComplete = [&passes] { ++passes; };
    const AnimationState::EventSink sink = [&events](const AnimationEvent& e) { events.push_back(e.name); };
    // A zero-length update comes first, so that the start at time 0 is handled before any time is
    // added and the steps below cover the full ten seconds.
    state.Update(0, sink);
    for (int i = 0; i < cut.steps; ++i) state.Update(cut.step, sink);
    // Ten seconds of a one-second loop: Step at 0, 1, ... 10 and Breathe at 0.5 ... 9.5.
    EXPECT_EQ(std::count(events.begin(), events.end(), "Step"), 11);
    EXPECT_EQ(std::count(events.begin(), events.end(), "Breathe"), 10);
    EXPECT_EQ(passes, 10);
  }
}

TEST_F(AnimTest, TriggerAndIntegerSelectTheState) {
  // Earlier fighters stay in the engine, but parameters belong to one animator, so they do not
  // disturb the next. Reading the integer back shows that taking the transition does not reset it.
  for (int value : {0, 1, 2}) {
    Animator* animator = Fighter();
    Attack(animator, value);
    EXPECT_EQ(animator->currentState(), "melee_" + std::to_string(value));
    EXPECT_EQ(animator->GetInteger("MeleeValue"), value);
  }
}

TEST_F(AnimTest, TriggersThatNoTransitionTakesAreDropped) {
  Animator* animator = Fighter();
  // No transition asks for 7, so the trigger is used up in this step without effect.
  Attack(animator, 7);
  EXPECT_EQ(animator->currentState(), "idle");
  // Only the integer changes here. A trigger that was still pending would now match and start
  // melee_0.
  animator->SetInteger("MeleeValue", 0);
  Step();
  EXPECT_EQ(animator->currentState(), "idle") << "the trigger did not wait for a value that matches";

  Attack(animator);
  animator->SetTrigger("Hit");
  Step();
  EXPECT_EQ(animator->currentState(), "melee_0") << "an attack is not interruptible";
  // Forty frames outlast the thirty-frame attack, so a hit that had been kept waiting would show
  // by now.
  Step(40);
  EXPECT_EQ(animator->currentState(), "idle") << "the hit is not replayed after the attack";
}

TEST_F(AnimTest, AForcedTransitionInterruptsAnAttackAndDropsItsLaterEvents) {
  Animator* animator = Fighter();
  Attack(animator);
  // Twenty frames are 0.333 s: past Strike at 0.25 s, but before Recover, which must then never
  // come.
  Step(20);
  ASSERT_EQ(Count("Strike"), 1);
  animator->SetTrigger("Lose");
  Step();
  EXPECT_EQ(animator->currentState(), "lose");
  // Two seconds, far beyond the point where the interrupted attack would have raised Recover.
  Step(120);
  EXPECT_EQ(Count("Recover"), 0);
  EXPECT_EQ(Count("Fall"), 1);
  EXPECT_EQ(animator->currentState(), "lose") << "without next, the last pose holds";
}

TEST_F(AnimTest, AnAttackMovesToNextInTheFrameItEnds) {
  Animator* animator = Fighter();
  const int64_t start = Attack(animator);
  // The default idle state has already raised Step once, and FrameOf returns the first match, so
  // the old entry has to go.
  fired_.clear();
  // 29 frames make 0.483 s, one frame short of the attack's half second; the next step reaches the
  // end and enters idle in that same frame.
  Step(29);
  EXPECT_EQ(animator->currentState(), "melee_0");
  EXPECT_EQ(Count("Recover"), 1);
  Step();
  EXPECT_EQ(animator->currentState(), "idle");
  EXPECT_EQ(FrameOf("Step"), start + 30) << "idle starts at time 0, raising its first event";
  EXPECT_FLOAT_EQ(animator->stateTime(), 0);
}

TEST_F(AnimTest, CompletionNoticesFireOnTime) {
  struct Case {
    const char* animation;
    bool loop;
    std::vector<int64_t> framesAfterStart;
  };
  // The attack takes 0.5 s, so its one notice comes at frame 30. The looping idle takes 1 s and
  // gives notice at 60 and 120; the next, at 180, lies beyond the 130 frames stepped.
  for (const Case& c : {Case{"attack", false, {30}}, Case{"idle", true, {60, 120}}}) {
    SCOPED_TRACE(c.animation);
    auto* skeleton = engine_.CreateObject("card")->AddComponent<SkeletonAnimation>();
    skeleton->data = data_;
    std::vector<int64_t> done;
    skeleton->SetAnimation(c.animation, c.loop)->onComplete = [this, &done] {
      done.push_back(engine_.clock.frameCount);
    };
    Step();  // its first step, at time 0
    const int64_t start = engine_.clock.frameCount;
    Step(130);
    std::vector<int64_t> expected;
    for (int64_t f : c.framesAfterStart) expected.push_back(start + f);
    EXPECT_EQ(done, expected);
    // The notice handler refers to this pass's done list, so the skeleton is given up before the
    // list ends.
    engine_.Destroy(&skeleton->gameObject());
  }
}

TEST_F(AnimTest, BonesFollowThePose) {
  // The body's angle half a second into idle, 10 degrees past its setup angle. The arm is then
  // expected near (-0.087, 1.492).
  const float tilt = 100 * kPi / 180;
  struct Case {
    const char* animation;  // null: the setup pose
    float time;
    Vector2 arm;
    float armRotation;
  };
  // body stands at (0, 1) turned 90 degrees; arm sits 0.5 along body's x axis.
  for (const Case& c : {Case{nullptr, 0, {0, 1.5f}, 90}, Case{"attack", 0.3f, {-0.5f, 1}, 180},
                        Case{"idle", 0.5f, {0.5f * std::cos(tilt), 1 + 0.5f * std::sin(tilt)}, 100}}) {
    SCOPED_TRACE(c.animation ? c.animation : "setup");
    Skeleton skeleton(data_);
    AnimationState state(data_);
    if (c.animation) state.SetAnimation(c.animation, false);
    // The animation is started at time 0 first, so that the next update lands exactly on c.time.
    state.Update(0, {});
    state.Update(c.time, {});
    state.Apply(skeleton);
    // Apply sets the pose and this turns it into world transforms, so it has to come between Apply
    // and BoneWorld.
    skeleton.UpdateWorldTransforms();
    const BoneTransform arm = skeleton.BoneWorld(data_->FindBone("arm"));
    EXPECT_NEAR(arm.position.x, c.arm.x, 1e-5f);
    EXPECT_NEAR(arm.position.y, c.arm.y, 1e-5f);
    // The remainder folds the difference into -180 to 180, so angles a whole turn apart are equal:
    // -180 against 180 differs by -360, which gives 0.
    EXPECT_NEAR(std::remainder(arm.rotation - c.armRotation, 360.0f), 0, 1e-3f);
  }

  GameObject* object = engine_.CreateObject("fighter");
  object->transform.SetLocalPosition({3, -1, 0});
  object->transform.SetLocalScale({2, 2, 1});
  auto* skeleton = object->AddComponent<SkeletonAnimation>();
  skeleton->data = data_;
  // No step has run, so this reads the setup pose: the arm at (0, 1.5), scaled by 2 and moved by
  // (3, -1), lands on (3, 2). An unknown bone gives the object's own position.
  EXPECT_EQ(skeleton->BoneWorldPosition("arm"), (Vector3{3, 2, 0}));
  EXPECT_EQ(skeleton->BoneWorldPosition("no_such_bone"), (Vector3{3, -1, 0}));
  EXPECT_TRUE(engine_.log.Contains("no bone 'no_such_bone'"));
}

// Posing again reads what a skeleton posed that way at once reads, to the bit: the same pose
// asked twice keeps its bones, any other change works them out again.
TEST_F(AnimTest, APoseAskedAgainReadsAsAFreshOne) {
  const AnimationData* idle = &data_->animations[static_cast<size_t>(data_->FindAnimation("idle"))];
  const AnimationData* attack = &data_->animations[static_cast<size_t>(data_->FindAnimation("attack"))];
  struct Pose {
    const AnimationData* animation;  // null: the setup pose
    float time;
  };
  struct Case {
    const char* name;
    Pose first, then;
  };
  for (const Case& c :
       {Case{"the same again", {idle, 0.5f}, {idle, 0.5f}}, Case{"later", {idle, 0.5f}, {idle, 0.75f}},
        Case{"another animation at the same time", {idle, 0.3f}, {attack, 0.3f}},
        Case{"back to the setup pose", {attack, 0.3f}, {nullptr, 0.3f}},
        Case{"from the setup pose", {nullptr, 0}, {attack, 0}},
        Case{"the setup pose again", {nullptr, 0}, {nullptr, 0.5f}}}) {
    SCOPED_TRACE(c.name);
    Skeleton posed(data_), fresh(data_);
    posed.PoseBonesLater(c.first.animation, c.first.time);
    // Works out the first pose now. Without this the second request would simply replace the
    // first, and there would be no earlier bones that could wrongly be kept.
    posed.UpdateWorldTransforms();
    posed.PoseBonesLater(c.then.animation, c.then.time);
    fresh.PoseBonesLater(c.then.animation, c.then.time);
    for (int bone = 0; bone < static_cast<int>(data_->bones.size()); ++bone) {
      // Neither skeleton is updated after its last PoseBonesLater, so reading a matrix has to
      // bring the bones up to date by itself.
      const Affine2 &a = posed.BoneMatrix(bone), &b = fresh.BoneMatrix(bone);
      EXPECT_TRUE(a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.x == b.x && a.y == b.y)
          << data_->bones[static_cast<size_t>(bone)].name;
    }
  }
}

// Followers sit on their bones after every step, through their own parent's frame; a missing bone
// keeps one on the skeleton (reported once), and one let go or left by its skeleton stays put.
TEST_F(AnimTest, FollowersKeepToTheirBonesUntilLetGo) {
  GameObject* fighter = engine_.CreateObject("fighter");
  fighter->transform.SetLocalPosition({3, -1, 0});
  // The negative x scale mirrors the fighter, and the holder below is moved and turned. A follower
  // placed without going through both frames would land somewhere else.
  fighter->transform.SetLocalScale({-2, 2, 1});
  auto* skeleton = fighter->AddComponent<SkeletonAnimation>();
  skeleton->data = data_;
  skeleton->animationName = "idle";
  GameObject* holder = engine_.CreateObject("holder");
  holder->transform.SetLocalPosition({-4, 2, 0});
  holder->transform.SetLocalRotation(30);
  Transform& arm = engine_.CreateObject("arm", holder)->transform;
  Transform& lost = engine_.CreateObject("lost", holder)->transform;
  skeleton->AddFollower(arm, "arm");
  skeleton->AddFollower(lost, "no_such_bone");
  for (int frame = 0; frame < 20; ++frame) {
    Step();
    // moved between steps: the next step catches up
    fighter->transform.SetLocalPosition(fighter->transform.LocalPosition() + Vector3{0.1f, 0, 0});
    // The fighter has just moved 0.1 and the bone is read from its new place, while the arm still
    // shows the last step. The gap may therefore be 0.1 plus rounding.
    EXPECT_LT(Vector3::Distance(arm.Position(), skeleton->BoneWorldPosition("arm")), 0.1f + 1e-4f);
  }
  // One more step with no move after it closes the gap, so the tight limit below can hold.
  Step();
  EXPECT_LT(Vector3::Distance(arm.Position(), skeleton->BoneWorldPosition("arm")), 1e-4f);
  // With no bone to follow, it sits at the skeleton's own origin.
  EXPECT_LT(Vector3::Distance(lost.Position(), fighter->transform.Position()), 1e-4f);
  EXPECT_EQ(std::count_if(engine_.log.captured().begin(), engine_.log.captured().end(),
                          [](const Log::Line& line) {
                            return line.text.find("no bone 'no_such_bone'") != std::string::npos;
                          }),
            1);

  skeleton->RemoveFollower(arm);
  // Read after the removal and compared after five more steps, during which idle goes on moving
  // the bone.
  const Vector3 letGo = arm.Position();
  Step(5);
  EXPECT_EQ(arm.Position(), letGo);
  engine_.Destroy(fighter);
  Step();
  // The fighter was destroyed while lost still followed it. The place read after that step is the
  // one that has to stay.
  const Vector3 left = lost.Position();
  Step(3);
  EXPECT_EQ(lost.Position(), left);
}

// Followers are worked out when read: one read after its skeleton moved on to another pose and its
// parent moved shows, to the bit, what a read right after the step shows. A position set by hand
// stands.
// A followed point waits to be placed until it is read; a write in the meantime must stand, and a
// tween of it must start from where the point is, not from where it was last settled.
TEST_F(AnimTest, AWriteToAFollowedPointStandsAndItsTweenStartsWhereItIs) {
  GameObject* fighter = engine_.CreateObject("fighter");
  auto* skeleton = fighter->AddComponent<SkeletonAnimation>();
  skeleton->data = data_;
  skeleton->animationName = "idle";
  GameObject* holder = engine_.CreateObject("holder");
  Transform& point = engine_.CreateObject("point", holder)->transform;
  skeleton->AddFollower(point, "arm");
  Step(3);
  // Reading the point would settle it, so nothing may ask for its position before this check, or
  // the test would no longer cover a waiting point.
  ASSERT_TRUE(point.placedLater());
  const Vector3 written{5, 5, 0};
  point.SetLocalPosition(written);
  EXPECT_EQ(point.LocalPosition(), written);
  EXPECT_EQ(point.Position(), written);

  Step(3);  // followed again, and waiting to be placed
  ASSERT_TRUE(point.placedLater());
  // The place is taken from the skeleton, because asking the point itself would settle it and
  // spoil the case.
  const Vector3 onBone = skeleton->BoneWorldPosition("arm");
  // The tween is long enough that one step hardly moves the point. Starting from the last settled
  // place, (5, 5), would leave it far outside the 0.05 allowed.
  engine_.tweens.MoveLocal(point, {-5, -5, 0}, 1000);
  Step();
  EXPECT_LT(Vector3::Distance(point.Position(), onBone), 0.05f) << "the tween starts on the bone";
  skeleton->RemoveFollower(point);
}

TEST_F(AnimTest, AFollowerReadLateShowsItsStep) {
  struct Rig {
    SkeletonAnimation* skeleton;
    GameObject* holder;
    Transform* point;
  };
  const auto rig = [this](const char* name) {
    GameObject* fighter = engine_.CreateObject(name);
    fighter->transform.SetLocalPosition({1, 2, 0});
    auto* skeleton = fighter->AddComponent<SkeletonAnimation>();
    skeleton->data = data_;
    skeleton->animationName = "idle";
    GameObject* holder = engine_.CreateObject("holder", fighter);
    holder->transform.SetLocalRotation(20);
    Transform& point = engine_.CreateObject("point", holder)->transform;
    skeleton->AddFollower(point, "arm");
    return Rig{skeleton, holder, &point};
  };
  // Three rigs alike in place, pose and timing, so the first can serve as the expected result for
  // the second.
  const Rig now = rig("read at once"), late = rig("read late"), set = rig("set by hand");
  Step(7);
  const Vector3 atOnce = now.point->Position();
  const Vector3 local = now.point->LocalPosition();
  // The skeleton takes another pose and the holder moves while the point is still unread. Neither
  // may change the local position that belongs to the last step.
  late.skeleton->SetAnimation("attack", false);
  late.skeleton->Pose();
  late.holder->transform.SetLocalPosition({0.5f, 0, 0});
  EXPECT_TRUE(late.point->placedLater()) << "not yet worked out";
  const Vector3 lateWorld = late.point->Position();
  EXPECT_EQ(late.point->LocalPosition(), local);
  // The holder's parent is neither turned nor scaled, so moving the holder by 0.5 in x moves the
  // point by the same amount in the world.
  EXPECT_LT(Vector3::Distance(lateWorld, atOnce + Vector3{0.5f, 0, 0}), 1e-5f) << "in its moved parent";

  // This point was waiting to be placed as well; reading it afterwards must not bring the bone's
  // place back over the written one.
  set.point->SetPosition({9, 9, 0});
  EXPECT_EQ(set.point->Position(), (Vector3{9, 9, 0}));
}

TEST_F(AnimTest, SetSkinRecoloursAtOnce) {
  engine_.CreateObject("camera")->AddComponent<Camera>();
  const WorldView view{engine_.mainCamera(), {1080, 1920}, 192};
  auto* skeleton = engine_.CreateObject("fighter")->AddComponent<SkeletonAnimation>();
  skeleton->data = data_;
  // Draws without stepping the engine, so a new skin or colour has to show straight away.
  const auto drawn = [&] {
    RecordingPainter painter;
    skeleton->Draw(painter, view);
    return painter.shapes;
  };
  const Color red{1, 0, 0, 1}, grey{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}, blue{0, 0, 1, 1},
      green{0, 1, 0, 1};
  auto shapes = drawn();
  ASSERT_EQ(shapes.size(), 2u);
  ExpectColor(shapes[0].color, red);
  ExpectColor(shapes[1].color, grey);

  EXPECT_TRUE(skeleton->SetSkin("Skin_1"));
  shapes = drawn();
  ASSERT_EQ(shapes.size(), 2u);
  ExpectColor(shapes[0].color, blue);
  ExpectColor(shapes[1].color, green);  // the skin's glove brings its own colour
  EXPECT_EQ(shapes[1].points.size(), 4u);

  // An unknown skin is refused and the current one stays. The shape is still blue, now multiplied
  // by the grey tint: (0, 0, 1) times 0.5 gives (0, 0, 0.5).
  EXPECT_FALSE(skeleton->SetSkin("Skin_404"));
  skeleton->color = {0.5f, 0.5f, 0.5f, 1};
  shapes = drawn();
  ExpectColor(shapes[0].color, {0, 0, 0.5f, 1});
}

TEST_F(AnimTest, SkeletonGraphicStandsInItsRectangle) {
  auto* graphic = engine_.CreateObject("card")->AddComponent<SkeletonGraphic>();
  graphic->data = data_;
  graphic->animationName.clear();  // the still setup pose
  graphic->color = {0.5f, 0.5f, 0.5f, 1};
  // A card on screen, the same card scrolled half out of view, and a wide strip.
  for (const PixelRect rect :
       {PixelRect{100, 200, 240, 290}, PixelRect{100, -150, 240, 290}, PixelRect{0, 0, 500, 90}}) {
    SCOPED_TRACE(::testing::Message() << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height);
    RecordingPainter painter;
    graphic->Draw(painter, rect, 0.5f);
    ASSERT_EQ(painter.shapes.size(), 2u);
    // Red times the tint of 0.5 gives (0.5, 0, 0), and the opacity of 0.5 passed to Draw becomes
    // the alpha.
    ExpectColor(painter.shapes[0].color, {0.5f, 0, 0, 0.5f});
    // The bounds start inside out, so the first point sets all four.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& shape : painter.shapes)
      for (const Vector2 p : shape.points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
      }
    // Pixel y grows downwards, so the largest y is the lowest point.
    EXPECT_NEAR(maxY, rect.y + rect.height, 1.0f) << "feet on the bottom edge";
    EXPECT_NEAR((minX + maxX) / 2, rect.x + rect.width / 2, 1.0f);
    EXPECT_GE(minX, rect.x - 1);
    EXPECT_LE(maxX, rect.x + rect.width + 1);
    EXPECT_GE(minY, rect.y - 1);
    // The figure keeps its proportions, so the side that runs out of room first sets the scale.
    // The larger of the two ratios is then 1 and the other may be smaller.
    EXPECT_NEAR(std::max((maxX - minX) / rect.width, (maxY - minY) / rect.height), 1, 0.01f)
        << "fills one side";
  }
}

// A card fits its figure by the still setup pose of its skin, whenever it is first drawn or
// dressed, and shows the animation's pose all the same.
TEST_F(AnimTest, ASkeletonGraphicFitsItsSkinWhenEverItIsDrawn) {
  const auto card = [&](const char* skin) {
    auto* graphic = engine_.CreateObject("card")->AddComponent<SkeletonGraphic>();
    graphic->data = data_;
    graphic->initialSkin = skin;
    return graphic;
  };
  const PixelRect rect{100, 200, 240, 290};
  const auto drawn = [&](SkeletonGraphic* graphic) {
    RecordingPainter painter;
    graphic->Draw(painter, rect, 1);
    return painter.shapes;
  };
  // Compares points exactly and leaves colours out: the question is where the figure stands and
  // how large it is.
  const auto same = [](const std::vector<RecordingPainter::Shape>& a,
                       const std::vector<RecordingPainter::Shape>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].points != b[i].points) return false;
    return true;
  };
  SkeletonGraphic* early = card("");  // drawn at once, then dressed
  SkeletonGraphic* late = card("");   // first drawn mid-animation
  SkeletonGraphic* dressed = card("Skin_1");
  Step();
  (void)drawn(early);
  // Moves the animation on after early has been drawn once, so that late gets its first drawing in
  // a different pose. A fit taken from the pose at first drawing would make the two cards differ.
  Step(20);
  const auto lateFirst = drawn(late);
  EXPECT_TRUE(same(lateFirst, drawn(early))) << "the first drawing keeps the animation's pose";
  EXPECT_TRUE(same(lateFirst, drawn(late)));
  ASSERT_TRUE(early->SetSkin("Skin_1"));
  // The dressed card is drawn here for the first time, while early already has a fit from before
  // its change of skin. They match only if that older fit is replaced.
  EXPECT_TRUE(same(drawn(early), drawn(dressed))) << "a new skin brings its own fit";
}

TEST_F(AnimTest, BrokenContentIsReportedAndSkipped) {
  // The smallest valid content. Each case below damages a copy in one place, so a report can be
  // traced to that change.
  const json skeleton = json::parse(R"({
    "bones": [{"name": "root"}],
    "slots": [{"name": "s", "bone": "root", "attachment": "dot"}],
    "attachments": {"dot": {"type": "circle", "radius": 0.1}},
    "animations": {"a": {"bones": {"root": {"rotate": [[0, 0], [1, 5]]}}}}
  })");
  const json controller = json::parse(R"({
    "parameters": [{"name": "T", "type": "trigger"}, {"name": "V", "type": "int"}],
    "states": [{"name": "a"}, {"name": "b"}],
    "transitions": [{"from": "a", "to": "b", "trigger": "T", "conditions": [["V", "==", 1]]}]
  })");
  struct Case {
    const char* what;
    bool isController;
    void (*breakIt)(json&);
    // Loading fails as a whole only when the content is not an object or has no bones or no
    // states. In the other broken cases the problem is reported and the rest still loads.
    bool loads;
    // Bones, slots and states appear in the path by name, transitions and keys by index:
    // animations/a/bones/root/rotate/1/1 is the value of the second key.
    const char* report;  // after "broken.json: "; empty: nothing reported
  };
  // clang-format off
  const Case cases[] = {
      {"valid skeleton", false, [](json&) {}, true, ""},
      {"valid controller", true, [](json&) {}, true, ""},
      {"not an object", false, [](json& j) { j = 5; }, false, "the skeleton is not a JSON object"},
      {"no bones", false, [](json& j) { j["bones"] = json::array(); }, false, "bones"},
      {"unknown parent", false, [](json& j) { j["bones"].push_back({{"name", "arm"}, {"parent", "nope"}}); }, true, "bones/arm/parent"},
      {"slot on an unknown bone", false, [](json& j) { j["slots"][0]["bone"] = "nope"; }, true, "slots/s/bone"},
      {"unknown palette key", false, [](json& j) { j["slots"][0]["color"] = "nope"; }, true, "slots/s/color"},
      {"unknown shape", false, [](json& j) { j["attachments"]["dot"]["type"] = "blob"; }, true, "attachments/dot/type"},
      {"concave polygon", false, [](json& j) { j["attachments"]["dot"] = {{"type", "polygon"}, {"points", {{0, 0}, {1, 0}, {0.2, 0.2}, {0, 1}}}}; }, true, "attachments/dot: the polygon is not convex"},
      {"timeline of an unknown bone", false, [](json& j) { j["animations"]["a"]["bones"]["nope"] = j["animations"]["a"]["bones"]["root"]; }, true, "animations/a/bones/nope"},
      {"NaN in a key", false, [](json& j) { j["animations"]["a"]["bones"]["root"]["rotate"][1][1] = NAN; }, true, "animations/a/bones/root/rotate/1/1: not a finite number"},
      {"key without its value", false, [](json& j) { j["animations"]["a"]["bones"]["root"]["rotate"][1] = {1}; }, true, "animations/a/bones/root/rotate/1"},
      {"unsorted keys", false, [](json& j) { j["animations"]["a"]["bones"]["root"]["rotate"] = {{1, 5}, {0, 0}}; }, true, "animations/a/bones/root/rotate: keys are not sorted"},
      {"no states", true, [](json& j) { j["states"] = json::array(); }, false, "states"},
      {"unknown target state", true, [](json& j) { j["transitions"][0]["to"] = "c"; }, true, "transitions/0/to"},
      {"unknown condition parameter", true, [](json& j) { j["transitions"][0]["conditions"][0][0] = "W"; }, true, "transitions/0/conditions/0/0"},
      {"unknown default state", true, [](json& j) { j["defaultState"] = "z"; }, true, "defaultState"},
      {"unknown next", true, [](json& j) { j["states"][0]["next"] = "z"; }, true, "states/a/next"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json broken = c.isController ? controller : skeleton;
    c.breakIt(broken);
    // Reports of the previous case would otherwise satisfy or spoil the checks below.
    engine_.log.ClearCaptured();
    const bool loaded = c.isController
                            ? AnimatorController::FromJson(broken, "broken.json", engine_.log) != nullptr
                            : SkeletonData::FromJson(broken, "broken.json", engine_.log) != nullptr;
    EXPECT_EQ(loaded, c.loads);
    if (*c.report)
      EXPECT_TRUE(engine_.log.Contains(std::string("broken.json: ") + c.report));
    else
      EXPECT_TRUE(engine_.log.captured().empty());
  }
  // A missing file gives a null pointer and a report naming the file, not an exception.
  engine_.log.ClearCaptured();
  EXPECT_FALSE(SkeletonData::Load(Fixture("no_such_file.json"), engine_.log));
  EXPECT_TRUE(engine_.log.Contains("no_such_file.json"));
}

TEST_F(AnimTest, AFighterWithoutDataKeepsRunning) {
  GameObject* object = engine_.CreateObject("fighter");
  auto* skeleton = object->AddComponent<SkeletonAnimation>();
  auto* animator = object->AddComponent<Animator>();
  animator->controller = controller_;
  Step();
  EXPECT_TRUE(engine_.log.Contains("no animation 'idle'"));
  // The attack state is entered but has no animation to wait for, so it moves on to idle within
  // the same step.
  Attack(animator);
  EXPECT_EQ(animator->currentState(), "idle") << "a state without its animation lasts no time";
  animator->SetTrigger("Nope");
  // Set twice on purpose: an unknown parameter is reported once, not on every call.
  animator->SetTrigger("Nope");
  Step();
  EXPECT_EQ(std::count_if(engine_.log.captured().begin(), engine_.log.captured().end(),
                          [](const Log::Line& l) { return l.text.find("'Nope'") != std::string::npos; }),
            1);
  engine_.CreateObject("camera")->AddComponent<Camera>();
  RecordingPainter painter;
  // Drawing without data must leave the painter empty and not fail.
  skeleton->Draw(painter, {engine_.mainCamera(), {1080, 1920}, 192});
  EXPECT_TRUE(painter.shapes.empty());
}

}  // namespace
}  // namespace engine::testing
