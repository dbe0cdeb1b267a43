/*
 * Checks a fighter's own rules: which hits count, what a killing blow does to health and bar, how
 * far pushes and dashes carry, and how an attack holds and leaves the active state. Each test
 * enters a battle, calls the fighter's methods directly instead of tapping buttons, and steps time
 * until the movement or animation is done. Hits count only after Fight(), so tests that need
 * damage call it first.
 */
#include <gtest/gtest.h>

#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "combat/character.h"
#include "combat/heath_bar.h"
#include "combat/skill_info.h"
#include "harness/game_harness.h"
#include "platform/anim/animator.h"

namespace md::testing {
namespace {

Character& Player() {
  return *GameManager::instance->mainPlayer;
}
Character& Opponent() {
  return *GameManager::instance->mainOpponent;
}

class CharacterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.EnterBattle();
    game.StepSeconds(1.1);
  }
  void Fight() { GameManager::instance->OnChangeFighting(true); }
  GameHarness game{3};
};

// Each refused hit is tried with the other obstacles out of the way, so the health staying at 20
// can be put down to one cause. Only the last hit counts, 20 - 5 = 15.
TEST_F(CharacterTest, HitsCountOnlyWhileFightingAndNotDefending) {
  Opponent().OnHit(5);
  EXPECT_EQ(Opponent().GetHeath(), 20) << "before the fight";
  Fight();
  Opponent().ChangeDefenseSate(true);
  EXPECT_TRUE(Opponent().shield->activeSelf());
  Opponent().OnHit(5);
  EXPECT_EQ(Opponent().GetHeath(), 20) << "while defending";
  Opponent().ChangeDefenseSate(false);
  Opponent().IsNotReciveDame(true);
  Opponent().OnHit(5);
  EXPECT_EQ(Opponent().GetHeath(), 20) << "immune";
  Opponent().IsNotReciveDame(false);
  Opponent().OnHit(5);
  EXPECT_EQ(Opponent().GetHeath(), 15);
}

// 20 - 19 leaves 1, and the next hit of 6 takes the health to -5. The number is kept as it is,
// while text and bar are held at 0. LogIndex gives -1 for an event that was not logged, so exactly
// the losing result must be there.
TEST_F(CharacterTest, AKillingBlowMayGoNegativeAndEndsTheFightOnce) {
  Fight();
  HeathBar& bar = *GameManager::instance->gamePlayUIManager->gamePlay_MiddleUI->PlayerHeathBar;
  Player().OnHit(19);
  EXPECT_EQ(bar.healthText->text, "1");
  Player().OnHit(6);
  EXPECT_EQ(Player().GetHeath(), -5) << "the rules' number";
  EXPECT_EQ(bar.healthText->text, "0") << "the bar never shows less than none";
  EXPECT_EQ(bar.MainBar->value(), 0) << "the bar stops at empty";
  game.StepFrames(1);
  EXPECT_TRUE(GameManager::instance->IsEndGame());
  EXPECT_NE(game.LogIndex("LEVEL_1_LOSE"), -1);
  EXPECT_EQ(game.LogIndex("LEVEL_1_WIN"), -1);
  // The secondary bar follows over two seconds.
  EXPECT_GT(bar.SecondaryBar->value(), 0);
  game.StepSeconds(3);
  EXPECT_EQ(bar.SecondaryBar->value(), 0);
}

TEST_F(CharacterTest, PushBackReachesOnlyWithinFifteenUnits) {
  const struct {
    float distance;
    bool moves;
  } cases[] = {{15.0f, true}, {15.5f, false}, {4.4f, true}};
  for (const auto& c : cases) {
    // Both fighters are put back for every row, since the row before may have moved the opponent.
    // The limit itself still counts as within reach: 15.0 moves, 15.5 does not.
    Player().transform().SetLocalPosition({0, 0, 0});
    Opponent().transform().SetLocalPosition({c.distance, 0, 0});
    Opponent().PushBack(Opponent().transform(), 3);
    game.StepSeconds(0.4);
    const float moved = Opponent().transform().Position().x - c.distance;
    if (c.moves)
      EXPECT_NEAR(moved, 3, 1e-3) << c.distance << ": pushed away from the player (its right points at them)";
    else
      EXPECT_EQ(moved, 0) << c.distance;
  }
}

TEST_F(CharacterTest, TheDashEndsInFrontOfTheTarget) {
  Player().transform().SetLocalPosition({-2.2f, 0, 0});
  Opponent().transform().SetLocalPosition({2.2f, 0, 0});
  Player().MoveToOpponent(Opponent().transform(), 0.3f);
  // The dash takes 0.3 s and the check comes a little later. The goal is 2.2 - 1.5 = 0.7.
  game.StepSeconds(0.35);
  EXPECT_NEAR(Player().transform().Position().x, 0.7f, 1e-3)
      << "1.5 in front of the opponent, which faces left";
}

TEST_F(CharacterTest, FightersDashingAtOnceMeetFaceToFaceAndNeverPass) {
  Player().transform().SetLocalPosition({-2.2f, 0, 0});
  Opponent().transform().SetLocalPosition({2.2f, 0, 0});
  // Each dash alone would end 1.5 in front of the other's starting place, the player at 0.7 and
  // the opponent at -0.7, which would swap their sides. The order is checked in every frame, as a
  // pass in the middle could be undone by the end.
  Player().MoveToOpponent(Opponent().transform(), 0.3f);
  Opponent().MoveToOpponent(Player().transform(), 0.3f);
  for (int frame = 0; frame < 30; ++frame) {
    game.StepFrames(1);
    EXPECT_LT(Player().transform().Position().x, Opponent().transform().Position().x) << frame;
  }
  EXPECT_NEAR(Opponent().transform().Position().x - Player().transform().Position().x, 1.5f, 1e-3);
}

TEST_F(CharacterTest, AttacksSetTheValueBeforeTheTriggerAndHoldTheActiveState) {
  Fight();
  SkillInfo skill;
  skill.Type = SkillType::Melee;
  skill.SkillId = 2;
  Player().MeleeAttack(&skill);
  EXPECT_TRUE(Player().GetStateActive());
  // The value is there at once, but the state changes with the next frame. The state's name
  // carries the SkillId, so a trigger handled with an old value would lead to another state than
  // melee_2.
  EXPECT_EQ(Player().animatorComponent()->GetInteger("MeleeValue"), 2);
  game.StepFrames(1);
  EXPECT_EQ(Player().animatorComponent()->currentState(), "melee_2");
  // Every attack ends with EndSkillEvent, which leaves the active state.
  ASSERT_TRUE(game.StepUntil([] { return !Player().GetStateActive(); }, 600));
}

// An attack asked for right after the last one ended its skill, while its animation still finishes,
// must still play (and end): otherwise the fighter would stay in its active state for good.
TEST_F(CharacterTest, AnAttackRightAfterAnotherStillPlaysAndEnds) {
  Fight();
  SkillInfo skill;
  skill.Type = SkillType::Melee;
  skill.SkillId = 0;
  Player().MeleeAttack(&skill);
  ASSERT_TRUE(game.StepUntil([] { return !Player().GetStateActive(); }, 600));
  Player().MeleeAttack(&skill);
  // This wait is not met at once, because MeleeAttack sets the active state before it returns. It
  // ends only when the second animation has really played up to its end event.
  ASSERT_TRUE(game.StepUntil([] { return !Player().GetStateActive(); }, 600)) << "the second attack ended";
}

}  // namespace
}  // namespace md::testing
