/*
 * Checks that the window's size, place and full-screen flag survive a save and a load, and that
 * bad input costs only the fields it spoils. The first three tests call LoadWindowSettings and
 * SaveWindowSettings directly on a path in a temporary folder, with a QuietLog collecting what the
 * loader reports. The last test starts the game itself four times on one data folder, so each
 * start reads what the one before it wrote, and judges the result by the game's output and the
 * file left behind.
 */
#include "app/window_settings.h"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "harness/game_harness.h"
#include "harness/game_run.h"
#include "platform/core/log.h"
#include "platform/storage/storage.h"

namespace md::testing {
namespace {

// A log that keeps its lines for the test and prints nothing.
struct QuietLog : engine::Log {
  QuietLog() {
    SetEcho(false);
    SetCapture(true);
  }
};

TEST(WindowSettings, ReadsWhatItWrites) {
  TempFolder folder;
  const std::string path = folder.File(WindowSettings::kFileName);
  QuietLog log;
  // No file exists yet. That must give empty settings without a complaint: the same log is still
  // expected to be empty at the end of the test.
  EXPECT_FALSE(LoadWindowSettings(path, log).width);  // nothing remembered yet
  WindowSettings settings;
  settings.width = 600;
  settings.height = 1000;
  settings.x = -40;
  settings.y = 12;
  settings.fullScreen = true;
  ASSERT_TRUE(SaveWindowSettings(path, settings, nullptr));
  const WindowSettings read = LoadWindowSettings(path, log);
  EXPECT_EQ(read.width, 600);
  EXPECT_EQ(read.height, 1000);
  EXPECT_EQ(read.x, -40);
  EXPECT_EQ(read.y, 12);
  EXPECT_TRUE(read.fullScreen);
  EXPECT_TRUE(log.captured().empty());
}

// A broken file or values no window can take are left out, each said once; the rest is kept.
TEST(WindowSettings, LeavesOutWhatNoWindowCanTake) {
  TempFolder folder;
  const std::string path = folder.File(WindowSettings::kFileName);
  const struct {
    std::string text;
    // sized covers width and height together, because one bad side drops both. placed is checked
    // through x alone, and lines is the number of log lines the load may add.
    bool sized, placed, fullScreen;
    size_t lines;
  } cases[] = {
      {"{\"width\": 600, \"height\": 1000, \"x\": 5, \"y\": 6, \"fullScreen\": true}", true, true, true, 0},
      {"not json", false, false, false, 1},
      {"[1, 2]", false, false, false, 1},
      {"{\"width\": 20, \"height\": 1000, \"fullScreen\": false}", false, false, false, 1},
      {"{\"width\": 600.5, \"height\": 1000}", false, false, false, 1},
      {"{\"width\": 600, \"height\": 99999}", false, false, false, 1},
      {"{\"width\": 600, \"height\": 1000, \"x\": 1e12, \"y\": 0}", true, false, false, 1},
      {"{\"width\": 600, \"height\": 1000, \"x\": 3}", true, false, false, 0},
      {"{\"fullScreen\": \"yes\"}", false, false, false, 1},
  };
  // Each case overwrites the same file and takes a fresh log, so the line count belongs to that
  // case alone. For example, x 1e12 with y 0 keeps the size, drops the place and logs one line,
  // while x 3 without a y also drops the place but logs nothing.
  for (const auto& c : cases) {
    ASSERT_TRUE(engine::Storage::WriteAtomic(path, c.text));
    QuietLog log;
    const WindowSettings read = LoadWindowSettings(path, log);
    EXPECT_EQ(read.width.has_value(), c.sized) << c.text;
    EXPECT_EQ(read.height.has_value(), c.sized) << c.text;
    EXPECT_EQ(read.x.has_value(), c.placed) << c.text;
    EXPECT_EQ(read.fullScreen, c.fullScreen) << c.text;
    EXPECT_EQ(log.captured().size(), c.lines) << c.text;
  }
}

TEST(WindowSettings, AFailedWriteNamesTheFile) {
  TempFolder folder;
  // The folder "missing" is not created, so the write has nowhere to go and has to fail.
  const std::string path = folder.File("missing/window.json");
  std::string error;
  EXPECT_FALSE(SaveWindowSettings(path, {}, &error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
}

nlohmann::json WindowFile(const TempFolder& folder) {
  // The last argument turns exceptions off: text that is absent or broken parses to a discarded
  // value instead of throwing here.
  return nlohmann::json::parse(
      engine::Storage::ReadAll(folder.File(WindowSettings::kFileName)).text.value_or(""), nullptr, false);
}

// In a real window F11 and Alt+Enter go full screen and back; the window's size, place and full screen
// are there again at the next start, and a given --window size wins over the remembered one.
TEST(WindowSettings, TheWindowSurvivesARestart) {
  const std::string display = VirtualDisplayPrefix();
  if (display.empty()) GTEST_SKIP() << "xvfb-run is not installed";
  TempFolder folder;
  const std::string script = folder.File("keys.script");
  const auto run = [&](const std::string& arguments, const char* keys) {
    // EXPECT rather than ASSERT, because a gtest ASSERT returns void and this lambda returns the
    // run.
    EXPECT_TRUE(engine::Storage::WriteAtomic(script, std::string("wait 0.2\n") + keys + "wait 0.3\n"));
    return RunGame("--seed 1 --data-dir " + folder.path() + " --script " + script + " " + arguments, display);
  };
  GameRun first = run("--window 600x1000", "key F11\n");
  ASSERT_EQ(first.exitCode, 0);
  ASSERT_GE(first.Find("full screen"), 0);
  nlohmann::json file = WindowFile(folder);
  // The run ended in full screen, yet the file must hold the windowed 600x1000 and not the size of
  // the display.
  EXPECT_EQ(file["width"], 600);
  EXPECT_EQ(file["height"], 1000);
  EXPECT_EQ(file["fullScreen"], true);
  // No place was asked for, so the test takes whatever the first run stored and expects the next
  // two starts to report the same one.
  const int x = file.value("x", -1), y = file.value("y", -1);

  GameRun second = run("", "key Alt+Return\n");
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_GE(
      second.Find("window 600x1000 at (" + std::to_string(x) + ", " + std::to_string(y) + "), full screen"),
      0);
  EXPECT_GE(second.Find("windowed"), 0);
  file = WindowFile(folder);
  EXPECT_EQ(file["fullScreen"], false);
  EXPECT_EQ(file["width"], 600);

  GameRun third = run("", "");
  EXPECT_GE(third.Find("window 600x1000 at (" + std::to_string(x) + ", " + std::to_string(y) + ")"), 0);
  EXPECT_EQ(third.Find("full screen"), -1);
  GameRun fourth = run("--window 540x960", "");
  EXPECT_GE(fourth.Find("window 540x960"), 0);
  // The given size not only wins for this start, it also replaces the remembered 600.
  EXPECT_EQ(WindowFile(folder)["width"], 540);
}

}  // namespace
}  // namespace md::testing
