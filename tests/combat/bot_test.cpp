/*
 * Checks how the opponent bot builds its skill list from the player's board, when it attacks, and
 * how the player's saved level sets its skin and health. SetSkillList reads the board as it
 * stands, so items are placed before it is called. The timing test must also start the fight
 * before it steps frames.
 */
#include <gtest/gtest.h>

#include <map>

#include "battle/game_manager.h"
#include "board/skill_slot_manager.h"
#include "board/slot.h"
#include "combat/bot_controler.h"
#include "combat/skill_info.h"
#include "harness/game_harness.h"
#include "hub/hub_services.h"

namespace md::testing {
namespace {

BotControler& Bot() {
  return *GameManager::instance->mainOpponent->gameObject().GetComponent<BotControler>();
}
Slot& SlotAt(int i) {
  return *GameManager::instance->skillSlotManager->slots[static_cast<size_t>(i)];
}

class BotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.EnterBattle();
    game.StepSeconds(1.1);
  }
  GameHarness game{9};
};

TEST_F(BotTest, AnEmptyBoardLeavesOnlyTheFirstMeleeSkill) {
  // With no items to copy, the list falls back to melee level 0, so it still holds one skill.
  Bot().SetSkillList();
  ASSERT_EQ(Bot().skills().size(), 1u);
  EXPECT_EQ(Bot().skills()[0]->Type, SkillType::Melee);
  EXPECT_EQ(Bot().skills()[0]->SkillId, 0);
  EXPECT_TRUE(Bot().isActive);
}

TEST_F(BotTest, CopiesEveryItemOnTheBoardIncludingOneBeingDragged) {
  for (int i : {0, 1, 2}) SlotAt(i).CreateItem(SkillType::Melee, 2);
  SlotAt(3).CreateItem(SkillType::Ranged, 5);
  SlotAt(3).OnGrab();
  Bot().SetSkillList();
  std::map<std::pair<int, int>, int> counts;
  // Keys are type and level: {0, 2} is melee 2 and {1, 5} is ranged 5.
  for (const SkillInfo* skill : Bot().skills()) ++counts[{static_cast<int>(skill->Type), skill->SkillId}];
  EXPECT_EQ((counts[{0, 2}]), 3);
  EXPECT_EQ((counts[{1, 5}]), 1);
  // Each copy has the same chance: melee 2 is picked about three times in four.
  int melee = 0;
  const int draws = 4000;
  for (int i = 0; i < draws; ++i)
    melee += Bot().skills()[static_cast<size_t>(game.engine().random.Range(0, 4))]->Type == SkillType::Melee;
  // Over 4000 draws the standard deviation is sqrt(0.75 * 0.25 / 4000), about 0.007, so 0.03
  // leaves more than four of them for chance.
  EXPECT_NEAR(static_cast<double>(melee) / draws, 0.75, 0.03);
}

TEST_F(BotTest, FirstAttackAfterThreeSecondsOfFightThenOnlyBetweenAttacks) {
  Bot().SetSkillList();
  GameManager::instance->OnChangeFighting(true);
  // Nothing during the first three seconds of running fight.
  bool attacked = false;
  // At 60 frames a second, 179 frames are about 2.98 seconds, one frame short of three.
  for (int i = 0; i < 179 && !attacked; ++i) {
    game.StepFrames(1);
    attacked = Bot().GetStateActive();
  }
  EXPECT_FALSE(attacked);
  ASSERT_TRUE(game.StepUntil([] { return Bot().GetStateActive(); }, 10));
  const float pause = Bot().delay();
  EXPECT_GE(pause, 0.9f);
  EXPECT_LE(pause, 2.1f);
  // The pause does not run while the attack does.
  game.StepFrames(5);
  EXPECT_FLOAT_EQ(Bot().delay(), pause);
}

TEST(BotSkin, TheOpponentWearsTheSkinOfThePlayersLevelCappedAt69) {
  TempFolder folder;
  {
    GameHarness setup(1, folder.path());
    setup.Boot();
    setup.StepSeconds(2.5);
    DatabaseControler::instance->Database.PlayerInfoData.OverrideValueDatabase(TypeDatabase::Level, 80);
  }
  GameHarness game(1, folder.path());
  game.EnterBattle();
  EXPECT_EQ(Bot().currentLevel, 69);
  // 30 * 69 * 6 + 20 is 12440; with the uncapped level 80 in place of 69 it would be 14420.
  EXPECT_EQ(Bot().GetHeath(), 30 * 69 * (4 + 2) + 20) << "skin 69 has five stars";
}

}  // namespace
}  // namespace md::testing
