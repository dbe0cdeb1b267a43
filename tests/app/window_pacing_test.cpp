#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/game_harness.h"
#include "harness/game_run.h"
#include "platform/storage/storage.h"

namespace md::testing {
namespace {

std::vector<std::string> FightLines(const GameRun& run) {
  std::vector<std::string> out;
  for (const std::string& line : run.lines)
    if (line.starts_with("fight ")) out.push_back(line);
  return out;
}

// In a real window the frame rate and the speed only pace a run: the same seed plays the same fights
// and leaves the same save at every --max-fps (1 a second to 1000, or the display's) and --speed.
TEST(WindowPacing, TheSameSeedPlaysTheSameGameAtEveryFrameRateAndSpeed) {
  const std::string display = VirtualDisplayPrefix();
  if (display.empty()) GTEST_SKIP() << "xvfb-run is not installed";
  const struct {
    const char* maxFps;
    const char* speed;
  } rates[] = {{"0", "6"}, {"30", "6"}, {"144", "7.5"}, {"1000", "4"}, {"1", "6"}};
  std::vector<std::string> first;
  std::string firstSave;
  for (const auto& rate : rates) {
    TempFolder folder;  // a new player: the tutorial's first fight ends within the run
    const GameRun run =
        RunGame("--window 540x960 --autoplay --seed 4 --seconds 30 --max-fps " + std::string(rate.maxFps) +
                    " --speed " + rate.speed + " --data-dir " + folder.path(),
                display);
    const std::string where = std::string("--max-fps ") + rate.maxFps + " --speed " + rate.speed;
    ASSERT_EQ(run.exitCode, 0) << where;
    ASSERT_EQ(run.Find("running headless"), -1) << where << ": no window";
    const std::string save = engine::Storage::ReadAll(folder.File("database.txt")).text.value_or("");
    if (first.empty()) {
      first = FightLines(run);
      firstSave = save;
      ASSERT_FALSE(first.empty()) << where << ": no fight ended";
      continue;
    }
    EXPECT_EQ(FightLines(run), first) << where;
    EXPECT_EQ(save, firstSave) << where;
  }
}

}  // namespace
}  // namespace md::testing
