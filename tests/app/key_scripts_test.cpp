#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/automation/script_runner.h"
#include "harness/game_harness.h"
#include "harness/game_run.h"

namespace md::testing {
namespace {

// A returning player who owns and has beaten skin 1, and has beaten skin 2 without owning it.
nlohmann::json CollectorSave() {
  nlohmann::json save = ReturningPlayerSave();
  save["SkinSlotData"]["skinDatas"][1] = {{"isUnlock", true}, {"isVictoryed", true}};
  save["SkinSlotData"]["skinDatas"][2] = {{"isUnlock", false}, {"isVictoryed", true}};
  return save;
}

// The keys' scripts pass against the real game, each on the save it is written for.
TEST(KeyScripts, EachPassesAgainstTheGame) {
  const struct {
    const char* script;
    bool newPlayer;
  } cases[] = {{"keys_back.script", false},
               {"keys_outside.script", false},
               {"keys_fight.script", false},
               {"keys_wheel.script", false},
               {"keys_tutorial.script", true}};
  for (const auto& c : cases) {
    TempFolder folder;
    if (!c.newPlayer) {
      ASSERT_TRUE(WriteSave(folder.path(), CollectorSave()));
    }
    const GameRun run = RunGame("--headless --seed 1 --data-dir " + folder.path() + " --script " +
                                std::string(MD_TEST_SCRIPTS) + "/" + c.script);
    EXPECT_EQ(run.exitCode, 0) << c.script;
    const int failed = run.Find("error: script:");
    EXPECT_EQ(failed, -1) << c.script << ": " << (failed >= 0 ? run.lines[static_cast<size_t>(failed)] : "");
  }
}

// Advertisements that a player must close (as in a window): the keys wait for the close button.
TEST(KeyScripts, AnAdvertisementClosesOnlyOnceItsOwnCloseButtonShows) {
  TempFolder folder;
  nlohmann::json save = ReturningPlayerSave();
  save["PlayerInfoData"]["Coin"] = 0;
  ASSERT_TRUE(WriteSave(folder.path(), save));
  engine::LocalServiceSettings services;
  services.ads = engine::AdBehaviour::Always;
  services.adsCloseThemselves = false;
  GameHarness game(1, folder.path(), services);
  game.Boot();
  ScriptRunner runner(game.engine(), game.backend());
  std::string error;
  ASSERT_TRUE(runner.LoadFile(std::string(MD_TEST_SCRIPTS) + "/keys_ad.script", &error)) << error;
  for (long frame = 0; frame < 60 * 60 && !runner.finished(); ++frame) {
    runner.BeforeFrame();
    game.engine().Frame(GameHarness::kStep);
    runner.AfterFrame();
  }
  EXPECT_TRUE(runner.finished());
  EXPECT_EQ(runner.exitCode(), 0) << runner.failure();
}

}  // namespace
}  // namespace md::testing
