#include "app/automation/autoplay.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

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
#include "platform/storage/storage.h"
#include "scenes/ui_factory.h"
#include "tutorial/tutorial_manager.h"

namespace md::testing {
namespace {

// The real game from boot, played by the built-in player in the main loop's order.
struct AutoplayedGame {
  // Order matters: the player is built from this game's engine and backend, and its callback
  // writes to `lines`, so both are declared before it and destroyed after it.
  GameHarness game;
  std::vector<std::string> lines;
  Autoplay player;

  // `save` replaces the harness's save of a player past the tutorial.
  explicit AutoplayedGame(uint64_t seed, const nlohmann::json& save = {})
      : game(seed),
        player(game.engine(), game.backend(), [this](const std::string& l) { lines.push_back(l); }) {
    // The default argument is a null JSON value, which leaves the harness's own save in place. A
    // replacement must be on disk before Boot starts the game.
    if (!save.is_null()) WriteSave(game.dataFolder(), save);
    game.Boot();
  }

  void Frame() {
    player.BeforeFrame();
    game.engine().Frame(GameHarness::kStep);
    player.AfterFrame();
  }
  // Frames until `done` holds after one; false if a minute of game passes first.
  bool PlayUntil(const std::function<bool()>& done, long maxFrames = 60 * 60) {
    // The condition is tried after a frame, not before the first, so even one that already holds
    // costs a frame. The default of 60 * 60 is 3600 frames.
    for (long i = 0; i < maxFrames; ++i) {
      Frame();
      if (done()) return true;
    }
    return false;
  }
};

// Returns a reference into the live database, so a later read through it sees the current values.
PlayerInfoData& Player() {
  return DatabaseControler::instance->Database.PlayerInfoData;
}

int Coins() {
  return Player().GetValueDatabase(TypeDatabase::Coin);
}

// Lists the filled slots in slot order, checking both the state and the item before following the
// pointer. The entries are pointers, not copies, so a kept list depends on the skill infos staying
// alive.
std::vector<const SkillInfo*> BoardItems() {
  std::vector<const SkillInfo*> items;
  for (const Slot* slot : GameManager::instance->skillSlotManager->slots)
    if (slot->GetState() == SlotState::Full && slot->itemSkill) items.push_back(slot->itemSkill->skillInfo);
  return items;
}

// False while there is no GameManager yet, so it can serve as a PlayUntil condition right from
// boot.
bool Fighting() {
  return GameManager::instance && GameManager::instance->IsFighting();
}

bool FighterInASkill() {
  return Fighting() && GameManager::instance->mainPlayer->GetStateActive();
}

// Neither fighter takes damage, so the fight lasts as long as the test needs.
void Endless() {
  // The test calls this every frame because it cannot tell in advance when the manager will
  // appear; until then there is nothing to set.
  if (!GameManager::instance) return;
  GameManager::instance->mainPlayer->IsNotReciveDame(true);
  GameManager::instance->mainOpponent->IsNotReciveDame(true);
}

TEST(Autoplay, BuysMergesStartsTheFightAndTapsTheBestReadyItem) {
  AutoplayedGame g(4);
  bool merged = false;
  std::vector<const SkillInfo*> atFight;
  // Runs from boot to the first skill of the fight, collecting evidence on the way: whether an
  // item above the lowest level was ever seen, and what the board held when it locked.
  ASSERT_TRUE(g.PlayUntil([&] {
    if (!GameManager::instance || !GameManager::instance->skillSlotManager) return false;
    Endless();
    const std::vector<const SkillInfo*> items = BoardItems();
    for (const SkillInfo* info : items) merged = merged || info->SkillId > 0;
    // Only the first non-empty board seen while locked is kept; later frames find `atFight` filled
    // and leave it alone.
    if (atFight.empty() && GameManager::instance->skillSlotManager->locked()) atFight = items;
    return FighterInASkill();
  }));
  EXPECT_EQ(g.game.engine().scenes.activeScene(), 1);
  EXPECT_TRUE(merged);
  ASSERT_FALSE(atFight.empty());

  // The fight started with nothing left to do on the board: no equal pair, nothing affordable.
  for (size_t i = 0; i < atFight.size(); ++i)
    for (size_t j = i + 1; j < atFight.size(); ++j)
      EXPECT_FALSE(atFight[i]->Type == atFight[j]->Type && atFight[i]->SkillId == atFight[j]->SkillId)
          << "an equal pair of level " << atFight[i]->SkillId + 1 << " was left";
  // A full board may leave money over, since there is no room to buy. Otherwise the coins must be
  // short of both prices, not just one.
  const bool boardFull = atFight.size() == GameManager::instance->skillSlotManager->slots.size();
  EXPECT_TRUE(boardFull || (Coins() < Player().GetValueDatabase(TypeDatabase::MeleeCoin) &&
                            Coins() < Player().GetValueDatabase(TypeDatabase::RangedCoin)));
  // The untouched purse of this save is 1000, so a smaller sum shows that something was bought.
  EXPECT_LT(Coins(), 1000);

  // Every item was ready at the first look; the strongest went first.
  int best = 0;
  for (const SkillInfo* info : atFight) best = std::max(best, info->SkillId);
  ASSERT_NE(GameManager::instance->mainPlayer->skillInfo, nullptr);
  EXPECT_EQ(GameManager::instance->mainPlayer->skillInfo->SkillId, best);

  // A long fight: it keeps tapping, one skill after another.
  int skills = 1;
  // Starts true because the loop above stopped inside a skill, already counted as the first. Only
  // a change from false to true adds one: in, out, in makes 2.
  bool wasInASkill = true;
  // The condition never holds, so this always plays the full 1200 frames and the result is of no
  // use.
  g.PlayUntil(
      [&] {
        const bool now = FighterInASkill();
        skills += now && !wasInASkill;
        wasInASkill = now;
        return false;
      },
      60 * 20);
  EXPECT_TRUE(Fighting());
  EXPECT_GE(skills, 8);
  EXPECT_TRUE(g.lines.empty());
}

TEST(Autoplay, RepeatsExactlyWithTheSameSeed) {
  // Records one line a frame: the coins, then, once the fighters exist, the item count and the two
  // states as 0 or 1, such as "1000 0 0 0". The player's log lines follow after all the frames.
  const auto trace = [](uint64_t seed) {
    AutoplayedGame g(seed);
    std::vector<std::string> frames;
    for (int i = 0; i < 60 * 25; ++i) {
      g.Frame();
      std::string line = std::to_string(Coins());
      if (GameManager::instance && GameManager::instance->mainPlayer) {
        line += " " + std::to_string(BoardItems().size()) + " " + std::to_string(Fighting()) + " " +
                std::to_string(GameManager::instance->mainPlayer->GetStateActive());
      }
      frames.push_back(line);
    }
    for (const auto& logged : g.game.engine().log.captured())
      if (logged.text.starts_with("autoplay: ")) frames.push_back(logged.text);
    return frames;
  };
  // Each trace boots its own game in the same process, so equality also rules out state carried
  // over from the game before.
  const std::vector<std::string> first = trace(9);
  EXPECT_EQ(first, trace(9));
  EXPECT_NE(first, trace(10)) << "the pauses come from the seeded generator";
}

// The fighters' damage is not what this is about: the test ends each fight itself.
TEST(Autoplay, ReportsEachFightAndPlaysTheNext) {
  AutoplayedGame g(2);
  double fightStart = 0, fightEnd = 0;
  // Zero means not seen yet, so only the first frame of the fight and the first of its end are
  // noted. Both must be reset before the next fight is timed.
  const auto watchFight = [&] {
    const double now = g.game.engine().clock.time;
    if (Fighting() && fightStart == 0) fightStart = now;
    if (GameManager::instance && GameManager::instance->IsEndGame() && fightEnd == 0) fightEnd = now;
  };
  // Builds the report from the times and coins at the moment of the call, so it has to be called
  // before either moves on. A start at 12.0 and an end at 15.5 give "3.5 s".
  const auto expected = [&](int n, int level, const char* outcome) {
    char line[128];
    std::snprintf(line, sizeof line, "fight %d level %d %s in %.1f s coins %d", n, level, outcome,
                  fightEnd - fightStart, Coins());
    return std::string(line);
  };

  // A win: the level goes up and the result screen leads to the next battle.
  ASSERT_TRUE(g.PlayUntil([&] {
    watchFight();
    return FighterInASkill();
  }));
  // Passing the negated health finishes the opponent whatever it has left: with 100, the call
  // passes -100.
  GameManager::instance->mainOpponent->SetHeath(-GameManager::instance->mainOpponent->GetHeath());
  ASSERT_TRUE(g.PlayUntil([&] {
    watchFight();
    return !g.lines.empty();
  }));
  EXPECT_EQ(g.lines, std::vector<std::string>{expected(1, 1, "WIN")});
  EXPECT_GT(fightEnd, fightStart);
  // The saved level counts from 0 and the report from 1: the win reported as level 1 saves 1, and
  // the next fight is reported as level 2.
  EXPECT_EQ(Player().GetValueDatabase(TypeDatabase::Level), 1);
  EXPECT_EQ(g.game.engine().scenes.activeScene(), 1);

  // A loss in the next fight, at the new level.
  fightStart = fightEnd = 0;
  ASSERT_TRUE(g.PlayUntil([&] {
    watchFight();
    return FighterInASkill();
  }));
  GameManager::instance->mainPlayer->SetHeath(-GameManager::instance->mainPlayer->GetHeath());
  ASSERT_TRUE(g.PlayUntil([&] {
    watchFight();
    return g.lines.size() == 2;
  }));
  EXPECT_EQ(g.lines.back(), expected(2, 2, "LOSE"));
  EXPECT_EQ(Player().GetValueDatabase(TypeDatabase::Level), 1);
  EXPECT_EQ(g.player.fightsReported(), 2);

  // And on to a third fight.
  EXPECT_TRUE(g.PlayUntil(Fighting));
}

// The top level has room for the level shown: a win there keeps it, the save reads back unrepaired,
// and the fight's line shows the level without wrapping.
TEST(Autoplay, AWinAtTheTopLevelKeepsItThere) {
  nlohmann::json save = ReturningPlayerSave();
  save["PlayerInfoData"]["Level"] = PlayerInfoData::kMaxLevel;
  AutoplayedGame g(3, save);
  ASSERT_TRUE(g.PlayUntil(FighterInASkill, 60 * 120));
  GameManager::instance->mainOpponent->SetHeath(-GameManager::instance->mainOpponent->GetHeath());
  ASSERT_TRUE(g.PlayUntil([&] { return !g.lines.empty(); }));
  EXPECT_EQ(g.lines.front().rfind("fight 1 level 2147483647 WIN", 0), 0u) << g.lines.front();
  EXPECT_EQ(Player().GetValueDatabase(TypeDatabase::Level), PlayerInfoData::kMaxLevel);
  EXPECT_EQ(ReadSave(g.game.dataFolder())["PlayerInfoData"]["Level"], PlayerInfoData::kMaxLevel);
  GameHarness again(3, g.game.dataFolder());
  again.Boot();
  again.StepSeconds(3);
  EXPECT_EQ(again.LogIndex("out of range"), -1) << "the saved level is one the game reads back";
}

TEST(Autoplay, SwallowedPurchasesDoNotHoldUpTheFight) {
  AutoplayedGame g(6);
  ASSERT_TRUE(g.PlayUntil([] { return GameManager::instance != nullptr; }));
  // Something in front of the purchase buttons takes their taps, as a tutorial overlay would.
  engine::GameObject* buttons = g.game.engine().Find("purchaseButtons");
  ASSERT_NE(buttons, nullptr);
  scenes::MakeImage(g.game.engine(), buttons->parent(), "cover", {0, buttons->transform.LocalPosition().y},
                    {1080, 160}, {0, 0, 0, 0.01f});

  ASSERT_TRUE(g.PlayUntil(Fighting));
  EXPECT_EQ(Coins(), 1000);
  EXPECT_TRUE(BoardItems().empty());
  int tries = 0;
  for (const auto& logged : g.game.engine().log.captured()) tries += logged.text.starts_with("autoplay: buy");
  EXPECT_GE(tries, 2) << "it tries again before it moves on";
}

// Tests each link of the chain, so it can be called every frame, also before the battle's panels
// exist.
TutorialManager* Tutorial() {
  GameManager* game = GameManager::instance;
  return game && game->gamePlayUIManager && game->gamePlayUIManager->gamePlay_PanelContainer
             ? game->gamePlayUIManager->gamePlay_PanelContainer->tutorialManager
             : nullptr;
}

int Step() {
  return DatabaseControler::instance->Database.TutorialData.GetStep();
}

// A new save: whenever the hand or the drag shows, the only thing it does is what they show; it
// never asks to skip, and it gets through to the end.
TEST(Autoplay, FollowsTheTutorialsHandAndNothingElse) {
  AutoplayedGame g(7, DefaultSaveJson());
  // Index of the first log entry not yet judged, so each entry is checked once.
  size_t read = 0;
  bool handShown = false, dragShown = false, skipAsked = false;
  std::vector<int> steps;
  // The order inside matters: new log entries are judged by what was shown at the end of the frame
  // before, which is what the player acted on, and only then are the flags refreshed. If the hand
  // appears in frame 10, an action in frame 11 must follow it.
  const bool done = g.PlayUntil(
      [&] {
        const auto& log = g.game.engine().log.captured();
        for (; read < log.size(); ++read) {
          const std::string& text = log[read].text;
          if (!text.starts_with("autoplay: ") || text.starts_with("autoplay: fight ")) continue;
          const char* expected = dragShown   ? "autoplay: follow the hand: drag"
                                 : handShown ? "autoplay: follow the hand"
                                             : nullptr;
          if (expected) {
            EXPECT_EQ(text, expected) << "at step " << Step();
          }
        }
        if (!DatabaseControler::instance) return false;
        // Repeats collapse, so 0, 0, 1, 1, 2 becomes 0, 1, 2. A step back would be added again and
        // fail the comparison below.
        if (steps.empty() || steps.back() != Step()) steps.push_back(Step());
        const TutorialManager* tutorial = Tutorial();
        const bool shown =
            tutorial && tutorial->gameObject().ActiveInHierarchy() && Step() < tutorial_step::kDone;
        dragShown = shown && tutorial->dragFrom() && tutorial->dragTo();
        handShown = shown && tutorial->handTarget();
        skipAsked = skipAsked || (tutorial && tutorial->warningPopup &&
                                  tutorial->warningPopup->gameObject().ActiveInHierarchy());
        return Step() == tutorial_step::kDone;
      },
      60 * 240);
  ASSERT_TRUE(done) << "stopped at step " << Step();
  EXPECT_FALSE(skipAsked);
  std::vector<int> all;
  for (int step = 0; step <= tutorial_step::kDone; ++step)
    if (step != tutorial_step::kWaitAttack && step != tutorial_step::kResume) all.push_back(step);
  EXPECT_EQ(steps, all) << "every step in turn (4 and 7 are saved as 5 and 8 at once)";
  EXPECT_GE(g.lines.size(), 2u) << "both tutorial fights were reported";
}

// Fights end once the fighters deal damage; each one is a line on standard output.
TEST(Autoplay, TheProgramPrintsALineAFightUntilItsLimit) {
  TempFolder folder;
  // Standard error is dropped because every line that is read must match the report format.
  const std::string command = std::string(MD_BINARY) +
                              " --headless --autoplay --seed 3 --seconds 40 --data-dir " + folder.path() +
                              " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  // pclose waits for the child and returns a wait status, not the exit code; WEXITSTATUS means
  // something only after WIFEXITED holds.
  const int status = ::pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::regex format(R"(fight (\d+) level \d+ (WIN|LOSE) in \d+\.\d s coins \d+)");
  std::istringstream lines(output);
  int n = 0;
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, format)) << line;
    // The reports must be numbered 1, 2, 3 without gaps, which leaves the number of fights in `n`.
    EXPECT_EQ(match[1], std::to_string(++n));
  }
  EXPECT_GE(n, 1);
}

// A run that draws nothing leaves out what only feeds the picture (the camera's framing): it must
// play the very game a run that draws (a screenshot at the end) plays.
TEST(Autoplay, ARunThatDrawsNothingPlaysTheSameGameAsOneThatDraws) {
  TempFolder folder;
  const auto play = [&folder](const std::string& name, const std::string& extra) {
    const std::string data = folder.File(name), fights = folder.File(name + ".csv");
    const GameRun run = RunGame("--headless --autoplay --seed 4 --seconds 150 --data-dir " + data +
                                " --fights-csv " + fights + extra);
    EXPECT_EQ(run.exitCode, 0) << name;
    return std::make_pair(engine::Storage::ReadAll(fights).text.value_or(""),
                          engine::Storage::ReadAll(data + "/database.txt").text.value_or(""));
  };
  const auto blind = play("blind", "");
  const auto drawn = play("drawn", " --screenshot " + folder.File("last.png"));
  EXPECT_GE(std::count(blind.first.begin(), blind.first.end(), '\n'), 3) << "a few fights were played";
  EXPECT_EQ(blind.first, drawn.first);
  EXPECT_EQ(blind.second, drawn.second);
}

}  // namespace
}  // namespace md::testing
