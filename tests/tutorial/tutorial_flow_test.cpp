#include "tutorial/tutorial_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/automation/autoplay.h"
#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "combat/character.h"
#include "combat/skill_info.h"
#include "harness/game_harness.h"
#include "harness/game_run.h"
#include "hub/database_controler.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"

namespace md::testing {
namespace {

namespace ts = tutorial_step;

// The save a player has when `step` begins on the usual course: two items bought for the first
// fight, a third for the merge (onto slot 2), both fights won, the second opponent's skin unlocked
// and then worn.
nlohmann::json SaveAt(int step) {
  nlohmann::json save = DefaultSaveJson();
  save["TutorialData"]["step"] = step;
  nlohmann::json& slots = save["SkillSlotData"]["slotDatas"];
  const auto put = [&](size_t slot, SkillType type, int level) {
    slots[slot]["state"] = true;
    slots[slot]["skillType"] = static_cast<int>(type);
    slots[slot]["levelSkill"] = level;
  };
  if (step > ts::kBuyMelee) put(0, SkillType::Melee, 0);
  if (step > ts::kBuyRanged) put(1, SkillType::Ranged, 0);
  if (step > ts::kBuySecondMelee) put(2, SkillType::Melee, 0);
  if (step > ts::kMerge) {
    slots[0]["state"] = false;
    put(2, SkillType::Melee, 1);
  }
  save["PlayerInfoData"]["Level"] = step > ts::kImmune ? 2 : step > ts::kFinishFight ? 1 : 0;
  if (step > ts::kFreeSkin)
    save["SkinSlotData"]["skinDatas"][1] = {{"isUnlock", true}, {"isVictoryed", true}};
  if (step > ts::kEquip) save["SkinSlotData"]["currentSkin"] = 1;
  return save;
}

bool Shown(const engine::GameObject* object) {
  return object && !object->IsDestroyed() && object->ActiveInHierarchy();
}

// A battle booted on a save at some step, 1.2 s in (the tutorial shows after 1 s), and a new player
// who follows it: the built-in player, in the main loop's order.
struct TutorialGame {
  GameHarness game;
  Autoplay player{game.engine(), game.backend()};

  explicit TutorialGame(int step, uint64_t seed = 5) : game(seed) {
    if (!WriteSave(game.dataFolder(), SaveAt(step))) throw std::runtime_error("cannot write the save");
    game.EnterBattle();
    game.StepSeconds(1.2);
  }

  TutorialManager* tutorial() const {
    GameManager* battle = GameManager::instance;
    return battle && battle->gamePlayUIManager && battle->gamePlayUIManager->gamePlay_PanelContainer
               ? battle->gamePlayUIManager->gamePlay_PanelContainer->tutorialManager
               : nullptr;
  }
  engine::GameObject* Find(const char* name) { return game.engine().Find(name); }
  static int Step() { return DatabaseControler::instance->Database.TutorialData.GetStep(); }
  int SavedStep() {
    game.SettleSave();
    const nlohmann::json save = ReadSave(game.dataFolder());
    return save.is_discarded() ? -1 : save["TutorialData"]["step"].get<int>();
  }
  // Frames of the following player until `done` holds after one; false if `seconds` pass first.
  bool Follow(const std::function<bool()>& done, double seconds) {
    for (long i = 0; i < static_cast<long>(seconds * 60); ++i) {
      player.BeforeFrame();
      game.engine().Frame(GameHarness::kStep);
      player.AfterFrame();
      if (done()) return true;
    }
    return false;
  }
};

struct Row {
  int step;
  const char* hand;  // the control the hand is on; null: no hand
  bool dim;
  int saved;      // the step saved once the row has shown
  double within;  // game seconds for a following player to get past it
};

void PrintTo(const Row& row, std::ostream* out) {
  *out << "step " << row.step;
}

class TutorialStep : public ::testing::TestWithParam<Row> {};

// What each step shows when a battle starts on it (a restart resumes there), and that following it
// leads on: there is always a control that moves the game past the step.
TEST_P(TutorialStep, ShowsItsRowAndLeadsOn) {
  const Row& row = GetParam();
  TutorialGame g(row.step);
  TutorialManager* tutorial = g.tutorial();
  ASSERT_NE(tutorial, nullptr);
  EXPECT_EQ(g.SavedStep(), row.saved);
  EXPECT_EQ(Shown(&tutorial->gameObject()), row.step != ts::kDone);
  if (row.step == ts::kDone) {
    EXPECT_EQ(tutorial->handTarget(), nullptr);
    EXPECT_TRUE(AnalyticsEvents(g.game.dataFolder(), "STEP_").empty());
    return;
  }
  EXPECT_EQ(Shown(tutorial->bg), row.dim);
  EXPECT_EQ(Shown(tutorial->handObject), row.hand != nullptr);
  if (row.hand) {
    engine::GameObject* control = g.Find(row.hand);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(tutorial->handTarget(), control) << "the hand is on " << row.hand;
    EXPECT_TRUE(Shown(control));
  } else {
    EXPECT_EQ(tutorial->handTarget(), nullptr);
  }
  if (row.step == ts::kMerge) {
    EXPECT_TRUE(Shown(tutorial->handObject_2));
    EXPECT_EQ(tutorial->dragFrom(), g.Find("slot0"));
    EXPECT_EQ(tutorial->dragTo(), g.Find("slot2"));
  } else {
    EXPECT_EQ(tutorial->dragFrom(), nullptr);
    EXPECT_FALSE(Shown(tutorial->handObject_2));
  }
  EXPECT_EQ(Shown(tutorial->bubble), row.step == ts::kHealthBar);
  // Skipping stays at hand through the timed steps and the second fight too, until the last message.
  EXPECT_EQ(Shown(&tutorial->skipTutorial->gameObject()), row.step < ts::kHealthBar);

  // The player's fighter takes no damage once the second fight is under way.
  int lowest = GameManager::instance->mainPlayer->GetHeath();
  const int full = lowest;
  const bool ledOn = g.Follow(
      [&] {
        if (GameManager::instance && GameManager::instance->mainPlayer)
          lowest = std::min(lowest, GameManager::instance->mainPlayer->GetHeath());
        return TutorialGame::Step() > row.saved;
      },
      row.within);
  EXPECT_TRUE(ledOn) << "still at step " << g.SavedStep() << " after " << row.within << " s";
  if (row.step == ts::kImmune) {
    EXPECT_EQ(lowest, full);
  }
  // Only a run that showed the first step reports steps.
  const std::vector<std::string> reported = AnalyticsEvents(g.game.dataFolder(), "STEP_");
  if (row.step == ts::kBuyMelee)
    EXPECT_EQ(reported, (std::vector<std::string>{"STEP_1_TT", "STEP_2_TT"}));
  else
    EXPECT_EQ(reported, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    TutorialFlow, TutorialStep,
    ::testing::Values(
        Row{ts::kBuyMelee, "spawnMeleeBtn", true, 0, 5}, Row{ts::kBuyRanged, "spawnRangedBtn", true, 1, 5},
        Row{ts::kFirstFight, "buttonFight", true, 2, 10},
        Row{ts::kFirstMelee, "buttonFight", true, 3, 20},  // items wake in a fight
        Row{ts::kWaitAttack, nullptr, false, 5, 10},       // 5 at once; the attack 2 s later
        Row{ts::kOpponentAttacks, nullptr, false, 5, 5}, Row{ts::kAnswerRanged, "buttonFight", true, 6, 20},
        Row{ts::kResume, nullptr, false, 8, 120},  // 8 at once; on at the fight's end
        Row{ts::kFinishFight, "buttonFight", true, 8, 120},
        Row{ts::kBuySecondMelee, "spawnMeleeBtn", true, 9, 5},
        Row{ts::kMerge, nullptr, true, 10, 10},  // the second hand shows the drag
        Row{ts::kSecondFight, "buttonFight", true, 11, 10},
        Row{ts::kImmune, nullptr, false, 12, 150},  // the whole second fight
        // The panel comes with a win: resumed here, that is a level-3 fight in the starter skin
        // (20 health against 140), which takes the following player a few tries.
        Row{ts::kFreeSkin, nullptr, false, 13, 400}, Row{ts::kSkinButton, "skinButton", true, 14, 5},
        Row{ts::kSkinCard, "skinItem1", true, 15, 5},
        Row{ts::kEquip, "skinItem1", true, 16, 10},  // the card opens its popup again
        Row{ts::kCloseCollection, "skinManager/closeButton", true, 17, 5},
        Row{ts::kHealthBar, nullptr, true, 18, 5}, Row{ts::kDone, nullptr, false, 19, 0}),
    [](const ::testing::TestParamInfo<Row>& p) { return "Step" + std::to_string(p.param.step); });

// The skip button asks first: cancel leaves the step as it was, confirm ends the tutorial for good.
TEST(TutorialFlow, SkippingAsksAndThenEndsTheTutorialForGood) {
  for (const int step :
       {ts::kBuyMelee, ts::kWaitAttack, ts::kAnswerRanged, ts::kMerge, ts::kImmune, ts::kSkinCard}) {
    SCOPED_TRACE("step " + std::to_string(step));
    TutorialGame g(step);
    TutorialManager* tutorial = g.tutorial();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_NE(tutorial->skipTutorial, nullptr);
    ASSERT_NE(tutorial->warningPopup, nullptr);
    const int shown = g.SavedStep();
    engine::GameObject& dialog = tutorial->warningPopup->gameObject();

    g.game.Tap(tutorial->skipTutorial->gameObject());
    ASSERT_TRUE(Shown(&dialog));
    g.game.Tap(tutorial->warningPopup->cance->gameObject());
    EXPECT_FALSE(Shown(&dialog));
    EXPECT_TRUE(Shown(&tutorial->gameObject()));
    EXPECT_EQ(g.SavedStep(), shown);

    g.game.Tap(tutorial->skipTutorial->gameObject());
    ASSERT_TRUE(Shown(&dialog));
    g.game.Tap(tutorial->warningPopup->confirm->gameObject());
    EXPECT_FALSE(Shown(&dialog));
    EXPECT_FALSE(Shown(&tutorial->gameObject()));
    EXPECT_EQ(g.SavedStep(), ts::kDone);

    // The next battle starts without it. (The new manager may take the old one's freed address: the
    // old one is told gone by its handle.)
    const engine::WeakObject before = &tutorial->gameObject();
    g.game.engine().scenes.LoadScene(1);
    g.game.StepSeconds(1.5);
    ASSERT_NE(g.tutorial(), nullptr);
    EXPECT_EQ(before.Get(), nullptr);
    EXPECT_FALSE(Shown(&g.tutorial()->gameObject()));
    EXPECT_EQ(g.tutorial()->handTarget(), nullptr);
    EXPECT_EQ(g.SavedStep(), ts::kDone);
  }
}

// "Answer the attack" shows the opponent's first swing held before its hit: the player's health is
// still full while the lesson asks for the answer, and the hit lands once the game goes on.
TEST(TutorialFlow, TheOpponentsSwingIsHeldBeforeItsHitUntilThePlayerAnswers) {
  TutorialGame g(ts::kBuyMelee);
  ASSERT_TRUE(g.Follow([] { return TutorialGame::Step() == ts::kAnswerRanged; }, 30));
  Character& player = *GameManager::instance->mainPlayer;
  Character& opponent = *GameManager::instance->mainOpponent;
  const int full = player.GetHeath();
  engine::Animator& swing = *opponent.animatorComponent();
  EXPECT_EQ(swing.currentState(), "melee_0") << "held mid-swing";
  g.game.StepSeconds(3);  // the player takes a while to answer
  EXPECT_EQ(player.GetHeath(), full) << "the hit has not landed";
  EXPECT_EQ(swing.currentState(), "melee_0");
  ASSERT_TRUE(g.Follow([] { return TutorialGame::Step() > ts::kResume; }, 10));
  ASSERT_TRUE(g.Follow([&] { return player.GetHeath() < full; }, 2)) << "the held hit lands after the answer";
}

// The shipped script plays a new player's first run through every step, checking the saved step
// and the hand's control at each.
TEST(TutorialFlow, TheShippedRoundPlaysANewSaveThroughTheTutorial) {
  TempFolder folder;  // no save yet: a new player
  const GameRun run = RunGame("--headless --seed 1 --data-dir " + folder.path() + " --script " +
                              std::string(MD_TEST_SCRIPTS) + "/tutorial_round.script");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_GE(run.Find("script: done"), 0);
  for (const std::string& line : run.lines)
    if (line.find("script: line") != std::string::npos && line.find("error") != std::string::npos)
      ADD_FAILURE() << line;
}

// The built-in player on a new save: through the tutorial, reporting each step once, and on to
// level 5; the same seed plays the same game.
TEST(TutorialFlow, AutoplayPassesTheTutorialAndReachesLevelFive) {
  const auto play = [](const std::string& folder) {
    // Five minutes: the rewarded advertisements it watches on the way last 15-30 s each.
    const GameRun run = RunGame("--headless --autoplay --seed 8 --seconds 300 --data-dir " + folder);
    std::vector<std::string> fights;
    for (const std::string& line : run.lines)
      if (line.starts_with("fight ")) fights.push_back(line);
    EXPECT_EQ(run.exitCode, 0);
    return fights;
  };
  TempFolder first, second;
  const std::vector<std::string> fights = play(first.path());
  const nlohmann::json save = ReadSave(first.path());
  ASSERT_FALSE(save.is_discarded());
  EXPECT_EQ(save["TutorialData"]["step"], ts::kDone);
  EXPECT_GE(save["PlayerInfoData"]["Level"].get<int>(), 4) << "level 5 is the level index 4";
  std::vector<std::string> steps;
  for (int n = 1; n <= ts::kDone; ++n) steps.push_back("STEP_" + std::to_string(n) + "_TT");
  EXPECT_EQ(AnalyticsEvents(first.path(), "STEP_"), steps);

  EXPECT_EQ(play(second.path()), fights);
  EXPECT_EQ(ReadSave(second.path()), save);
}

}  // namespace
}  // namespace md::testing
