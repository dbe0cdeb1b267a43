/*
 * Checks that board changes reach the save file, and with how few writes. The fixture enters a
 * battle, changes the board through its manager or by simulated drags, then settles the save and
 * compares the log lines that name the save path, the slot records parsed from the file and the
 * live database. A separate test ends one game and starts another on the same folder to see a
 * purchase come back.
 */
#include <gtest/gtest.h>

#include <functional>

#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "board/skill_slot_manager.h"
#include "board/slot.h"
#include "combat/skill_info.h"
#include "data/database_json.h"
#include "data/save_shape.h"
#include "harness/game_harness.h"
#include "hub/hub_services.h"

namespace md::testing {
namespace {

SkillSlotManager& Board() {
  return *GameManager::instance->skillSlotManager;
}
Slot& SlotAt(int i) {
  return *Board().slots[static_cast<size_t>(i)];
}
Database& Save() {
  return DatabaseControler::instance->Database;
}

// Every change of the board reaches the file at once, in one write once the board is final.
class BoardSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.EnterBattle();
    game.StepSeconds(1.1);  // the buttons wake after a second
  }
  // Presses on slot `from`, moves over ten frames to `to`, releases there.
  void Drag(int from, engine::GameObject& to) {
    game.Drag(game.ScreenPointOf(SlotAt(from).gameObject()), game.ScreenPointOf(to));
  }
  // `from` is the size of the captured log before the action. Settling comes first so that a write
  // still pending is logged before the count.
  int WritesSince(size_t from) {
    game.SettleSave();
    int count = 0;
    const auto& lines = game.engine().log.captured();
    for (size_t i = from; i < lines.size(); ++i)
      if (lines[i].text == game.SavePath()) ++count;
    return count;
  }
  SlotData OnDisk(int slot) {
    game.SettleSave();
    const auto text = engine::Storage::ReadAll(game.SavePath()).text;
    const DatabaseParse parsed = DatabaseJson::Parse(text.value_or(""), Save(), SaveShapeOf(Save()));
    EXPECT_TRUE(parsed.ok) << parsed.error;
    return parsed.database.SkillSlotData.slotDatas.at(static_cast<size_t>(slot));
  }

  GameHarness game{5};
};

TEST_F(BoardSaveTest, EveryBoardChangeIsWrittenOnceTheBoardIsFinal) {
  WarningPopup& dialog = *GameManager::instance->gamePlayUIManager->gamePlay_PanelContainer->warningPopup;
  engine::GameObject& bin = GameManager::instance->gamePlayUIManager->gamePlay_MiddleUI->bin->gameObject();
  // clang-format off
  const struct Case {
    // The rows run in order on one board, each starting from what the last one left: the merge
    // needs the melee items that the first and third rows put in slots 0 and 2.
    const char* name;
    std::function<void()> act;
    int writes;
    // Slot index and the record expected there: slot, filled, type, level. After the merge slot 0
    // holds {0, true, 0, 1}, melee one level up, and slot 2 is back to false with zeros.
    std::vector<std::pair<int, SlotData>> expect;
  } cases[] = {
      {"purchase", [] { Board().CreateItemOnSlot(SkillType::Melee, 0); }, 1, {{0, {0, true, 0, 0}}}},
      {"reward item", [] { Board().CreateItemReward(SkillType::Ranged, 0); }, 1, {{1, {1, true, 1, 0}}}},
      {"second melee", [] { Board().CreateItemOnSlot(SkillType::Melee, 0); }, 1, {{2, {2, true, 0, 0}}}},
      {"merge", [&] { Drag(2, SlotAt(0).gameObject()); }, 1, {{0, {0, true, 0, 1}}, {2, {2, false, 0, 0}}}},
      {"move", [&] { Drag(1, SlotAt(7).gameObject()); }, 1, {{1, {1, false, 0, 0}}, {7, {7, true, 1, 0}}}},
      {"returned to its slot", [&] { Drag(7, SlotAt(0).gameObject()); }, 0, {{7, {7, true, 1, 0}}}},
      {"removal", [&] { Drag(7, bin); dialog.DisableDialog(); }, 1, {{7, {7, false, 0, 0}}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t from = game.engine().log.captured().size();
    c.act();
    EXPECT_EQ(WritesSince(from), c.writes);
    for (const auto& [slot, record] : c.expect) EXPECT_EQ(OnDisk(slot), record);
    game.SettleSave();
    // The whole file has to match the live database, not just the slots listed in the row.
    EXPECT_EQ(engine::Storage::ReadAll(game.SavePath()).text, DatabaseJson::ToCompactJson(Save()));
  }
}

TEST(BoardSaveRestart, APurchaseSurvivesAQuitWithoutAnyOtherWrite) {
  TempFolder folder;
  {
    // This game is destroyed at the end of the block with no step or settle after the purchase, so
    // the write must be done by then.
    GameHarness game(3, folder.path());
    game.EnterBattle();
    game.StepSeconds(1.1);
    Board().CreateItemOnSlot(SkillType::Ranged, 0);
  }
  GameHarness game(3, folder.path());
  game.EnterBattle();
  ASSERT_EQ(SlotAt(0).GetState(), SlotState::Full);
  EXPECT_EQ(SlotAt(0).itemSkill->skillInfo->Type, SkillType::Ranged);
  game.SettleSave();
  const size_t from = game.engine().log.captured().size();
  game.StepSeconds(0.5);
  game.SettleSave();
  int writes = 0;
  for (size_t i = from; i < game.engine().log.captured().size(); ++i)
    writes += game.engine().log.captured()[i].text == game.SavePath();
  EXPECT_EQ(writes, 0) << "restoring the board writes nothing";
}

}  // namespace
}  // namespace md::testing
