#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/automation/autoplay.h"
#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "board/skill_slot_manager.h"
#include "board/slot.h"
#include "combat/character.h"
#include "combat/skill_info.h"
#include "combat/skill_manager.h"
#include "harness/game_harness.h"
#include "harness/game_run.h"
#include "hub/database_controler.h"
#include "platform/core/engine.h"
#include "skins/skin_info.h"
#include "skins/skin_manager.h"

namespace md::testing {
namespace {

// The built-in player on a prepared save, in the main loop's order, until the first fight starts.
struct PreparedGame {
  GameHarness game;
  Autoplay player;

  PreparedGame(uint64_t seed, const nlohmann::json& save)
      : game(seed), player(game.engine(), game.backend()) {
    WriteSave(game.dataFolder(), save);
    game.Boot();
  }
  bool PlayToTheFight() {
    for (long i = 0; i < 60L * 120; ++i) {
      player.BeforeFrame();
      game.engine().Frame(GameHarness::kStep);
      player.AfterFrame();
      if (GameManager::instance && GameManager::instance->IsFighting()) return true;
    }
    return false;
  }
  bool PlayTheFight() {
    for (long i = 0; i < 60L * 120; ++i) {
      player.BeforeFrame();
      game.engine().Frame(GameHarness::kStep);
      player.AfterFrame();
      if (GameManager::instance && GameManager::instance->IsEndGame()) return true;
    }
    return false;
  }
  // The items on the board, "M3" or "R0", slot by slot.
  static std::vector<std::string> Board() {
    std::vector<std::string> items;
    for (const Slot* slot : GameManager::instance->skillSlotManager->slots)
      if (slot->GetState() == SlotState::Full && slot->itemSkill)
        items.push_back((slot->itemSkill->skillInfo->Type == SkillType::Melee ? "M" : "R") +
                        std::to_string(slot->itemSkill->skillInfo->SkillId));
    return items;
  }
  std::vector<std::string> Logged(const std::string& prefix) {
    std::vector<std::string> lines;
    for (const auto& line : game.engine().log.captured())
      if (line.text.starts_with(prefix)) lines.push_back(line.text);
    return lines;
  }
};

void Put(nlohmann::json& save, size_t slot, SkillType type, int level) {
  save["SkillSlotData"]["slotDatas"][slot] = {
      {"SlotId", slot}, {"state", true}, {"skillType", static_cast<int>(type)}, {"levelSkill", level}};
}

// Wears skin `worn`, beaten and owned like every skin below it.
void Wear(nlohmann::json& save, size_t worn) {
  for (size_t i = 0; i <= worn; ++i)
    save["SkinSlotData"]["skinDatas"][i] = {{"isUnlock", true}, {"isVictoryed", true}};
  save["SkinSlotData"]["currentSkin"] = worn;
}

// A full board where nothing merges, ranged levels 2 to 7 one each: binning the lowest melee items
// (never the ranged run) and buying ranged items merges the run up into a level-8 item. The player
// wears the skin beaten last, as one who watches advertisements does.
TEST(AutoplayBoard, BinsWhatBlocksTheFullBoardAndMergesTheLongestRunUp) {
  nlohmann::json save = ReturningPlayerSave();
  for (int i = 0; i < 6; ++i) Put(save, static_cast<size_t>(i), SkillType::Melee, i);
  for (int i = 0; i < 6; ++i) Put(save, static_cast<size_t>(6 + i), SkillType::Ranged, i + 1);
  save["PlayerInfoData"]["Coin"] = 5000;
  save["PlayerInfoData"]["Level"] = 3;
  Wear(save, 2);
  PreparedGame g(2, save);
  g.game.engine().log.SetCapture(true);
  ASSERT_TRUE(g.PlayToTheFight());
  int topRanged = -1;
  for (const Slot* slot : GameManager::instance->skillSlotManager->slots) {
    if (slot->GetState() != SlotState::Full || !slot->itemSkill) continue;
    const SkillInfo& info = *slot->itemSkill->skillInfo;
    if (info.Type == SkillType::Ranged) topRanged = std::max(topRanged, info.SkillId);
  }
  EXPECT_EQ(topRanged, 7);
  // The two lowest melee items, in slots 0 and 1, went; nothing else did.
  std::vector<std::string> bins;
  for (const auto& line : g.game.engine().log.captured())
    if (line.text.starts_with("autoplay: bin")) bins.push_back(line.text);
  EXPECT_EQ(bins, (std::vector<std::string>{"autoplay: bin slot0", "autoplay: bin the item",
                                            "autoplay: bin slot1", "autoplay: bin the item"}));
}

// The tutorial's skin (80 health) against the 1820 of level 21: outclassed, the player grows its
// strongest kind (ranged) and keeps melee items as fillers for the opponent's random picks. It bins
// the strongest filler first to make room, merges no filler, and in the fight taps only its
// strongest item.
TEST(AutoplayBoard, OutclassedItGrowsOneKindAmongFillersAndTapsOnlyItsStrongest) {
  nlohmann::json save = ReturningPlayerSave();
  Put(save, 0, SkillType::Ranged, 5);
  Put(save, 1, SkillType::Melee, 4);
  Put(save, 2, SkillType::Melee, 3);
  Put(save, 3, SkillType::Melee, 3);
  for (size_t i = 4; i < 12; ++i) Put(save, i, SkillType::Melee, 0);
  save["PlayerInfoData"]["Coin"] = 200;  // three ranged items at 50, 60 and 70
  save["PlayerInfoData"]["Level"] = 20;
  Wear(save, 1);
  PreparedGame g(4, save);
  ASSERT_TRUE(g.PlayToTheFight());
  EXPECT_EQ(g.Logged("autoplay: bin slot"),
            (std::vector<std::string>{"autoplay: bin slot1", "autoplay: bin slot2"}));
  std::vector<std::string> board = PreparedGame::Board();
  std::sort(board.begin(), board.end());
  EXPECT_EQ(board, (std::vector<std::string>{"M0", "M0", "M0", "M0", "M0", "M0", "M0", "M0", "M3", "R0", "R1",
                                             "R5"}));
  ASSERT_TRUE(g.PlayTheFight());
  const std::vector<std::string> taps = g.Logged("autoplay: ranged skill");
  EXPECT_FALSE(taps.empty());
  EXPECT_TRUE(g.Logged("autoplay: melee skill").empty());
}

// A refill shorter than the item's attack (melee level 8: 1.3 s against 1.52 s) is over by the time
// the player looks again: that is no swallowed tap, so it keeps tapping its best item.
TEST(AutoplayBoard, AnItemReadyAgainWhenItsAttackEndsIsTappedAgain) {
  nlohmann::json save = ReturningPlayerSave();
  Put(save, 0, SkillType::Ranged, 2);
  Put(save, 1, SkillType::Melee, 8);
  save["PlayerInfoData"]["Coin"] = 0;
  save["PlayerInfoData"]["Level"] = 30;
  Wear(save, 29);
  PreparedGame g(5, save);
  ASSERT_TRUE(g.PlayToTheFight());
  constexpr float kLevel8Attack = 1.52f;  // melee_8 in the fighter data
  ASSERT_LT(GameManager::instance->skillManager->skillMeleeLists[8]->countDown, kLevel8Attack);
  ASSERT_TRUE(g.PlayTheFight());
  EXPECT_GE(g.Logged("autoplay: melee skill").size(), 3u);
  EXPECT_TRUE(g.Logged("autoplay: ranged skill").empty());
}

// Beaten skins, three of them owned (one far down the collection): before fighting it opens the
// collection, scrolls, and wears the strongest skin it owns.
TEST(AutoplayBoard, WearsTheStrongestOwnedSkinBeforeTheFight) {
  nlohmann::json save = ReturningPlayerSave();
  nlohmann::json& skins = save["SkinSlotData"]["skinDatas"];
  for (size_t i = 0; i < 30; ++i)
    skins[i] = {{"isUnlock", i == 0 || i == 4 || i == 26}, {"isVictoryed", true}};
  save["SkinSlotData"]["currentSkin"] = 0;
  save["PlayerInfoData"]["Level"] = 30;
  PreparedGame g(3, save);
  ASSERT_TRUE(g.PlayToTheFight());
  const SkinSlotData& saved = DatabaseControler::instance->Database.SkinSlotData;
  const SkinManager& collection = *GameManager::instance->Panels().skinManager;
  int strongest = 0;
  for (int id = 0; id < 30; ++id)
    if (saved.GetStateSkin(id) && collection.GetSkinInfo(id).heath > collection.GetSkinInfo(strongest).heath)
      strongest = id;
  EXPECT_GE(strongest, 26) << "skin 26 or one unlocked on the way";
  EXPECT_EQ(saved.currentSkin, strongest);
  EXPECT_EQ(GameManager::instance->mainPlayer->GetHeath(), collection.GetSkinInfo(strongest).heath);
}

}  // namespace
}  // namespace md::testing
