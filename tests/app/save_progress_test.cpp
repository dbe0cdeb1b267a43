/*
 * Plays one action per process on a shared data folder and checks that the next process shows the
 * same board, prices and coins. Each run starts from the save the previous one left, dumps the
 * board on entering the battle, acts, dumps again and ends. The dumps are reduced to a map of
 * slots and prices so that two runs can be compared directly.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "harness/game_harness.h"
#include "harness/game_run.h"
#include "platform/storage/storage.h"

namespace md::testing {
namespace {

// What the player sees of the board and the prices: slot name -> level shown (or "" when empty),
// plus the two prices.
using Seen = std::map<std::string, std::string>;

Seen ReadSeen(const std::string& dumpFile) {
  Seen seen;
  // Parsing is set not to throw, and a line that is not a JSON object is skipped. A missing dump
  // therefore gives an empty map, which fails the later comparison.
  std::ifstream dump(dumpFile);
  for (std::string line; std::getline(dump, line);) {
    const nlohmann::json object = nlohmann::json::parse(line, nullptr, false);
    if (!object.is_object()) continue;
    const std::string path = object["path"];
    const auto named = [&](const std::string& tail) { return path.ends_with(tail); };
    for (int i = 0; i < 12; ++i) {
      // The slash in front makes the whole name match. A slot enters the map as empty, and an
      // active level text then fills it in. Since emplace never replaces a value, the order of the
      // two lines does not matter.
      const std::string slot = "slot" + std::to_string(i);
      if (named("/" + slot)) seen.emplace(slot, "");
      if (named("/" + slot + "/itemSkill/levelSkillText") && object["active"].get<bool>())
        seen[slot] = object["text"].get<std::string>();
    }
    if (named("spawnMeleeBtn/coinText")) seen["melee price"] = object["text"];
    if (named("spawnRangedBtn/coinText")) seen["ranged price"] = object["text"];
  }
  return seen;
}

int SavedCoins(const std::string& folder) {
  // A missing or unreadable save gives -1, which matches none of the expected amounts.
  const auto save = nlohmann::json::parse(
      engine::Storage::ReadAll(folder + "/database.txt").text.value_or(""), nullptr, false);
  return save.is_object() ? save["PlayerInfoData"]["Coin"].get<int>() : -1;
}

// Each action runs in a game of its own that ends right after it (a quit); the next game must show
// the board and prices the last one ended with, and the coins it had paid.
TEST(SaveProgress, EveryBoardChangeSurvivesAnImmediateQuit) {
  TempFolder folder;
  ASSERT_TRUE(WriteSave(folder.path(), ReturningPlayerSave()));
  struct Action {
    const char* what;
    const char* commands;
    int coinsAfter;
  };
  // The amounts show the prices rising by 10 per purchase: the second melee costs 950 - 890 = 60
  // and the end shows 70, while the ranged one costs 50 and then shows 60. Merging, moving and
  // removing are free. The order matters, since each action uses the slots left by the one before.
  const Action actions[] = {
      {"buy melee", "tap spawnMeleeBtn\n", 950},
      {"buy melee again", "tap spawnMeleeBtn\n", 890},
      {"merge", "drag slot1 slot0\n", 890},
      {"buy ranged", "tap spawnRangedBtn\n", 840},
      {"move", "drag slot1 slot5\n", 840},
      {"remove", "drag slot5 bin\ntap warningPopup/confirm\n", 840},
  };
  const std::string enter = "wait 2.5\ntap playGameButton\nwait 1.5\n";
  const std::string dump = folder.File("seen.jsonl");
  Seen before;
  for (const Action& action : actions) {
    // The first dump comes before the action and shows what was loaded. It is left out of the
    // first run, which has no predecessor to compare with. The second dump is the last command, so
    // the game ends with no further time to save.
    ASSERT_TRUE(engine::Storage::WriteAtomic(
        folder.File("act.script"), enter + (before.empty() ? "" : "dump " + dump + "\n") + action.commands +
                                       "dump " + folder.File("after.jsonl") + "\n"));
    const GameRun run = RunGame("--headless --seed 2 --ads never --data-dir " + folder.path() + " --script " +
                                folder.File("act.script"));
    ASSERT_EQ(run.exitCode, 0) << action.what << ": " << run.lines.back();
    if (!before.empty()) {
      EXPECT_EQ(ReadSeen(dump), before) << action.what << ": the restart shows another board";
    }
    // Must be read in this round, because the next run overwrites after.jsonl.
    before = ReadSeen(folder.File("after.jsonl"));
    EXPECT_EQ(SavedCoins(folder.path()), action.coinsAfter) << action.what;
  }
  EXPECT_EQ(before["slot0"], "2") << "the merged item";
  EXPECT_EQ(before["slot5"], "") << "removed through the bin";
  EXPECT_EQ(before["melee price"], "70");
  EXPECT_EQ(before["ranged price"], "60");
}

}  // namespace
}  // namespace md::testing
