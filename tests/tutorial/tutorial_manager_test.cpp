#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/battle_access.h"
#include "battle/game_manager.h"
#include "board/skill_slot_manager.h"
#include "board/slot.h"
#include "board/spawn_item_button.h"
#include "harness/game_harness.h"
#include "harness/game_run.h"
#include "hub/database_controler.h"
#include "platform/storage/storage.h"
#include "platform/ui/button.h"
#include "skins/skin_manager.h"
#include "skins/unlock_skin_panel.h"
#include "tutorial/tutorial_manager.h"

namespace md::testing {
namespace {

namespace step = tutorial_step;

struct Item {
  int slot;
  int type;  // 0 melee, 1 ranged
  int level;
};

// A battle entered from a save at `tutorialStep` with `items` on the board, one second in (when
// the tutorial shows its step).
class TutorialTest : public ::testing::Test {
 protected:
  void Enter(int tutorialStep, const std::vector<Item>& items) {
    nlohmann::json save = DefaultSaveJson();
    save["TutorialData"]["step"] = tutorialStep;
    for (const Item& item : items)
      save["SkillSlotData"]["slotDatas"][static_cast<size_t>(item.slot)] = {
          {"SlotId", item.slot}, {"state", true}, {"skillType", item.type}, {"levelSkill", item.level}};
    game.reset();  // one game at a time: the hub is a single instance, and its last writes go first
    ASSERT_TRUE(WriteSave(folder.path(), save));
    game = std::make_unique<GameHarness>(3, folder.path());
    game->EnterBattle();
    game->StepSeconds(1.1);
  }
  TutorialManager& Tutorial() { return *BattleTutorial(); }
  SkillSlotManager& Board() { return *GameManager::instance->skillSlotManager; }
  engine::GameObject& SlotObject(int id) { return Board().GetSlotById(id)->gameObject(); }
  engine::GameObject& MeleeButton() { return Board().spawnMeleeBtn->gameObject(); }
  nlohmann::json SavedFile() {
    game->SettleSave();
    return nlohmann::json::parse(engine::Storage::ReadAll(game->SavePath()).text.value_or("{}"));
  }

  TempFolder folder;
  std::unique_ptr<GameHarness> game;
};

// The player binned or moved what a lesson points at: the screen must still lead on.
TEST_F(TutorialTest, AStepWithoutItsItemPointsAtBuyingOneAndMovesOnWhenItArrives) {
  const struct {
    int tutorialStep;
    bool melee;
  } cases[] = {{step::kFirstMelee, true}, {step::kAnswerRanged, false}, {step::kFinishFight, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tutorialStep);
    Enter(c.tutorialStep, {});
    // Resumed before a fight: items wake only in one, so the hand asks for the fight first.
    engine::GameObject& fight =
        GameManager::instance->gamePlayUIManager->gamePlay_MiddleUI->buttonFight->gameObject();
    ASSERT_EQ(Tutorial().handTarget(), &fight);
    game->Tap(fight);
    ASSERT_TRUE(game->StepUntil([] { return GameManager::instance->IsFighting(); }, 180));
    game->StepFrames(1);
    SpawnItemButton* buy = c.melee ? Board().spawnMeleeBtn : Board().spawnRangedBtn;
    ASSERT_EQ(Tutorial().handTarget(), &buy->gameObject());
    game->Tap(buy->gameObject());
    game->StepFrames(2);
    ASSERT_EQ(Board().GetSlotById(0)->GetState(), SlotState::Full);
    EXPECT_EQ(Tutorial().handTarget(), &SlotObject(0)) << "the new item is the lesson's target";
    EXPECT_EQ(DatabaseControler::instance->Database.TutorialData.GetStep(), c.tutorialStep);
  }
}

TEST_F(TutorialTest, TheMergeLessonShowsADragTheBoardWouldMerge) {
  const struct {
    const char* board;
    std::vector<Item> items;
    int from, to;  // slots of the drag shown; -1: the hand asks to buy first
  } cases[] = {
      {"two starter items", {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, 0, 2},
      {"one left, a ranged pair", {{0, 0, 0}, {3, 1, 2}, {7, 1, 2}}, 3, 7},
      {"nothing to merge", {{0, 0, 0}, {1, 1, 0}}, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.board);
    Enter(step::kMerge, c.items);
    if (c.from < 0) {
      EXPECT_EQ(Tutorial().dragFrom(), nullptr);
      ASSERT_EQ(Tutorial().handTarget(), &MeleeButton());
      game->Tap(MeleeButton());  // a second starter item
      game->StepFrames(2);
      ASSERT_NE(Tutorial().dragFrom(), nullptr) << "bought: now there is a pair to merge";
      continue;
    }
    ASSERT_EQ(Tutorial().dragFrom(), &SlotObject(c.from));
    ASSERT_EQ(Tutorial().dragTo(), &SlotObject(c.to));
    // The second hand glides from one item to the other in a second, then starts over.
    engine::GameObject* hand = Tutorial().handObject_2;
    const float fromX = SlotObject(c.from).transform.Position().x;
    const float toX = SlotObject(c.to).transform.Position().x;
    float nearest = 1e9f, farthest = 0;
    for (int frame = 0; frame < 60; ++frame) {
      game->StepFrames(1);
      const float along = (hand->transform.Position().x - fromX) / (toX - fromX);
      nearest = std::min(nearest, along);
      farthest = std::max(farthest, along);
    }
    EXPECT_LT(nearest, 0.05f);
    EXPECT_GT(farthest, 0.95f);
  }
}

// A restart right after the merge finds the board the player saw, at the next step.
TEST_F(TutorialTest, TheSaveAfterTheMergeHoldsTheNextStepAndTheMergedItem) {
  Enter(step::kMerge, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  game->Drag(game->ScreenPointOf(SlotObject(2)), game->ScreenPointOf(SlotObject(0)));
  const nlohmann::json saved = SavedFile();
  EXPECT_EQ(saved["TutorialData"]["step"], step::kSecondFight);
  EXPECT_EQ(saved["SkillSlotData"]["slotDatas"][0]["state"], true);
  EXPECT_EQ(saved["SkillSlotData"]["slotDatas"][0]["levelSkill"], 1);
  EXPECT_EQ(saved["SkillSlotData"]["slotDatas"][2]["state"], false);
  EXPECT_EQ(Tutorial().handTarget(),
            &GameManager::instance->gamePlayUIManager->gamePlay_MiddleUI->buttonFight->gameObject());
}

// Resumed after the reward panel was gone: the player wins it again, then the hand shows the way.
TEST_F(TutorialTest, TheFreeSkinStepWaitsForTheRewardPanel) {
  Enter(step::kFreeSkin, {{0, 0, 0}});
  EXPECT_FALSE(Tutorial().bg->activeSelf()) << "no dim over a screen the player must use";
  EXPECT_EQ(Tutorial().handTarget(), nullptr);
  UnlockSkinPanel& panel = *BattlePanels()->unlockSkinPanel;
  panel.Init(BattlePanels()->skinManager->GetSkinInfo(1));
  game->StepFrames(2);
  EXPECT_TRUE(Tutorial().bg->activeSelf());
  EXPECT_EQ(Tutorial().handTarget(), &panel.unlockBtn->gameObject());
}

// The skip button only shows with the dim, never over screens the player uses freely.
TEST_F(TutorialTest, SkipShowsWithTheDimAndConfirmingEndsTheTutorial) {
  Enter(step::kBuyMelee, {});
  engine::GameObject& skip = Tutorial().skipTutorial->gameObject();
  ASSERT_TRUE(skip.ActiveInHierarchy());
  game->Tap(skip);
  WarnningTutorial& dialog = *Tutorial().warningPopup;
  ASSERT_TRUE(dialog.gameObject().activeSelf());
  game->Tap(dialog.cance->gameObject());
  EXPECT_FALSE(dialog.gameObject().activeSelf());
  EXPECT_EQ(SavedFile()["TutorialData"]["step"], step::kBuyMelee);
  game->Tap(skip);
  game->Tap(dialog.confirm->gameObject());
  EXPECT_FALSE(Tutorial().gameObject().activeSelf());
  EXPECT_EQ(SavedFile()["TutorialData"]["step"], step::kDone);
}

}  // namespace
}  // namespace md::testing
