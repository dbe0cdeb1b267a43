#include <gtest/gtest.h>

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
};

void Put(nlohmann::json& save, size_t slot, SkillType type, int level) {
  save["SkillSlotData"]["slotDatas"][slot] = {
      {"SlotId", slot}, {"state", true}, {"skillType", static_cast<int>(type)}, {"levelSkill", level}};
}

// A full board where nothing merges, ranged levels 2 to 7 one each: binning the lowest melee items
// (never the ranged run) and buying ranged items merges the run up into a level-8 item.
TEST(AutoplayBoard, BinsWhatBlocksTheFullBoardAndMergesTheLongestRunUp) {
  nlohmann::json save = ReturningPlayerSave();
  for (int i = 0; i < 6; ++i) Put(save, static_cast<size_t>(i), SkillType::Melee, i);
  for (int i = 0; i < 6; ++i) Put(save, static_cast<size_t>(6 + i), SkillType::Ranged, i + 1);
  save["PlayerInfoData"]["Coin"] = 5000;
  save["PlayerInfoData"]["Level"] = 3;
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
