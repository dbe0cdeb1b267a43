/*
 * Checks switching the language in the settings and choosing it at start-up. The first test taps
 * through the real panel and follows one choice into the labels, the option marks and the save
 * file, counting writes on the way. The second boots a game for each combination of save, system
 * language and command-line choice, and compares the language shown with the value kept. That
 * value is 0 for Chinese and 1 for English.
 */
#include "settings/language_panel.h"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "harness/game_harness.h"
#include "harness/game_run.h"
#include "hub/hub_services.h"
#include "platform/core/input.h"
#include "settings/setting_panel.h"
#include "text/game_texts.h"
#include "text/localized_text.h"

namespace md::testing {
namespace {

// A missing object or label gives a text that contains the path, so a failed comparison names what
// was not found instead of crashing on a null pointer.
std::string LabelOf(GameHarness& game, const char* path) {
  engine::GameObject* object = game.engine().Find(path);
  const auto* label = object ? object->GetComponent<engine::Text>() : nullptr;
  return label ? label->text : "(none: " + std::string(path) + ")";
}

// Reads the value from disk, not from memory. A save that can't be parsed gives -1, which matches
// neither language.
int SavedLanguage(const GameHarness& game) {
  const nlohmann::json save = ReadSave(game.dataFolder());
  return save.is_discarded() ? -1 : save["SettingData"]["languageValue"].get<int>();
}

// The settings' language button opens the panel; a tap on English changes every label at once,
// shown or hidden, and writes the choice once; the panel closes with Esc.
TEST(LanguagePanel, ATapSwitchesEveryTextAtOnceAndSavesItOnce) {
  GameHarness game(1);
  game.EnterBattle();
  game.Tap(*game.engine().Find("buttonMenu"));
  game.Tap(*game.engine().Find("languageBtn"));
  LanguagePanel* panel = GameManager::instance->gamePlayUIManager->settingPanel->languagePanel;
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->gameObject().ActiveInHierarchy());
  EXPECT_TRUE(game.engine().Find("zhOption/mark")->activeSelf());
  EXPECT_FALSE(game.engine().Find("enOption/mark")->activeSelf());
  EXPECT_EQ(LabelOf(game, "levelText"), "关卡 1");

  int writes = 0;
  // The writer is replaced after the battle has been entered, so saves made on the way there are
  // not counted. It still passes the text on to the real write, because SavedLanguage reads the
  // file afterwards.
  DatabaseControler::instance->jsonConverter->SetWriter(
      [&writes](const std::string& path, std::string_view text, std::string* error) {
        ++writes;
        return engine::Storage::WriteAtomic(path, text, error);
      });
  game.Tap(*game.engine().Find("enOption"));
  // A save may still be pending after the tap; settling it first makes both the count and the file
  // final.
  game.SettleSave();
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(SavedLanguage(game), 1);
  EXPECT_EQ(Texts()->language(), Language::English);
  EXPECT_TRUE(game.engine().Find("enOption/mark")->activeSelf());
  EXPECT_FALSE(game.engine().Find("zhOption/mark")->activeSelf());
  const std::pair<const char*, const char*> shown[] = {
      {"levelText", "Level 1"},
      {"languagePanel/box/title", "Language"},
      {"settingPanel/box/title", "Settings"},
      {"buttonFight/label", "Fight!"},
      {"resultPanel/skipBtn/label", "No thanks"},  // hidden, and changed too
      {"zhOption/label", "中文"},
  };
  for (const auto& [path, text] : shown) EXPECT_EQ(LabelOf(game, path), text) << path;

  game.Tap(*game.engine().Find("enOption"));  // the language shown already: nothing to write
  game.SettleSave();
  EXPECT_EQ(writes, 1);
  // Escape must close the topmost panel alone: the language panel goes and the settings beneath it
  // stay open.
  game.backend().InjectKey({engine::KeyEvent::Kind::Press, engine::Key::Escape});
  game.StepFrames(2);
  EXPECT_FALSE(panel->gameObject().ActiveInHierarchy());
  EXPECT_TRUE(GameManager::instance->gamePlayUIManager->settingPanel->gameObject().ActiveInHierarchy());
}

// Where the language comes from: a new save takes the system's (written with its first change), a
// saved choice stays, --lang holds for the run without touching the save.
TEST(LanguagePanel, ANewSaveTakesTheSystemLanguageAndASavedOneStays) {
  const struct {
    const char* what;
    bool newSave;
    int saved;  // the save's languageValue when there is one
    // The first value is the --lang choice and the second is the system's language; either may be
    // absent.
    LanguageLaunch launch;
    Language shown;
    int kept;  // languageValue in memory after start-up
  } cases[] = {
      {"new, English system", true, 0, {std::nullopt, Language::English}, Language::English, 1},
      {"new, Chinese system", true, 0, {std::nullopt, Language::Chinese}, Language::Chinese, 0},
      {"new, C locale", true, 0, {std::nullopt, std::nullopt}, Language::Chinese, 0},
      {"saved Chinese, English system", false, 0, {std::nullopt, Language::English}, Language::Chinese, 0},
      {"saved English", false, 1, {std::nullopt, std::nullopt}, Language::English, 1},
      {"--lang en over a Chinese save", false, 0, {Language::English, std::nullopt}, Language::English, 0},
      {"--lang zh over an English save",
       false,
       1,
       {Language::Chinese, Language::English},
       Language::Chinese,
       1},
  };
  for (const auto& c : cases) {
    // Declared before the harness and so destroyed after it, which keeps the folder in place for
    // as long as the game may use it.
    TempFolder folder;
    if (!c.newSave) {
      nlohmann::json save = ReturningPlayerSave();
      save["SettingData"]["languageValue"] = c.saved;
      ASSERT_TRUE(WriteSave(folder.path(), save));
    }
    GameHarness game(1, folder.path());
    // Must come before Boot, where the language is settled and the first labels are made.
    game.SetLanguage(c.launch);
    game.Boot();
    game.StepSeconds(2.2);
    EXPECT_EQ(Texts()->language(), c.shown) << c.what;
    EXPECT_EQ(DatabaseControler::instance->Database.SettingData.GetValue_Language(), c.kept) << c.what;
    EXPECT_EQ(LabelOf(game, "playGameButton/label"), c.shown == Language::English ? "Play" : "开始战斗")
        << c.what;
    if (c.newSave) {
      // Taking the system's language does not count as a change worth saving, so no file may exist
      // yet.
      EXPECT_FALSE(engine::Storage::Exists(game.SavePath())) << c.what << ": written before a change";
    } else {
      EXPECT_EQ(SavedLanguage(game), c.saved) << c.what;
    }
  }
}

}  // namespace
}  // namespace md::testing
