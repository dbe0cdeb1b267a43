#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "battle/result_panel.h"
#include "board/skill_slot_manager.h"
#include "board/slot.h"
#include "combat/character.h"
#include "data/database_json.h"
#include "harness/game_harness.h"
#include "hub/hub_services.h"
#include "services/nofity_panel.h"
#include "services/reward_id.h"
#include "skins/unlock_skin_panel.h"

namespace md::testing {
namespace {

Database& Save() {
  return DatabaseControler::instance->Database;
}
GameManager& Game() {
  return *GameManager::instance;
}
GamePlay_PanelContainer& Panels() {
  return *Game().gamePlayUIManager->gamePlay_PanelContainer;
}
engine::GameObject& SlotObject(int i) {
  return Game().skillSlotManager->slots[static_cast<size_t>(i)]->gameObject();
}
void PayReward(uint8_t id) {
  DatabaseControler::instance->adsManager->OnReward(id);
}

// Sees every save write of the game, and fails them when told to (a disk that refuses, or a kill
// before the write lands: either way the file keeps what it held).
class WriteSpy {
 public:
  WriteSpy() {
    DatabaseControler::instance->jsonConverter->SetWriter(
        [this](const std::string& path, std::string_view text, std::string* error) {
          written.emplace_back(text);
          if (failing) {
            *error = "the disk refused";
            return false;
          }
          return engine::Storage::WriteAtomic(path, text, error);
        });
  }
  std::vector<std::string> written;
  bool failing = false;
};

class ActionWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.EnterBattle();
    // Past the skins a new player owns, so that the skin offered after a win is a new one.
    Save().PlayerInfoData.OverrideValueDatabase(TypeDatabase::Level, kLevel);
    game.StepSeconds(1.1);  // the buttons wake after a second
  }
  static constexpr int kLevel = 3;
  void DragSlot(int from, engine::GameObject& to) {
    game.Drag(game.ScreenPointOf(SlotObject(from)), game.ScreenPointOf(to));
  }
  std::string OnDisk() {
    game.SettleSave();
    return engine::Storage::ReadAll(game.SavePath()).text.value_or("");
  }

  GameHarness game{6};
};

// Each player action changes the save in several steps (coins, price, item; level and beaten skin;
// a skin and the lesson's step...). The file takes them in one write of the whole result, so a kill
// at any moment leaves either what the player saw before the action or what they saw after it.
TEST_F(ActionWriteTest, EveryPlayerActionIsOneWriteOfItsWholeResult) {
  WriteSpy spy;
  engine::Engine& engine = game.engine();
  // clang-format off
  const struct Case {
    const char* name;
    std::function<void()> act;
    bool changes;  // whether the save differs afterwards (an unchanged save is not written again)
  } cases[] = {
      {"purchase", [&] { game.Tap(*engine.Find("spawnMeleeBtn")); }, true},
      {"second purchase", [&] { game.Tap(*engine.Find("spawnMeleeBtn")); }, true},
      {"merge", [&] { DragSlot(1, SlotObject(0)); }, true},
      {"ranged purchase", [&] { game.StepSeconds(0.4); game.Tap(*engine.Find("spawnRangedBtn")); }, true},
      {"move", [&] { DragSlot(1, SlotObject(5)); }, true},
      {"removal", [&] { DragSlot(5, *engine.Find("bin")); game.Tap(*engine.Find("warningPopup/confirm")); }, true},
      {"rewarded item", [&] { PayReward(RewardId::BoardItem); }, true},
      {"fight start", [&] { game.Tap(*engine.Find("buttonFight")); game.StepUntil([] { return Game().IsFighting(); }, 120); }, false},
      {"fight won", [&] { Game().mainOpponent->SetHeath(-1000); game.StepFrames(1); }, true},
      {"result opens with its payout", [&] { game.StepUntil([] { return Panels().resultPanel->gameObject().activeSelf(); }, 600); }, true},
      {"multiplied payout", [&] { Panels().resultPanel->OnEventReward(3); PayReward(RewardId::ResultMultiplier); }, true},
      {"skin offer opens", [&] { game.StepSeconds(0.4); game.Tap(Panels().resultPanel->resuftRewardPanel->claimBtn->gameObject()); }, false},
      {"skin unlocked", [&] { PayReward(RewardId::LevelRewardSkin); game.StepSeconds(1.1); }, true},
      {"skin worn", [&] { game.Tap(Panels().unlockSkinPanel->equipSkinOnUnlock->unlockButton->gameObject()); }, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = DatabaseJson::ToCompactJson(Save());
    spy.written.clear();
    c.act();
    game.SettleSave();  // the writes it led to, as the game hears of them in 0.2 s at the latest
    const std::string after = DatabaseJson::ToCompactJson(Save());
    ASSERT_EQ(after != before, c.changes) << "the action did not play out as the player would see it";
    ASSERT_EQ(spy.written.size(), c.changes ? 1u : 0u);
    if (c.changes) {
      EXPECT_EQ(spy.written.front(), after) << "the one write holds the whole action";
    }
    EXPECT_EQ(OnDisk(), after);
  }
  EXPECT_EQ(Save().SkinSlotData.GetCurrentSkin(), kLevel) << "the beaten opponent's skin, now worn";
}

// A write that fails leaves the file as the player last saw it saved, tells the player once, and the
// next write that works carries everything since.
TEST_F(ActionWriteTest, AFailedWriteKeepsTheFileWholeTellsThePlayerOnceAndIsCaughtUp) {
  WriteSpy spy;
  NofityPanel& notice = *Panels().nofityPanel;
  const std::string saved = OnDisk();
  spy.failing = true;
  game.Tap(*game.engine().Find("spawnMeleeBtn"));
  EXPECT_EQ(OnDisk(), saved);  // and the game has heard of the failure
  ASSERT_TRUE(notice.gameObject().activeSelf()) << "the player is told";
  EXPECT_NE(notice.mess->text.find("the disk refused"), std::string::npos) << notice.mess->text;
  game.Tap(notice.confirm->gameObject());
  EXPECT_FALSE(notice.gameObject().activeSelf());
  game.StepSeconds(0.4);
  game.Tap(*game.engine().Find("spawnRangedBtn"));
  EXPECT_EQ(OnDisk(), saved);
  EXPECT_FALSE(notice.gameObject().activeSelf()) << "once a run, not once a write";
  spy.failing = false;
  game.StepSeconds(0.4);
  game.Tap(*game.engine().Find("spawnMeleeBtn"));
  EXPECT_EQ(OnDisk(), DatabaseJson::ToCompactJson(Save()));
  EXPECT_EQ(Save().SkillSlotData.slotDatas[1].state, true)
      << "the purchases the failed writes lost are there";
}

// Where start-up found that the folder takes no save, a player is told before playing, and the run
// writes nothing (rather than failing at every change).
TEST(SaveUnavailable, ThePlayerIsToldBeforePlayAndNothingIsTried) {
  GameHarness game(4);
  ASSERT_TRUE(engine::Storage::Delete(game.SavePath()));
  game.Boot();
  DatabaseControler::instance->SaveUnavailable("cannot write in /somewhere: Read-only file system");
  WriteSpy spy;
  NofityPanel& notice = *game.engine().Find("lobby_UIManager/nofityPanel")->GetComponent<NofityPanel>();
  ASSERT_TRUE(notice.gameObject().activeSelf());
  EXPECT_NE(notice.mess->text.find("Read-only file system"), std::string::npos) << notice.mess->text;
  game.StepSeconds(3);
  game.Tap(notice.confirm->gameObject());
  game.StepSeconds(0.4);
  game.Tap(*game.engine().Find("playGameButton"));
  game.StepSeconds(2.5);
  ASSERT_NE(GameManager::instance, nullptr);
  game.Tap(*game.engine().Find("spawnMeleeBtn"));
  EXPECT_EQ(Save().SkillSlotData.slotDatas[0].state, true) << "the game plays on";
  EXPECT_TRUE(spy.written.empty());
  EXPECT_FALSE(engine::Storage::Exists(game.SavePath()));
  EXPECT_FALSE(Panels().nofityPanel->gameObject().activeSelf()) << "told once";
}

}  // namespace
}  // namespace md::testing
