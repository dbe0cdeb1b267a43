/*
 * Runs the game twice on one data folder, each time with a script, to show that settings changed
 * in the first run are read back by the second. The save file is also inspected between the runs,
 * so a failure can be traced to writing or to reading.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "harness/game_harness.h"
#include "harness/game_run.h"
#include "platform/storage/storage.h"

namespace md::testing {
namespace {

// The seed is fixed and the folder comes from the caller, so two calls with the same folder share
// one save.
GameRun RunScript(const TempFolder& folder, const std::string& script) {
  return RunGame("--headless --seed 3 --data-dir " + folder.path() + " --script " +
                 std::string(MD_TEST_SCRIPTS) + "/" + script);
}

// The switches flipped in one run are found as left after a restart.
TEST(SettingsRestart, FlippedSwitchesSurviveARestart) {
  TempFolder folder;
  ASSERT_TRUE(WriteSave(folder.path(), ReturningPlayerSave()));
  const GameRun flip = RunScript(folder, "settings_flip.script");
  ASSERT_EQ(flip.exitCode, 0);
  // The exit code alone does not show that the script reached its end, so its last message is
  // looked for as well.
  ASSERT_GE(flip.Find("script: done"), 0);

  const nlohmann::json saved = nlohmann::json::parse(
      engine::Storage::ReadAll(folder.File("database.txt")).text.value())["SettingData"];
  EXPECT_FALSE(saved["isMusicPlay"].get<bool>());
  EXPECT_FALSE(saved["isSfxPlay"].get<bool>());
  EXPECT_FALSE(saved["isSceenShake"].get<bool>());
  EXPECT_TRUE(saved["isLowGraphic"].get<bool>());

  const GameRun check = RunScript(folder, "settings_check.script");
  EXPECT_EQ(check.exitCode, 0);
  EXPECT_GE(check.Find("script: done"), 0);
}

}  // namespace
}  // namespace md::testing
