/*
 * Checks that a built battle has no missing link and that a link taken out is reported by its full
 * path. Wire binds a pointer field to the path expected in the report; the test cuts the links one
 * at a time, asks MissingBattleLinks and CheckBattleWiring, and puts the link back before the next
 * row.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "battle/battle_wiring.h"
#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "board/skill_slot_manager.h"
#include "harness/game_harness.h"

namespace md::testing {
namespace {

// One wired pointer that the test can take out and put back.
struct Link {
  std::function<void(bool)> cut;  // true: set to null; false: restore
  const char* name;
};

template <class T>
Link Wire(T*& field, const char* name) {
  // The lambda holds the field by reference and its first value by copy, so a cut writes null into
  // the live scene and a restore brings the same pointer back.
  return {[&field, kept = field](bool cut) { field = cut ? nullptr : kept; }, name};
}

TEST(BattleWiringTest, TheBuiltSceneIsCompleteAndAnyMissingLinkIsNamed) {
  GameHarness harness;
  harness.EnterBattle();
  GameManager& game = *GameManager::instance;
  EXPECT_TRUE(MissingBattleLinks(game).empty());

  GamePlay_UIManager& ui = *game.gamePlayUIManager;
  // clang-format off
  const Link rows[] = {
      Wire(game.skillSlotManager->spawnMeleeBtn,              "skillSlotManager->spawnMeleeBtn"),
      Wire(ui.animatorUI,                                     "gamePlayUIManager->animatorUI"),
      Wire(ui.gamePlay_MiddleUI->buttonFight,                 "gamePlayUIManager->gamePlay_MiddleUI->buttonFight"),
      Wire(ui.gamePlay_TopUi->coinStats->numberText,          "gamePlayUIManager->gamePlay_TopUi->coinStats->numberText"),
      Wire(ui.gamePlay_PanelContainer->tutorialManager,       "gamePlayUIManager->gamePlay_PanelContainer->tutorialManager"),
      Wire(game.gamePlayUIManager,                            "gamePlayUIManager"),
  };
  // clang-format on
  for (const Link& row : rows) {
    SCOPED_TRACE(row.name);
    row.cut(true);
    const auto missing = MissingBattleLinks(game);
    // Exactly one, even for gamePlayUIManager: a cut parent is named itself, and the links reached
    // through it are not listed.
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0], row.name);
    try {
      CheckBattleWiring(game);
      ADD_FAILURE() << "a missing link passed";
    } catch (const std::logic_error& error) {
      EXPECT_NE(std::string(error.what()).find(row.name), std::string::npos) << error.what();
    }
    row.cut(false);
  }
  EXPECT_NO_THROW(CheckBattleWiring(game));
}

}  // namespace
}  // namespace md::testing
