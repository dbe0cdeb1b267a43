/*
 * Runs an engine three times on one temporary folder and checks that a new run starts its own log,
 * while the log of the run before it is kept once, under the name ending in ".1".
 */
#include <gtest/gtest.h>

#include "harness/game_harness.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/core/engine.h"

namespace engine::testing {
namespace {

std::string Text(const std::string& path) {
  return Storage::ReadAll(path).text.value_or("<none>");
}

TEST(LogFile, ThePreviousRunIsKeptOnceBesideTheNewLog) {
  md::testing::TempFolder folder;
  // The engine dies when this lambda returns, so each run is over before its log is read or the
  // next one starts.
  const auto run = [&](const char* line) {
    HeadlessBackend backend;
    EngineConfig config;
    config.dataFolder = folder.path();
    config.logToStderr = false;
    Engine engine(backend, config);
    engine.log.Info(line);
  };
  run("first run");
  EXPECT_EQ(Text(folder.File("merge-duel.log")), "first run\n");
  run("second run");
  run("third run");
  EXPECT_EQ(Text(folder.File("merge-duel.log")), "third run\n");
  EXPECT_EQ(Text(folder.File("merge-duel.log.1")), "second run\n");
  EXPECT_FALSE(Storage::Exists(folder.File("merge-duel.log.2")));
}

}  // namespace
}  // namespace engine::testing
