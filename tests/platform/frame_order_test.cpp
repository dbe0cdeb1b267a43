/*
 * Runs the engine frame by frame while callbacks hooked into its phases append their names to a
 * local list, which is then compared with the exact expected sequence. The middle cases use the
 * same list to pin down when posted callbacks run and what forgetting them removes; the last two
 * check the clock's arithmetic. Hooks must be in place before the Step that is meant to reach
 * them.
 */
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine_fixture.h"
#include "platform/audio/simulated_audio_device.h"

namespace engine::testing {
namespace {

using Calls = std::vector<std::string>;

// Tells the frame when the sound device is advanced.
class ProbeAudio : public SimulatedAudioDevice {
 public:
  // The list is borrowed, so it has to outlive the last frame stepped with this device.
  explicit ProbeAudio(Calls& calls) : calls_(calls) {}
  void Advance(float seconds) override {
    calls_.push_back("audio");
    SimulatedAudioDevice::Advance(seconds);
  }

 private:
  Calls& calls_;
};

// One frame runs: clock, sound, posted callbacks, input, Start, Update, routines, animation,
// tweens, render, end-of-frame routines, deferred destroys, scene load.
TEST_F(EngineTest, EveryPhaseRunsInTheFixedOrder) {
  Calls calls;
  engine_.SetAudioDevice(std::make_unique<ProbeAudio>(calls));
  engine_.mainThread.Post([&] { calls.push_back("posted"); });
  engine_.scenes.Register(1, [&](Engine&) { calls.push_back("scene load"); });
  GameObject* object = engine_.CreateObject("probe");
  auto* probe = object->AddComponent<Probe>();
  probe->onHook = [&](const char* hook) {
    if (std::string(hook) == "Start" || std::string(hook) == "Update" || std::string(hook) == "OnDestroy")
      calls.push_back(hook);
  };
  // The list goes in as a parameter because a coroutine keeps copies of its parameters. A capture
  // would live in the temporary lambda, which is gone by the time the routine resumes.
  probe->StartRoutine([](Calls* out) -> Routine {
    co_await NextFrame{};
    out->push_back("routine");
  }(&calls));
  probe->StartRoutine([](Calls* out, Engine* engine, GameObject* self) -> Routine {
    co_await NextFrame{};
    // Both waits end within the same Step: the first in the routine phase, the second after
    // rendering.
    co_await WaitForEndOfFrame{};
    out->push_back("end of frame");
    engine->Destroy(self);
    engine->scenes.LoadScene(1);
  }(&calls, &engine_, object));
  engine_.AddAnimationStep(this, [&] { calls.push_back("animation"); });
  // This tween has to finish within the single frame stepped below, or its entry would be missing.
  engine_.tweens.Value(object, 0, 1, 0, [](float) {}).OnComplete([&] { calls.push_back("tween"); });
  backend_.onRender = [&] { calls.push_back("render"); };

  Step();
  EXPECT_EQ(calls, (Calls{"audio", "posted", "Start", "Update", "routine", "animation", "tween", "render",
                          "end of frame", "OnDestroy", "scene load"}));
}

TEST_F(EngineTest, PostedCallbacksRunAtTheStartOfTheNextFrame) {
  Calls calls;
  auto* probe = engine_.CreateObject("probe")->AddComponent<Probe>();
  probe->onHook = [&](const char* hook) {
    if (std::string(hook) == "Update") calls.push_back("Update");
  };
  // Joining first keeps the two threads from touching the list together, and shows that posting
  // from another thread does not run the callback there.
  std::thread([&] { engine_.mainThread.Post([&] { calls.push_back("posted"); }); }).join();
  EXPECT_TRUE(calls.empty());
  Step();
  EXPECT_EQ(calls, (Calls{"posted", "Update"}));
}

// A service that goes forgets its posts, so its callbacks need no guard of their own.
TEST_F(EngineTest, ForgottenPostsNeverRun) {
  Calls calls;
  // These serve as owner tokens by address alone; their equal values show that the value plays no
  // part.
  const int first = 0, second = 0;
  engine_.mainThread.Post(&first, [&] { calls.push_back("first plain"); });
  engine_.mainThread.PostAt(&first, 0, [&] { calls.push_back("first due"); });
  engine_.mainThread.Post(&second, [&] {
    calls.push_back("second forgets the first");
    // Plain posts run before timed ones, so "first due" is still waiting here and is dropped
    // although its time has come.
    engine_.mainThread.Forget(&first);
  });
  engine_.mainThread.Post(&first, [&] { calls.push_back("first, after the forget"); });
  engine_.mainThread.PostAt(&second, 0, [&] { calls.push_back("second due"); });
  engine_.mainThread.PostAt(&first, 1, [&] { calls.push_back("first later"); });
  for (int i = 0; i < 120; ++i) Step();
  EXPECT_EQ(calls, (Calls{"first plain", "second forgets the first", "second due"}));
}

TEST(Clock, FirstFrameIsAtTimeZero) {
  Clock clock;
  // The first length is discarded: 0.5 leaves the time at 0, and the following 0.25 gives 0.25.
  clock.BeginFrame(0.5);
  EXPECT_EQ(clock.time, 0);
  EXPECT_EQ(clock.deltaTime, 0);
  clock.BeginFrame(0.25);
  EXPECT_EQ(clock.time, 0.25);
}

TEST_F(EngineTest, ClockClampsLongFramesAndScalesGameTime) {
  engine_.clock.timeScale = 0.5f;
  // The 2 s frame is cut to 1/3 s, then halved by the time scale to 1/6 s of game time.
  engine_.Frame(2.0);
  EXPECT_FLOAT_EQ(engine_.clock.unscaledDeltaTime, 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(engine_.clock.deltaTime, 1.0f / 6.0f);
  EXPECT_NEAR(engine_.clock.time, 1.0 / 6.0, 1e-6);
  EXPECT_EQ(engine_.clock.frameCount, 2);
}

}  // namespace
}  // namespace engine::testing
