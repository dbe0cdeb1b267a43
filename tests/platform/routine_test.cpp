/*
 * Exercises coroutine routines started on components: when they resume, what ends them and where
 * their frames live. Most tests hand a routine to the fixture's owner, let StartRoutine run it as
 * far as its first wait, then advance the engine with Step and compare what the routine recorded.
 * Frames last 1/60 s, so waits translate into exact frame counts. The coroutine lambdas take their
 * state as parameters instead of captures: parameters are copied into the coroutine frame, while
 * captures would stay in a temporary closure that is gone once the statement ends.
 */
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace engine::testing {
namespace {

using Steps = std::vector<std::string>;

class RoutineTest : public EngineTest {
 protected:
  RoutineTest() { owner = engine_.CreateObject("owner")->AddComponent<Probe>(); }
  Probe* owner;
};

// A component whose routines are member coroutines: their frames come from the engine's pool.
class Blinker : public Component {
 public:
  int steps = 0;
  // Compare it as an address and don't read through it: once the routine ends, it points into a
  // released frame.
  const void* local = nullptr;  // where the last routine kept its local, inside its frame

  // The counter must survive the wait and its address escapes, so it has to live in the coroutine
  // frame; its address therefore tells whether two runs shared a frame. It is stored before the
  // wait, so a caller can read it as soon as StartRoutine returns. A run stopped during the wait
  // adds nothing to steps.
  Routine Blink(float seconds) {
    int counter = 0;
    local = &counter;
    co_await WaitForSeconds{seconds};
    ++counter;
    steps += counter;
  }
};

TEST(RoutineFramePoolTest, AFreedBlockServesTheNextOfItsSize) {
  detail::FramePool pool;
  void* small = pool.Take(100);
  void* large = pool.Take(300);
  // Give is told the size because blocks are kept by size step: 100 rounds up to 128 and 300 to
  // 320.
  pool.Give(small, 100);
  pool.Give(large, 300);
  // 90 also rounds up to 128, so the block given back as 100 fits.
  void* again = pool.Take(90);
  EXPECT_EQ(again, small) << "same step of 64 bytes";
  // The one spare block of this step is in use again, so the pool has to supply another.
  void* fresh = pool.Take(100);
  EXPECT_NE(fresh, small);
  void* largeAgain = pool.Take(300);
  EXPECT_EQ(largeAgain, large);
  // The first block was taken as 90 and is returned as 100, which is fine because both sizes fall
  // in the same step.
  for (void* block : {again, fresh}) pool.Give(block, 100);
  pool.Give(largeAgain, 300);  // the pool frees what it holds
}

TEST_F(RoutineTest, MemberRoutinesRunInPooledFramesThatAreReused) {
  auto* blinker = engine_.CreateObject("blinker")->AddComponent<Blinker>();
  blinker->StartRoutine(blinker->Blink(0.1f));
  const void* first = blinker->local;
  // A wait of 0.1 s takes about 6 frames, so 10 leave some slack.
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_EQ(blinker->steps, 1);
  blinker->StartRoutine(blinker->Blink(0.1f));
  EXPECT_EQ(blinker->local, first) << "the ended routine's frame serves the next";
  blinker->gameObject().SetActive(false);  // stopped mid-wait: its frame goes back too
  blinker->gameObject().SetActive(true);
  blinker->StartRoutine(blinker->Blink(0.1f));
  // The same address again shows that stopping a waiting routine released its frame, just as
  // finishing does.
  EXPECT_EQ(blinker->local, first);
  for (int i = 0; i < 10; ++i) Step();
  // Three routines were started by now, but the second was stopped in its wait, so two additions
  // remain.
  EXPECT_EQ(blinker->steps, 2);
  engine_.Destroy(&blinker->gameObject());
  blinker->StartRoutine(blinker->Blink(5));  // a destroyed object's routine never starts; the frame goes back
  Step();
}

TEST_F(RoutineTest, FirstStepRunsAtOnce) {
  bool ran = false;
  owner->StartRoutine([](bool* flag) -> Routine {
    *flag = true;
    co_return;
  }(&ran));
  EXPECT_TRUE(ran);
  // No Step was taken, so a routine that finishes in its first run is already gone from the count.
  EXPECT_EQ(engine_.routines.Count(), 0u);
}

// Half a second of game time at scale 0.3 is 1 2/3 s of real time: exactly 100 frames at 60 fps.
TEST_F(RoutineTest, WaitForSecondsCountsScaledTime) {
  engine_.clock.timeScale = 0.3f;
  int64_t resumedFrame = -1;
  Step();
  const int64_t startFrame = engine_.clock.frameCount;
  owner->StartRoutine([](const Clock* clock, int64_t* resumed) -> Routine {
    co_await WaitForSeconds{0.5f};
    *resumed = clock->frameCount;
  }(&engine_.clock, &resumedFrame));
  // Each frame adds 0.3 / 60 = 0.005 s of game time: 99 frames give 0.495 s, still short, and the
  // next reaches 0.5 s.
  Step(99);
  EXPECT_EQ(resumedFrame, -1);
  Step();
  EXPECT_EQ(resumedFrame, startFrame + 100);
}

TEST_F(RoutineTest, RealtimeWaitIgnoresTheTimeScale) {
  engine_.clock.timeScale = 0.3f;
  int64_t resumedFrame = -1;
  const int64_t startFrame = engine_.clock.frameCount;
  owner->StartRoutine([](const Clock* clock, int64_t* resumed) -> Routine {
    co_await WaitForSecondsRealtime{0.5f};
    *resumed = clock->frameCount;
  }(&engine_.clock, &resumedFrame));
  // 30 frames are 0.5 s of real time but just 0.15 s of game time, so a scaled wait would still be
  // pending here.
  Step(30);
  EXPECT_EQ(resumedFrame, startFrame + 30);
}

TEST_F(RoutineTest, FrameWaitsAndPredicates) {
  Steps steps;
  bool flag = false;
  owner->StartRoutine([](const Clock* clock, Steps* out, const bool* go) -> Routine {
    co_await NextFrame{};
    out->push_back("next frame " + std::to_string(clock->frameCount));
    // The predicate copies the pointer, not the flag, so it sees the change the test makes between
    // steps.
    co_await WaitUntil{[go] { return *go; }};
    out->push_back("until " + std::to_string(clock->frameCount));
    co_await WaitForEndOfFrame{};
    out->push_back("end of frame " + std::to_string(clock->frameCount));
  }(&engine_.clock, &steps, &flag));
  // The routine starts in frame 1 and these steps run frames 2 to 4. The flag is set after frame
  // 4, so the predicate first holds in frame 5, and the end-of-frame wait begun there resumes in
  // that same frame.
  Step(3);
  flag = true;
  Step(2);
  EXPECT_EQ(steps, (Steps{"next frame 2", "until 5", "end of frame 5"}));
}

Routine Child(Steps* out) {
  out->push_back("child start");
  co_await WaitForSeconds{0.1f};
  out->push_back("child end");
}

Routine Parent(Steps* out) {
  out->push_back("parent start");
  // Awaiting a child runs it up to its own first wait at once, which is why "child start" is
  // recorded before any Step.
  co_await Child(out);
  out->push_back("parent after child");
  co_await Child(out);
  out->push_back("parent end");
}

TEST_F(RoutineTest, AwaitingAnotherRoutineResumesWhenItEnds) {
  Steps steps;
  owner->StartRoutine(Parent(&steps));
  EXPECT_EQ(steps, (Steps{"parent start", "child start"}));
  // Two waits of 0.1 s one after the other need about 12 frames, so 20 are enough for both
  // children.
  Step(20);
  EXPECT_EQ(steps, (Steps{"parent start", "child start", "child end", "parent after child", "child start",
                          "child end", "parent end"}));
}

// Counts before it waits, so ticks is 1 as soon as the routine starts. The loop has no exit, so it
// runs until something stops it from outside.
Routine TickForever(int* ticks) {
  for (;;) {
    ++*ticks;
    co_await NextFrame{};
  }
}

TEST_F(RoutineTest, StopsWhenItsObjectIsDeactivatedOrDestroyed) {
  struct Case {
    const char* name;
    void (*end)(Engine&, GameObject&);
  };
  const Case cases[] = {
      {"deactivated", [](Engine&, GameObject& o) { o.SetActive(false); }},
      {"parent deactivated", [](Engine&, GameObject& o) { o.parent()->SetActive(false); }},
      {"destroyed", [](Engine& e, GameObject& o) { e.Destroy(&o); }},
  };
  // The counter belongs to one pass of the loop, so the routine that writes to it must be gone
  // before the pass ends.
  for (const Case& c : cases) {
    GameObject* parent = engine_.CreateObject("parent");
    auto* probe = engine_.CreateObject("child", parent)->AddComponent<Probe>();
    int ticks = 0;
    probe->StartRoutine(TickForever(&ticks));
    Step(2);
    c.end(engine_, probe->gameObject());
    // Read after the ending action, so the check is about later frames and not about how many
    // ticks came before.
    const int before = ticks;
    Step(3);
    EXPECT_EQ(ticks, before) << c.name;
    EXPECT_EQ(engine_.routines.Count(), 0u) << c.name;
    engine_.Destroy(parent);
    Step();
  }
}

TEST_F(RoutineTest, DisablingTheComponentKeepsItsRoutines) {
  int ticks = 0;
  owner->StartRoutine(TickForever(&ticks));
  owner->SetEnabled(false);
  Step(3);
  // One tick at the start plus one in each of three frames.
  EXPECT_EQ(ticks, 4);
}

// Stopping takes effect when the routine next suspends: the first increment happens, the second is
// not reached.
Routine StopSelfThenContinue(Probe* self, int* afterStop) {
  co_await NextFrame{};
  self->StopAllRoutines();
  ++*afterStop;  // the rest of the step still runs
  co_await NextFrame{};
  ++*afterStop;
}

TEST_F(RoutineTest, ARoutineCanStopItselfMidStep) {
  int afterStop = 0;
  owner->StartRoutine(StopSelfThenContinue(owner, &afterStop));
  Step(3);
  EXPECT_EQ(afterStop, 1);
  EXPECT_EQ(engine_.routines.Count(), 0u);
}

TEST_F(RoutineTest, InactiveOwnerStartsNothing) {
  owner->gameObject().SetActive(false);
  int ticks = 0;
  // Calling TickForever creates the coroutine without running its body; StartRoutine declines to
  // run it, so ticks stays 0 and the handle tests false.
  const RoutineHandle handle = owner->StartRoutine(TickForever(&ticks));
  EXPECT_EQ(ticks, 0);
  EXPECT_FALSE(handle);
}

}  // namespace
}  // namespace engine::testing
