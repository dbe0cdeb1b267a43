#include <gtest/gtest.h>

#include <cstdint>

#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "battle/result_panel.h"
#include "combat/character.h"
#include "data/database_json.h"
#include "harness/game_harness.h"
#include "hub/hub_services.h"
#include "platform/core/text_format.h"
#include "skins/skin_manager.h"
#include "skins/unlock_skin_panel.h"

namespace md::testing {
namespace {

GameManager& Game() {
  return *GameManager::instance;
}
Database& Save() {
  return DatabaseControler::instance->Database;
}
GamePlay_UIManager& Ui() {
  return *Game().gamePlayUIManager;
}

int SaveWrites(GameHarness& game, int from = 0) {
  game.SettleSave();
  int count = 0;
  const auto& lines = game.engine().log.captured();
  for (size_t i = static_cast<size_t>(from); i < lines.size(); ++i)
    if (lines[i].text == game.SavePath()) ++count;
  return count;
}

class BattleFlowTest : public ::testing::Test {
 protected:
  void SetUp() override { game.EnterBattle(); }
  // Taps fight and steps until the fight-start transition has set the fighting flag.
  void StartFight() {
    game.StepSeconds(1.1);  // the fight button wakes after a second
    game.Tap(*game.engine().Find("buttonFight"));
    // The bound of 120 lets a transition that does not set the flag fail the test instead of
    // stepping on without end.
    ASSERT_TRUE(game.StepUntil([] { return Game().IsFighting(); }, 120));
  }
  GameHarness game{7};
};

TEST_F(BattleFlowTest, BattleStartSetsUpTheHudAndTheFighters) {
  EXPECT_EQ(game.engine().scenes.activeScene(), 1);
  EXPECT_EQ(Ui().gamePlay_TopUi->levelText->text, "关卡 1");
  EXPECT_EQ(Ui().gamePlay_TopUi->levelText_2->text, "关卡 1");
  EXPECT_EQ(Ui().gamePlay_TopUi->coinStats->numberText->text,
            engine::FormatThousands(Save().PlayerInfoData.GetValueDatabase(TypeDatabase::Coin)))
      << "grouped, as the counter shows coins";
  EXPECT_NE(game.LogIndex("LEVEL_1_START"), -1);
  EXPECT_EQ(Game().mainPlayer->GetHeath(), 20) << "skin 0 has 20 health";
  EXPECT_EQ(Game().mainOpponent->GetHeath(), 20) << "the level-0 bot wears skin 0";
  EXPECT_EQ(Ui().gamePlay_PanelContainer->skinManager->countUnlock->text, "1/70");
  EXPECT_EQ(game.engine().Find("mainPlayer")->tag, "Player");
  EXPECT_EQ(game.engine().Find("mainOpponent")->tag, "Opponent");
  // The replay of the saved skins wrote the file, in the save's compact layout.
  game.SettleSave();
  EXPECT_EQ(engine::Storage::ReadAll(game.SavePath()).text, DatabaseJson::ToCompactJson(Save()));
}

TEST_F(BattleFlowTest, FightButtonWakesAfterOneSecondAndStartsTheFightThroughTheTransition) {
  ButtonFight& fight = *Ui().gamePlay_MiddleUI->buttonFight;
  EXPECT_FALSE(fight.IsActive());
  game.Tap(fight.gameObject());
  game.StepSeconds(2);
  EXPECT_FALSE(Game().IsFighting()) << "a click before the button wakes does nothing";
  const int before = static_cast<int>(game.engine().log.captured().size());
  game.Tap(fight.gameObject());
  EXPECT_FALSE(Game().IsFighting()) << "the transition sets the flag, not the click";
  ASSERT_TRUE(game.StepUntil([] { return Game().IsFighting(); }, 120));
  // Nothing changed since the battle start wrote it, so the write is skipped but the file is current.
  EXPECT_EQ(SaveWrites(game, before), 0);
  game.SettleSave();
  EXPECT_EQ(engine::Storage::ReadAll(game.SavePath()).text, DatabaseJson::ToCompactJson(Save()));
}

TEST_F(BattleFlowTest, AVictoryRaisesTheLevelSlowsTimeAndOpensTheResult) {
  StartFight();
  Game().mainOpponent->SetHeath(-1000);
  game.StepFrames(1);
  EXPECT_TRUE(Game().IsEndGame());
  EXPECT_FALSE(Game().IsFighting());
  EXPECT_EQ(Save().PlayerInfoData.GetValueDatabase(TypeDatabase::Level), 1);
  EXPECT_NE(game.LogIndex("LEVEL_1_WIN"), -1);
  EXPECT_FLOAT_EQ(game.engine().clock.timeScale, 0.3f);
  EXPECT_TRUE(Ui().gamePlay_MiddleUI->youWinFx->activeSelf());
  ResultPanel& result = *Ui().gamePlay_PanelContainer->resultPanel;
  const int coins = Save().PlayerInfoData.GetValueDatabase(TypeDatabase::Coin);
  // 0.5 s of game time at 0.3 is 100 frames; then 1 s at full speed.
  game.StepFrames(100);
  EXPECT_FLOAT_EQ(game.engine().clock.timeScale, 1);
  EXPECT_FALSE(result.gameObject().activeSelf());
  game.StepSeconds(1.05);
  ASSERT_TRUE(result.gameObject().activeSelf());
  EXPECT_EQ(result.youEarnCoin->text, "你获得： 250");
  EXPECT_EQ(Save().PlayerInfoData.GetValueDatabase(TypeDatabase::Coin), coins + 250)
      << "the coins shown are the player's";
  game.StepSeconds(2);  // the skip button shows 2 s after the screen
  game.Tap(result.skipBtn->gameObject());
  EXPECT_EQ(Save().PlayerInfoData.GetValueDatabase(TypeDatabase::Coin), coins + 250)
      << "skipping takes them, once";
  UnlockSkinPanel& offer = *Ui().gamePlay_PanelContainer->unlockSkinPanel;
  ASSERT_TRUE(offer.gameObject().activeSelf()) << "the beaten skin is offered";
  game.StepSeconds(0.4);  // a tap at once on that spot would be the rest of the skip's
  game.Tap(offer.laterBtn->gameObject());
  game.StepSeconds(1.1);
  EXPECT_EQ(game.engine().scenes.loadCount(), 3) << "lobby, battle, and the battle again";
}

// Quitting on the result screen must not cost the beaten skin: it is marked with the level. From
// level 69 the opponent wears the last skin, and a win there beats it too (the collection unlocks it).
TEST(BattleFlow, AVictoryMarksTheBeatenSkinAtOnceTheLastOneToo) {
  struct Case {
    int level, skin;
  };
  for (const Case c : {Case{4, 4}, Case{69, 69}, Case{75, 69}}) {
    SCOPED_TRACE(c.level);
    GameHarness game(7);
    game.EnterBattle();
    PlayerInfoData& player = Save().PlayerInfoData;
    player.AddValueDatabase(TypeDatabase::Level, c.level);
    game.StepSeconds(1.1);
    game.Tap(*game.engine().Find("buttonFight"));
    ASSERT_TRUE(game.StepUntil([] { return Game().IsFighting(); }, 120));
    ASSERT_FALSE(Save().SkinSlotData.GetVictorySkin(c.skin));
    Game().mainOpponent->SetHeath(-100000);
    game.StepFrames(1);
    ASSERT_TRUE(Game().IsEndGame());
    EXPECT_TRUE(Save().SkinSlotData.GetVictorySkin(c.skin));
    if (c.level > 4) {
      EXPECT_FALSE(Save().SkinSlotData.GetVictorySkin(68)) << "only the skin worn is beaten";
    }
    game.SettleSave();
    EXPECT_EQ(engine::Storage::ReadAll(game.SavePath()).text, DatabaseJson::ToCompactJson(Save()));
  }
}

TEST_F(BattleFlowTest, TheTutorialFightPaysInFullAndReloadsWithoutAResult) {
  StartFight();
  Save().TutorialData.step = 8;  // the first lesson's fight, in its last step
  const int coins = Save().PlayerInfoData.GetValueDatabase(TypeDatabase::Coin);
  Game().mainPlayer->SetHeath(-1000);  // a defeat still pays in full
  game.StepFrames(1);
  EXPECT_NE(game.LogIndex("LEVEL_1_LOSE"), -1);
  EXPECT_EQ(Save().PlayerInfoData.GetValueDatabase(TypeDatabase::Level), 0);
  game.StepFrames(100);
  // No tap is made here: the payout and the next tutorial step come by themselves.
  game.StepSeconds(2.05);
  // A lost fight outside the tutorial would pay half, 125.
  EXPECT_EQ(Save().PlayerInfoData.GetValueDatabase(TypeDatabase::Coin), coins + 250);
  EXPECT_EQ(Save().TutorialData.GetStep(), 9);
  EXPECT_FALSE(Ui().gamePlay_PanelContainer->resultPanel->gameObject().activeSelf());
  game.StepSeconds(1.1);
  EXPECT_EQ(game.engine().scenes.loadCount(), 3);
}

// The rows fit half the sum of the prices, rounded down, times five: 55 + 50 = 105, half is 52,
// and 52 * 5 = 260. The last two rows hold the result at the ends of the int range, where the sum
// alone would overflow.
TEST(Payout, FollowsTheItemPricesInWholeNumbers) {
  const struct {
    int melee, ranged, payout;
  } cases[] = {{50, 50, 250},
               {60, 50, 275},
               {55, 50, 260},
               {51, 50, 250},
               {INT32_MAX, INT32_MAX, INT32_MAX},
               {INT32_MIN, INT32_MIN, INT32_MIN}};
  for (const auto& c : cases)
    EXPECT_EQ(GameManager::Payout(c.melee, c.ranged), c.payout) << c.melee << "+" << c.ranged;
}

}  // namespace
}  // namespace md::testing
