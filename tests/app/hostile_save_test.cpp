#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "battle/result_panel.h"
#include "board/skill_slot_manager.h"
#include "combat/character.h"
#include "data/database_json.h"
#include "harness/game_harness.h"
#include "harness/game_run.h"
#include "hub/hub_services.h"
#include "services/nofity_panel.h"
#include "skins/unlock_skin_panel.h"

namespace md::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Every number of the default save set to `value`; flags and the name stay.
Json EveryNumber(Json save, std::int64_t value) {
  std::function<void(Json&)> visit = [&](Json& node) {
    if (node.is_number())
      node = value;
    else if (node.is_structured())
      for (Json& child : node) visit(child);
  };
  visit(save);
  return save;
}

GameManager& Game() {
  return *GameManager::instance;
}
Database& Save() {
  return DatabaseControler::instance->Database;
}

// Whatever stands where the save should be, the game starts, sells, fights and pays with numbers that
// stay in range; the sanitizers of the test build stop the test at the first overflow.
TEST(HostileSave, StartFightPurchaseAndPayoutStaySound) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  // clang-format off
  const struct Case {
    const char* name;
    std::function<void(const std::string& folder)> make;
    bool unsaveable = false;  // nothing the game may replace stands there: the player is told
  } cases[] = {
      {"every number INT32_MAX", [](const std::string& f) { WriteSave(f, EveryNumber(DefaultSaveJson(), kMax)); }},
      {"every number INT32_MIN", [](const std::string& f) { WriteSave(f, EveryNumber(DefaultSaveJson(), kMin)); }},
      {"every number past 32 bits", [](const std::string& f) { WriteSave(f, EveryNumber(DefaultSaveJson(), kMax * 4)); }},
      {"more than 1 MB", [](const std::string& f) { Json save = DefaultSaveJson(); save["padding"] = std::string(1 << 20, ' '); WriteSave(f, save); }},
      {"a folder", [](const std::string& f) { fs::create_directory(f + "/database.txt"); }, true},
      {"a FIFO", [](const std::string& f) { ASSERT_EQ(::mkfifo((f + "/database.txt").c_str(), 0644), 0); }, true},
      {"a link to /dev/zero", [](const std::string& f) { fs::create_symlink("/dev/zero", f + "/database.txt"); }, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    c.make(folder.path());
    GameHarness game(9, folder.path());
    game.EnterBattle();
    const PlayerInfoData& player = Save().PlayerInfoData;
    for (const TypeDatabase kind : {TypeDatabase::Coin, TypeDatabase::MeleeCoin, TypeDatabase::RangedCoin})
      EXPECT_GE(player.GetValueDatabase(kind), 0) << static_cast<int>(kind);
    EXPECT_GE(player.GetValueDatabase(TypeDatabase::Level), 0);
    EXPECT_LT(player.GetValueDatabase(TypeDatabase::Level), kMax);
    EXPECT_GE(Save().TutorialData.GetStep(), 0);
    EXPECT_LE(Save().TutorialData.GetStep(), kLastTutorialStep);

    Save().TutorialData.step = kLastTutorialStep;  // no guide in the way
    game.StepSeconds(1.1);
    // Where the save cannot be written the player is told so, once, and plays on.
    NofityPanel& notice = *Game().gamePlayUIManager->gamePlay_PanelContainer->nofityPanel;
    ASSERT_EQ(notice.gameObject().activeSelf(), c.unsaveable);
    if (c.unsaveable) {
      EXPECT_EQ(notice.mess->text.rfind("无法保存游戏进度", 0), 0u) << notice.mess->text;
      game.Tap(notice.confirm->gameObject());
      game.StepSeconds(0.4);  // past the double-tap guard of the closed notice
    }
    const int coins = player.GetValueDatabase(TypeDatabase::Coin);
    Game().skillSlotManager->CreateItemOnSlot(SkillType::Melee, 0);
    Game().skillSlotManager->CreateItemOnSlot(SkillType::Ranged, 0);
    // Coins short of the price offer a rewarded advertisement instead; it closes by itself.
    ASSERT_TRUE(game.StepUntil([&] { return !game.engine().ads().IsShowingFullscreenAd(); }));
    game.StepSeconds(0.5);
    EXPECT_LE(player.GetValueDatabase(TypeDatabase::Coin), coins);

    game.Tap(*game.engine().Find("buttonFight"));
    ASSERT_TRUE(game.StepUntil([] { return Game().IsFighting(); }, 120));
    Game().mainOpponent->SetHeath(-100000);
    ResultPanel& result = *Game().gamePlayUIManager->gamePlay_PanelContainer->resultPanel;
    ASSERT_TRUE(game.StepUntil([&] { return result.gameObject().activeSelf(); }, 600));
    game.StepSeconds(2.1);  // the skip button shows 2 s after the screen
    const int before = player.GetValueDatabase(TypeDatabase::Coin);
    game.Tap(result.skipBtn->gameObject());
    EXPECT_GE(player.GetValueDatabase(TypeDatabase::Coin), before) << "the payout never wraps";
    // A low level offers the beaten skin first.
    UnlockSkinPanel& offer = *Game().gamePlayUIManager->gamePlay_PanelContainer->unlockSkinPanel;
    game.StepSeconds(0.4);  // a player's next tap, not the rest of the skip's
    if (offer.gameObject().activeSelf()) game.Tap(offer.laterBtn->gameObject());
    const int loads = game.engine().scenes.loadCount();
    ASSERT_TRUE(game.StepUntil([&] { return game.engine().scenes.loadCount() > loads; }, 600));
    game.StepSeconds(1.1);
  }
}

}  // namespace
}  // namespace md::testing
