/*
 * Checks that an asset loaded on a worker becomes visible to the engine only at a set game time,
 * together with the lines the worker logged. The fixture starts a load under the key "rig", and a
 * later request for that key shows by its text whether the worker's copy or the fallback loader
 * won. Another test destroys an engine while a load is still pending.
 */
#include <memory>
#include <string>

#include "engine_fixture.h"
#include "platform/core/asset_preload.h"

namespace engine::testing {
namespace {

class AssetPreloadTest : public EngineTest {
 protected:
  AssetPreloadTest() { engine_.log.SetCapture(true); }
  void Preload() {
    PreloadAsset<std::string>(
        engine_, "rig",
        [](Log& log) {
          log.Error("worker: rig read");
          return std::make_shared<const std::string>("from the worker");
        },
        0.5);
  }
  std::shared_ptr<const std::string> Ask() {
    return engine_.assets.Get<std::string>("rig",
                                           [] { return std::make_shared<const std::string>("loaded here"); });
  }
};

TEST_F(AssetPreloadTest, TheWorkersResultLandsAtItsTimeWithItsLog) {
  Preload();
  Step(29);  // 29 frames after time 0 is still before half a second
  EXPECT_FALSE(engine_.log.Contains("worker: rig read"));
  // 31 frames of 1/60 s make about 0.517 s, just past the 0.5 s hand-over.
  Step(2);
  EXPECT_TRUE(engine_.log.Contains("worker: rig read"));
  EXPECT_EQ(*Ask(), "from the worker");
}

TEST_F(AssetPreloadTest, AskingFirstLoadsAtOnceAndTheWorkersCopyIsDropped) {
  Preload();
  EXPECT_EQ(*Ask(), "loaded here");
  Step(40);
  EXPECT_EQ(*Ask(), "loaded here");
  EXPECT_FALSE(engine_.log.Contains("worker: rig read"));
}

TEST_F(AssetPreloadTest, AnEngineGoneBeforeTheHandOverWaitsForItsWorker) {
  EngineConfig config;
  config.logToStderr = false;
  auto engine = std::make_unique<Engine>(backend_, config);
  PreloadAsset<int>(
      *engine, "slow", [](Log&) { return std::make_shared<const int>(7); }, 10);
  engine->Frame(kStep);
  engine.reset();  // no crash and no leak (sanitizers watch)
}

}  // namespace
}  // namespace engine::testing
