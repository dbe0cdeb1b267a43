#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/backend/headless/headless_backend.h"
#include "platform/core/engine.h"

namespace engine::testing {

// A headless backend whose render step can be observed.
class RecordingBackend : public HeadlessBackend {
 public:
  std::function<void()> onRender;
  void Render(Engine& engine) override {
    HeadlessBackend::Render(engine);
    if (onRender) onRender();
  }
};

// A component that runs whatever the test gives it from its hooks.
class Probe : public Component {
 public:
  std::function<void(const char*)> onHook;
  std::function<void()> onUpdate;

  void Awake() override { Hook("Awake"); }
  void OnEnable() override { Hook("OnEnable"); }
  void Start() override { Hook("Start"); }
  void Update() override {
    Hook("Update");
    if (onUpdate) onUpdate();
  }
  void OnDisable() override { Hook("OnDisable"); }
  void OnDestroy() override { Hook("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Hook(paused ? "Pause" : "Resume"); }
  void OnApplicationQuit() override { Hook("Quit"); }

 private:
  void Hook(const char* name) {
    if (onHook) onHook(name);
  }
};

// An engine with no scenes, stepped at 60 frames per second.
class EngineTest : public ::testing::Test {
 protected:
  static constexpr double kStep = 1.0 / 60.0;

  // Runs the first frame (time 0), so tests start from a clock that has begun ticking.
  EngineTest() : engine_(backend_, Config()) { engine_.Frame(kStep); }
  static EngineConfig Config() {
    EngineConfig config;
    config.logToStderr = false;
    return config;
  }
  // Hooks of long-lived probes may point at the test's locals: silence them before teardown.
  void TearDown() override {
    std::vector<Probe*> probes;
    for (const auto& root : engine_.roots()) root->GetComponentsInChildren(probes, true);
    for (Probe* probe : probes) {
      probe->onHook = nullptr;
      probe->onUpdate = nullptr;
    }
  }
  void Step(long frames = 1) {
    for (long i = 0; i < frames; ++i) engine_.Frame(kStep);
  }

  RecordingBackend backend_;
  Engine engine_;
};

// Coroutine lambdas must not capture: the closure dies before the routine does. Test routines take
// what they touch as arguments, which the coroutine frame copies.
}  // namespace engine::testing
