/*
 * Runs the whole game through the harness from boot to the lobby and into the battle, and checks
 * what a player would meet on the way. The cases differ in the save folder and the seed they start
 * from, then step frames until the loading bar is full. Order within a frame is observed through
 * the render callback, and order of the start-up steps through positions in the log. The hub is
 * reached through its static instance, so a game must be booted before the helpers here are used.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "data/database_json.h"
#include "harness/game_harness.h"
#include "hub/hub_services.h"
#include "lobby/loading_panel.h"
#include "lobby/lobby_ui.h"

namespace md::testing {
namespace {

// Follows the hub's pointers afresh at each call and checks none of them, so it may be used only
// while the lobby is loaded.
LoadingPanel* Loading() {
  return DatabaseControler::instance->lobby_UIManager->lobby_PanelContainer->loadingPanel;
}
engine::GameObject* PlayButton(GameHarness& game) {
  return game.engine().Find("playGameButton");
}
// A missing button counts as not shown, which lets this be called in any scene.
bool PlayShown(GameHarness& game) {
  engine::GameObject* button = PlayButton(game);
  return button && button->activeSelf();
}

// A save as the game would write it, with a few values changed from the default.
std::string SampleSave() {
  // This is a copy, so the running game keeps its own data. The coins are changed in the JSON
  // instead, after the conversion.
  Database db = DatabaseControler::instance->Database;
  db.SkillSlotData.AddSkill(3, 1, 4);
  db.TutorialData.step = 9;
  auto json = nlohmann::ordered_json::parse(DatabaseJson::ToCompactJson(db));
  json["PlayerInfoData"]["Coin"] = 4321;
  return json.dump();
}

// With no file to read, the play button must be visible already when the frame that fills the bar
// is rendered. The flag starts false, so only a render with a full bar and a visible button can
// set it.
TEST(Startup, WithoutASaveFileInitDataGameRunsInTheFrameTheBarCompletes) {
  TempFolder folder;  // empty: no save file
  GameHarness game(5, folder.path());
  game.Boot();
  bool shownAtRender = false;
  game.backend().onRender = [&] {
    // The instance is tested first because a frame may be rendered before the hub exists.
    if (DatabaseControler::instance && Loading()->fillBar->value() >= 100) shownAtRender = PlayShown(game);
  };
  ASSERT_TRUE(game.StepUntil([&] { return Loading()->fillBar->value() >= 100; }));
  EXPECT_TRUE(shownAtRender);
  const int path = game.LogIndex("database.txt");
  ASSERT_GE(path, 0);
  // The search starts at the path's line, so this checks the order of the two steps and not just
  // their presence.
  EXPECT_GT(game.LogIndex("InitDataGame", path), path);
  EXPECT_EQ(game.LogIndex("CheckDatabase"), -1);
  EXPECT_FALSE(std::filesystem::exists(game.SavePath())) << "nothing is written before a saving change";
  game.StepFrames(1);
  EXPECT_EQ(Loading()->loadingText->text, "100%");
}

TEST(Startup, WithASaveFileInitDataGameRunsAtTheEndOfThatFrame) {
  TempFolder folder;
  {
    // The writer's scope ends before the second game boots: both use the same static hub instance,
    // and SampleSave needs the writer's.
    GameHarness writer(1, folder.path());
    writer.Boot();
    engine::Storage::WriteAtomic(writer.SavePath(), SampleSave());
  }
  GameHarness game(5, folder.path());
  game.Boot();
  // It starts true so that the false expected below proves the callback ran with a full bar and
  // found the button hidden.
  bool shownAtRender = true;
  game.backend().onRender = [&] {
    if (DatabaseControler::instance && Loading()->fillBar->value() >= 100) shownAtRender = PlayShown(game);
  };
  ASSERT_TRUE(game.StepUntil([&] { return Loading()->fillBar->value() >= 100; }));
  EXPECT_FALSE(shownAtRender);
  EXPECT_TRUE(PlayShown(game)) << "the end of the same frame";
  const int path = game.LogIndex("database.txt");
  const int success = game.LogIndex("Read database success", path);
  const int check = game.LogIndex("CheckDatabase", success);
  EXPECT_GE(path, 0);
  EXPECT_GT(success, path);
  EXPECT_GT(check, success);
  EXPECT_GT(game.LogIndex("InitDataGame", check), check);
  const Database& db = DatabaseControler::instance->Database;
  // One value from each changed part of the sample save shows that the file, not the default, was
  // loaded.
  EXPECT_EQ(db.PlayerInfoData.GetValueDatabase(TypeDatabase::Coin), 4321);
  EXPECT_TRUE(db.SkillSlotData.slotDatas[3].state);
  EXPECT_EQ(db.TutorialData.GetStep(), 9);
}

// The loading time is 1 or 2 whole seconds, each about as likely; the bar is full exactly then.
TEST(Startup, LoadingTakesOneOrTwoSecondsFromTheHubsFirstFrame) {
  std::multiset<long> frames;
  // The seeds are fixed, so the split between short and long loads is the same at each run; six of
  // 24 is a loose lower bound.
  for (uint64_t seed = 1; seed <= 24; ++seed) {
    GameHarness game(seed);
    game.Boot();
    game.StepFrames(1);  // the hub's first frame starts the bar
    long taken = 0;
    ASSERT_TRUE(game.StepUntil([&] {
      ++taken;
      return Loading()->fillBar->value() >= 100;
    }));
    frames.insert(taken);
    EXPECT_FALSE(Loading()->loadingText->text.find('.') != std::string::npos);
  }
  // The two counts add up to the total only if no load took another number of frames: 60 is one
  // second, 120 is two.
  EXPECT_EQ(frames.count(60) + frames.count(120), frames.size());
  EXPECT_GE(frames.count(60), 6u);
  EXPECT_GE(frames.count(120), 6u);
}

TEST(Startup, PlayButtonLoadsTheBattleInTheSameFrameAndTheHubSurvives) {
  GameHarness game(2);
  game.Boot();
  DatabaseControler* hub = DatabaseControler::instance;
  // Longer than the longest load of two seconds, so the button is there whatever the seed chose.
  game.StepSeconds(2.5);
  ASSERT_TRUE(PlayShown(game));
  game.Tap(*PlayButton(game));
  EXPECT_EQ(game.engine().scenes.activeScene(), 1);
  EXPECT_EQ(DatabaseControler::instance, hub);
  EXPECT_NE(game.engine().Find("DatabaseControler/jsonConverter"), nullptr);
  EXPECT_EQ(game.engine().Find("lobbyCanvas"), nullptr);
  EXPECT_NE(game.engine().Find("GameManager"), nullptr);
  EXPECT_FALSE(hub->lobby_UIManager) << "the lobby's screens are gone with the lobby";
}

TEST(Startup, ASecondHubRemovesItselfAndLeavesTheFirstUntouched) {
  GameHarness game(3);
  game.Boot();
  game.StepSeconds(2.5);
  DatabaseControler* hub = DatabaseControler::instance;
  // This change exists only in memory, so it is lost if the second hub replaces the first or loads
  // its data over it.
  hub->Database.SkillSlotData.AddSkill(0, 0, 2);
  game.engine().scenes.LoadScene(0);
  game.StepFrames(2);
  EXPECT_EQ(DatabaseControler::instance, hub);
  EXPECT_TRUE(hub->Database.SkillSlotData.slotDatas[0].state);
  int hubs = 0;
  for (const auto& root : game.engine().roots())
    if (root->GetComponent<DatabaseControler>()) ++hubs;
  EXPECT_EQ(hubs, 1);
}

// 2.5 and 3.5 are exact in binary, so they are true ties: they go to 2 and 4, where rounding half
// up would give 3 and 4.
TEST(Startup, PercentLabelRoundsHalfToEven) {
  const std::pair<float, const char*> cases[] = {{0, "0%"},    {37.2f, "37%"},  {2.5f, "2%"},
                                                 {3.5f, "4%"}, {99.6f, "100%"}, {100, "100%"}};
  std::vector<std::string> errors;
  const TextTable texts = TextTable::Load(std::string(MD_SOURCE_CONTENT_DIR) + "/text/zh.json", errors);
  ASSERT_TRUE(errors.empty());
  for (const auto& [value, text] : cases) EXPECT_EQ(LoadingPanel::PercentText(value, texts), text) << value;
}

TEST(DefaultSave, MatchesTheBoardAndTheCatalogueAndSuitsTheTutorial) {
  GameHarness game(1);
  game.Boot();
  const Database& db = DatabaseControler::instance->Database;
  EXPECT_EQ(game.LogIndex("content"), -1) << "the default save loads without repairs";
  // The size is asserted before the loop because the board is expected to have a slot for each id
  // from 0 to 11.
  ASSERT_EQ(db.SkillSlotData.slotDatas.size(), 12u);
  for (size_t i = 0; i < db.SkillSlotData.slotDatas.size(); ++i) {
    EXPECT_EQ(db.SkillSlotData.slotDatas[i].SlotId, static_cast<int>(i));
    EXPECT_FALSE(db.SkillSlotData.slotDatas[i].state);
  }
  ASSERT_EQ(db.SkinSlotData.skinDatas.size(), 70u);
  const int current = db.SkinSlotData.GetCurrentSkin();
  EXPECT_TRUE(db.SkinSlotData.GetStateSkin(current)) << "the worn skin is owned";
  EXPECT_EQ(db.TutorialData.GetStep(), 0);
  // The tutorial's two fights are won (levels 0 and 1), and its free unlock after the second gives
  // skin 1; the collection step then needs an owned skin that is not worn.
  EXPECT_FALSE(db.SkinSlotData.GetStateSkin(1));
  // Were skin 1 worn or owned from the start, the free unlock would leave nothing new to put on.
  EXPECT_NE(current, 1);
  // The prices are read from the same save as the coins, so changing either one in the default
  // data is checked against the other.
  const int price = (db.PlayerInfoData.GetValueDatabase(TypeDatabase::MeleeCoin) +
                     db.PlayerInfoData.GetValueDatabase(TypeDatabase::RangedCoin));
  EXPECT_GE(db.PlayerInfoData.GetValueDatabase(TypeDatabase::Coin), price + 10)
      << "the tutorial buys two items before its first fight";
}

}  // namespace
}  // namespace md::testing
