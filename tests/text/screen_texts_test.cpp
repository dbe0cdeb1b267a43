// Every screen of the game in both languages: each visible label shows its table's text (Chinese
// exactly as the table holds it, English without a Chinese character) and fits its box.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "battle/result_panel.h"
#include "board/skill_slot_manager.h"
#include "harness/game_harness.h"
#include "harness/game_run.h"
#include "hub/database_controler.h"
#include "platform/backend/sdl/ttf_measure.h"
#include "platform/render/scene_renderer.h"
#include "platform/services/local_services.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "services/ads_manager.h"
#include "services/nofity_panel.h"
#include "services/reward_id.h"
#include "skins/skin_item.h"
#include "skins/skin_manager.h"
#include "skins/unlock_skin_panel.h"
#include "text/game_texts.h"
#include "text/localized_text.h"
#include "tutorial/tutorial_manager.h"

namespace md::testing {
namespace {

GamePlay_PanelContainer& Panels() {
  return GameManager::instance->Panels();
}

// Throws rather than asserts, because a failed assertion would only leave this helper and the test
// would go on to measure the wrong screen. The half second lets what the tap opened settle.
void TapNamed(GameHarness& game, const char* name) {
  engine::GameObject* object = game.engine().Find(name);
  if (!object) throw std::runtime_error(std::string("no ") + name);
  game.Tap(*object);
  game.StepSeconds(0.5);
}

// How a screen is reached; `tutorialStep` >= 0: a new player's battle at that step.
struct Screen {
  const char* name;
  std::function<void(GameHarness&)> open;
  int tutorialStep = -1;
};

// Built once, on the first call, and not changed after, so a Case can name its screen by index.
const std::vector<Screen>& Screens() {
  static const std::vector<Screen> screens = [] {
    // The comma operator runs the steps of a one-line entry in order. Loading and lobby are the
    // same boot looked at after 0.5 s and 2.2 s.
    std::vector<Screen> list = {
        {"loading", [](GameHarness& g) { g.Boot(), g.StepSeconds(0.5); }},
        {"lobby", [](GameHarness& g) { g.Boot(), g.StepSeconds(2.2); }},
        {"board", [](GameHarness& g) { g.EnterBattle(), g.StepSeconds(1.5); }},
        {"settings", [](GameHarness& g) { g.EnterBattle(), TapNamed(g, "buttonMenu"); }},
        {"language",
         [](GameHarness& g) { g.EnterBattle(), TapNamed(g, "buttonMenu"), TapNamed(g, "languageBtn"); }},
        {"noPrivacy",
         [](GameHarness& g) { g.EnterBattle(), TapNamed(g, "buttonMenu"), TapNamed(g, "gdprBtn"); }},
        {"adsNotReady",
         [](GameHarness& g) {
           // The notice is opened directly, so no failing advertisement has to be arranged;
           // several entries below reach their panel the same way.
           g.EnterBattle();
           Panels().nofityPanel->ShowDialog(TextId::NoticeAdsNotReady);
           g.StepSeconds(0.5);
         }},
        {"saveUnavailable",
         [](GameHarness& g) {
           g.EnterBattle();
           DatabaseControler::instance->SaveUnavailable(
               "cannot write /nowhere/database.txt: Permission denied");
           g.StepSeconds(0.5);
         }},
        {"remove",
         [](GameHarness& g) {
           g.EnterBattle();
           Panels().warningPopup->ShowDialog(TextId::BoardRemoveAsk, 0);
           g.StepSeconds(0.5);
         }},
        {"fight", [](GameHarness& g) { g.EnterBattle(), TapNamed(g, "buttonFight"), g.StepSeconds(0.3); }},
        {"victory",
         [](GameHarness& g) {
           g.EnterBattle();
           Panels().resultPanel->Init(1234, true);
           g.StepSeconds(2.5);
         }},
        {"defeat",
         [](GameHarness& g) {
           g.EnterBattle();
           Panels().resultPanel->Init(250, false);
           g.StepSeconds(2.5);
         }},
        {"rewardDialog",
         [](GameHarness& g) {
           g.EnterBattle();
           Panels().resultPanel->Init(500, true);
           g.StepSeconds(2.5);
           Panels().resultPanel->resuftRewardPanel->OnInit(12500);
           g.StepSeconds(1);
         }},
        {"levelReward",
         [](GameHarness& g) {
           g.EnterBattle();
           Panels().unlockSkinPanel->Init(Panels().skinManager->GetSkinInfo(3));
           g.StepSeconds(3);
         }},
        {"equipOffer",
         [](GameHarness& g) {
           g.EnterBattle();
           Panels().unlockSkinPanel->Init(Panels().skinManager->GetSkinInfo(3));
           g.StepSeconds(1);
           Panels().unlockSkinPanel->equipSkinOnUnlock->Init(Panels().skinManager->GetSkinInfo(3));
           g.StepSeconds(1);
         }},
        {"collection", [](GameHarness& g) { g.EnterBattle(), TapNamed(g, "skinButton"); }},
        {"unlockPopup",
         [](GameHarness& g) {
           // The popup belongs to the skin manager, so the collection is opened first.
           g.EnterBattle(), TapNamed(g, "skinButton");
           Panels().skinManager->unlockSkinPopup->Init(Panels().skinManager->GetSkinInfo(5));
           g.StepSeconds(0.5);
         }},
        {"equipPopup",
         [](GameHarness& g) {
           g.EnterBattle(), TapNamed(g, "skinButton");
           Panels().skinManager->equipSkinPopup->Init(Panels().skinManager->GetSkinInfo(1));
           g.StepSeconds(0.5);
         }},
        {"lockedPopup",
         [](GameHarness& g) {
           g.EnterBattle(), TapNamed(g, "skinButton");
           Panels().skinManager->wanningUnlock->Init();
           g.StepSeconds(0.5);
         }},
        {"skipTutorial",
         [](GameHarness& g) {
           g.EnterBattle();
           Panels().tutorialManager->warningPopup->ShowDialog();
           g.StepSeconds(0.5);
         }},
        {"adOverlay",
         [](GameHarness& g) {
           g.EnterBattle();
           DatabaseControler::instance->adsManager->ShowRewardedAd(RewardId::ResultMultiplier);
           g.StepSeconds(0.5);
         }},
    };
    // These twenty entries share a name and an opener and differ by step. The tutorial shows a
    // second into the battle, so 1.2 s are enough to see it.
    for (int step = 0; step <= 19; ++step)
      list.push_back({"tutorial", [](GameHarness& g) { g.EnterBattle(), g.StepSeconds(1.2); }, step});
    return list;
  }();
  return screens;
}

struct Case {
  Language language;
  size_t screen;
};

// GoogleTest prints a failing case with this; the step is added because the tutorial entries have
// the same name.
std::ostream& operator<<(std::ostream& out, const Case& c) {
  const Screen& screen = Screens()[c.screen];
  out << LanguageCode(c.language) << " " << screen.name;
  if (screen.tutorialStep >= 0) out << " " << screen.tutorialStep;
  return out;
}

// Every screen in each language: 41 screens make 82 cases.
std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (Language language : {Language::Chinese, Language::English})
    for (size_t i = 0; i < Screens().size(); ++i) cases.push_back({language, i});
  return cases;
}

// Looks at bytes without decoding them: continuation bytes end at 0xBF and cannot be taken for a
// lead byte of 0xE3 or more.
bool HasChinese(const std::string& text) {
  // U+2E80 and up start with 0xE2 0xBA or a higher lead byte; everything the tables hold there is CJK.
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Lead bytes of U+3000 to U+9FFF, with the CJK punctuation and common characters: 战 is E6 88
    // 98 and matches, while an ellipsis, E2 80 A6, does not.
    if (byte >= 0xE3 && byte <= 0xE9) return true;
    // Fullwidth forms start at EF BC: the comma ， is EF BC 8C. The length check keeps the
    // look-ahead inside the text.
    if (byte == 0xEF && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0xBC) return true;
  }
  return false;
}

// Every byte from 0x80 counts as a letter, so Chinese does too; a text of digits and signs such as
// 1,234 has none and needs no table.
bool HasLetter(const std::string& text) {
  for (char c : text)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80)
      return true;
  return false;
}

// Climbs to the topmost parent, as the overlay is known by its root's name. Its texts are exempt
// from the tables.
bool UnderAdOverlay(const engine::GameObject& object) {
  const engine::GameObject* root = &object;
  while (root->transform.parent()) root = &root->transform.parent()->gameObject();
  return root->name == engine::kAdOverlayName;
}

class ScreenTexts : public ::testing::TestWithParam<Case> {};

TEST_P(ScreenTexts, EveryVisibleLabelShowsItsTableAndFitsItsBox) {
  const Case& c = GetParam();
  const Screen& screen = Screens()[c.screen];
  GameHarness game(3, {}, HeadlessServices(engine::AdBehaviour::Always));
  // The save must be in place before the screen opens, because the battle resumes the tutorial at
  // the saved step.
  if (screen.tutorialStep >= 0) {
    nlohmann::json save = DefaultSaveJson();
    save["TutorialData"]["step"] = screen.tutorialStep;
    ASSERT_TRUE(WriteSave(game.dataFolder(), save));
  }
  game.SetLanguage({c.language, std::nullopt});
  screen.open(game);
  const GameTexts* texts = Texts();
  ASSERT_NE(texts, nullptr);
  ASSERT_TRUE(texts->errors().empty()) << texts->errors().front();
  ASSERT_EQ(texts->language(), c.language);
  const TextTable& table = texts->table();

  // Static, so the font is loaded once for all cases run in this process.
  static engine::TtfMeasure measure;
  ASSERT_TRUE(measure.ready()) << "the game's font is missing";
  const engine::Vector2 viewport = game.backend().ScreenSize();
  std::vector<engine::UIDrawItem> items;
  // Works from what the interface would draw, so the labels checked are those the player gets to
  // see.
  game.engine().ui().CollectDrawList(items);
  int labels = 0;
  for (const engine::UIDrawItem& item : items) {
    const auto* label = dynamic_cast<const engine::Text*>(item.graphic);
    // Other graphics give a null cast; empty or fully transparent labels show nothing to check.
    if (!label || label->text.empty() || item.alpha <= 0 || label->color.a <= 0) continue;
    ++labels;
    const engine::GameObject& object = label->gameObject();
    const std::string where = object.Path() + " \"" + label->text + "\"";
    const auto* localized = object.GetComponent<LocalizedText>();
    // Formatting again with the label's own id and arguments finds a text left over from another
    // language.
    if (localized) {
      EXPECT_EQ(label->text, table.Format(localized->id, localized->args)) << where;
    } else {
      // A label without a table entry may show bare numbers or signs; words are allowed just under
      // the advertisement overlay.
      EXPECT_TRUE(UnderAdOverlay(object) || !HasLetter(label->text))
          << "a text outside the tables: " << where;
    }
    // Chinese is named in its own words in every language.
    const bool ownName = localized && localized->id == TextId::LanguageChinese;
    if (c.language == Language::English && !ownName) {
      EXPECT_FALSE(HasChinese(label->text)) << where;
    }

    engine::PixelRect rect;
    ASSERT_TRUE(engine::SceneRenderer::ElementRect(game.engine(), object, viewport, rect)) << where;
    // Pixels per interface unit. A box 60 units high drawn 90 pixels high gives 1.5, so a font
    // size of 40 becomes 60 pixels and a minimum scale of 0.5 stops it at 30.
    const float unit = rect.height / object.GetComponent<engine::RectTransform>()->size.y;
    const int size = static_cast<int>(std::lround(label->fontSize * unit));
    const int minSize = static_cast<int>(std::lround(label->fontSize * label->minFontScale * unit));
    // Fitting may shrink the text down to the minimum size and wrap it; fits is false when even
    // that is too big for the box.
    const engine::FittedText fitted =
        engine::FitText(label->text, {std::round(rect.width), std::round(rect.height)}, size, minSize,
                        label->outline, measure);
    EXPECT_TRUE(fitted.fits) << where << " needs " << fitted.size.x << " x " << fitted.size.y << " at "
                             << fitted.pixelSize << " px in " << rect.width << " x " << rect.height;
  }
  // Without this, a screen that drew no labels would pass with nothing checked.
  EXPECT_GT(labels, 0);
}

INSTANTIATE_TEST_SUITE_P(AllScreens, ScreenTexts, ::testing::ValuesIn(Cases()));

}  // namespace
}  // namespace md::testing
