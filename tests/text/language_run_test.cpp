/*
 * Runs the real program once per case, each on an empty data folder, and lets a script check the
 * play button's text, so the language choice is tested from process start to screen.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "harness/game_harness.h"
#include "harness/game_run.h"

namespace md::testing {
namespace {

// The real binary on a new save: the locale and --lang choose what the play button says.
TEST(LanguageRun, TheLocaleAndLangChooseTheLanguageOfANewSave) {
  // The option wins over the environment. LC_ALL=C hides LANG and names no language, which leaves
  // the Chinese default; German gets English.
  const struct {
    const char* environment;
    const char* option;
    const char* play;
  } cases[] = {
      {"", "", "开始战斗"},
      {"", "--lang en", "Play"},
      {"LANG=en_US.UTF-8 ", "", "Play"},
      {"LANG=zh_CN.UTF-8 ", "", "开始战斗"},
      {"LANG=en_US.UTF-8 ", "--lang zh", "开始战斗"},
      {"LC_ALL=C LANG=en_US.UTF-8 ", "", "开始战斗"},
      {"LC_MESSAGES=de_DE.UTF-8 LANG=zh_CN.UTF-8 ", "", "Play"},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    const std::string script = folder.File("play.script");
    std::ofstream(script) << "wait 2.5\nexpect playGameButton/label text=" << c.play << "\n";
    const GameRun run = RunGame(
        "--headless --seed 2 --data-dir " + folder.File("data") + " --script " + script + " " + c.option,
        c.environment);
    EXPECT_EQ(run.exitCode, 0) << c.environment << c.option << ": "
                               << (run.lines.empty() ? "" : run.lines.back());
  }
}

}  // namespace
}  // namespace md::testing
