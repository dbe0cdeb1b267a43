/*
 * Checks how a log file moves aside to numbered older files, both when a new engine opens it and
 * when it reaches its size limit during a run. Each test works in its own temporary folder, writes
 * known lines through the log and compares the files' text with them. A higher number in the
 * suffix means an older file, so reading .2, .1 and then the bare name gives the lines in order.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "harness/game_harness.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine::testing {
namespace {

std::string Text(const std::string& path) {
  return Storage::ReadAll(path).text.value_or("<none>");
}

TEST(LogFile, TheLastTwoRunsAreKeptBesideTheNewLog) {
  md::testing::TempFolder folder;
  const auto run = [&](const char* line) {
    HeadlessBackend backend;
    EngineConfig config;
    config.dataFolder = folder.path();
    config.logToStderr = false;
    // The engine is destroyed when the lambda returns, so each call is one complete run and the
    // next call finds its log already there.
    Engine engine(backend, config);
    engine.log.Info(line);
  };
  run("first run");
  EXPECT_EQ(Text(folder.File("merge-duel.log")), "first run\n");
  EXPECT_FALSE(Storage::Exists(folder.File("merge-duel.log.1")));
  for (const char* line : {"second run", "third run", "fourth run"}) run(line);
  EXPECT_EQ(Text(folder.File("merge-duel.log")), "fourth run\n");
  EXPECT_EQ(Text(folder.File("merge-duel.log.1")), "third run\n");
  EXPECT_EQ(Text(folder.File("merge-duel.log.2")), "second run\n");
  EXPECT_FALSE(Storage::Exists(folder.File("merge-duel.log.3")));
}

// A long session: the file moves aside each time it reaches its limit; what is kept is the latest
// lines, whole, in order and without a gap.
TEST(LogFile, GrowsNoFurtherThanItsLimitWhileRunning) {
  md::testing::TempFolder folder;
  const std::string path = folder.File("game.log");
  const RotatingFile::Limits limits{.maxBytes = 64, .keptOldFiles = 2};
  Log log;
  log.SetEcho(false);
  ASSERT_TRUE(log.OpenFile(path, limits));
  std::string written;
  for (int i = 0; i < 40; ++i) {
    const std::string line = "line " + std::to_string(i);
    if (i % 5 == 0) {
      log.Error(line);
      written += "error: ";
    } else {
      log.Info(line);
    }
    written += line + "\n";
  }
  std::string kept;
  for (const char* suffix : {".2", ".1", ""}) {
    const std::string text = Text(path + suffix);
    EXPECT_LE(text.size(), limits.maxBytes) << suffix;
    EXPECT_TRUE(text.ends_with('\n')) << suffix << ": " << text;
    kept += text;
  }
  EXPECT_FALSE(Storage::Exists(path + ".3"));
  // The forty lines come to 366 bytes and three files of 64 hold at most 192, so some must go.
  // Stopping here on failure also keeps the unsigned index below from wrapping.
  ASSERT_LT(kept.size(), written.size()) << "the oldest lines are dropped";
  EXPECT_TRUE(written.ends_with(kept)) << kept;
  EXPECT_EQ(written[written.size() - kept.size() - 1], '\n') << "whole lines";
}

TEST(LogFile, OldFilesThatCannotMoveAreReportedAndNoLineIsLost) {
  md::testing::TempFolder folder;
  const std::string path = folder.File("game.log");
  std::filesystem::create_directories(path + ".2/taken");  // no file can be renamed over it
  Log log;
  log.SetEcho(false);
  log.SetCapture(true);
  ASSERT_TRUE(log.OpenFile(path, {.maxBytes = 64, .keptOldFiles = 2}));
  std::string written;
  for (int i = 0; i < 40; ++i) {
    log.Info("line " + std::to_string(i));
    written += "line " + std::to_string(i) + "\n";
  }
  EXPECT_TRUE(log.Contains("log file: cannot rename " + path + ".1"));
  // The lines total 310 bytes, more than two files of 64 allow, so with .2 blocked the limit gives
  // way. Equality also means the rename report was captured but not written among them.
  EXPECT_EQ(Text(path + ".1") + Text(path), written);
}

}  // namespace
}  // namespace engine::testing
