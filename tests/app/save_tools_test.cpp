/*
 * Checks the command-line tools that inspect, summarise and restore save files. Most cases call
 * the command in-process through Save(), which catches its exit code and both output streams; the
 * last one starts the real program. Files() takes a snapshot of a folder so that a test can
 * compare its content before and after a command.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/save_tools/save_command.h"
#include "harness/game_harness.h"
#include "harness/game_run.h"
#include "platform/storage/storage.h"

namespace md::testing {
namespace {

// The code starts at -1, so a result that was never filled in does not look like success.
struct Output {
  int code = -1;
  std::string out, err;
};

// Runs `merge-duel save ARGS` in this process, with the shipped content.
Output Save(const std::vector<std::string>& args) {
  // The memory streams allocate these buffers and set the sizes. Both are final only after fclose,
  // so the streams are closed first, then the text is copied by its size, and then the buffers are
  // freed by the caller, as open_memstream requires.
  char* outText = nullptr;
  char* errText = nullptr;
  size_t outSize = 0, errSize = 0;
  std::FILE* out = open_memstream(&outText, &outSize);
  std::FILE* err = open_memstream(&errText, &errSize);
  Output result;
  result.code = RunSaveCommand(args, MD_SOURCE_CONTENT_DIR, out, err);
  std::fclose(out);
  std::fclose(err);
  result.out.assign(outText, outSize);
  result.err.assign(errText, errSize);
  std::free(outText);
  std::free(errText);
  return result;
}

// Every file of `folder` with its bytes: what must survive any save command.
std::map<std::string, std::string> Files(const std::string& folder) {
  // A map, because directory iteration has no fixed order and snapshots must compare equal
  // whenever names and bytes do. An entry that cannot be read is recorded as "?", so its name
  // still counts.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files[entry.path().filename().string()] =
        engine::Storage::ReadAll(entry.path().string()).text.value_or("?");
  return files;
}

std::string Text(const nlohmann::json& save) {
  return save.dump();
}

TEST(SaveTools, CheckTellsGoodRepairableBrokenAndMissingApart) {
  // Two kinds of repairable damage: a number out of range and a value of the wrong type. Both must
  // be told apart from text that is no save object at all.
  nlohmann::json repairable = ReturningPlayerSave();
  repairable["PlayerInfoData"]["Coin"] = -5;
  nlohmann::json wrongType = ReturningPlayerSave();
  wrongType["PlayerInfoData"]["Level"] = "seven";
  // clang-format off
  const struct {
    const char* name;
    std::optional<std::string> file;  // none: no save at all
    int code;
    const char* says;
  } cases[] = {
      {"good",       Text(ReturningPlayerSave()), save_exit::kGood,       "The save is good."},
      {"repairable", Text(repairable),            save_exit::kRepairable, "PlayerInfoData.Coin -5 out of range"},
      {"wrong type", Text(wrongType),             save_exit::kRepairable, "wrong type"},
      {"not JSON",   std::string("{\"PlayerInfoData\":"), save_exit::kBroken, "not a save the game can read"},
      {"not object", std::string("[1,2]"),        save_exit::kBroken,     "not a save the game can read"},
      {"missing",    std::nullopt,                save_exit::kMissing,    "No save yet"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    // Without a file the folder stays empty, which is the case of a player who has not saved yet.
    if (c.file) {
      ASSERT_TRUE(engine::Storage::WriteAtomic(folder.File("database.txt"), *c.file));
    }
    const auto before = Files(folder.path());
    const Output result = Save({"check", "--data-dir", folder.path()});
    EXPECT_EQ(result.code, c.code) << result.out << result.err;
    EXPECT_NE(result.out.find(c.says), std::string::npos) << result.out;
    // Also proves that checking a repairable or broken save neither repairs it nor moves it aside.
    EXPECT_EQ(Files(folder.path()), before);  // a check changes nothing
  }
}

TEST(SaveTools, ShowSummarisesWhatThePlayerSees) {
  TempFolder folder;
  nlohmann::json save = ReturningPlayerSave();
  // Stored levels count from 0 and are shown from 1: Level 4 appears as 5 and levelSkill 3 as
  // level 4. The tutorial step is shown as stored, and coins get a thousands separator.
  save["PlayerInfoData"]["Level"] = 4;
  save["PlayerInfoData"]["Coin"] = 12345;
  save["SkillSlotData"]["slotDatas"][2] = {
      {"SlotId", 2}, {"state", true}, {"skillType", 1}, {"levelSkill", 3}};
  save["TutorialData"]["step"] = 12;
  ASSERT_TRUE(WriteSave(folder.path(), save));
  // Names the file directly, while the call at the end finds it through --data-dir. Both ways of
  // pointing at a save are covered.
  const Output result = Save({"show", folder.File("database.txt")});
  EXPECT_EQ(result.code, 0) << result.err;
  for (const char* line :
       {"Level: 5", "Coins: 12,345", "1 of 12 slots", "slot 2: ranged level 4", "Tutorial: step 12 of 19"})
    EXPECT_NE(result.out.find(line), std::string::npos) << line << "\n" << result.out;

  ASSERT_TRUE(engine::Storage::WriteAtomic(folder.File("database.txt"), "nonsense"));
  EXPECT_EQ(Save({"show", "--data-dir", folder.path()}).code, 1);
}

TEST(SaveTools, RestoreRoundTripsAKeptFileAndLosesNothing) {
  TempFolder folder;
  nlohmann::json present = ReturningPlayerSave();
  present["PlayerInfoData"]["Level"] = 2;
  nlohmann::json kept = ReturningPlayerSave();
  kept["PlayerInfoData"]["Level"] = 30;
  // Numbers 1 and 3 are taken and 2 is free, so the test can tell the first free number from one
  // past the highest. The levels 2 and 30 make the two good saves distinguishable.
  ASSERT_TRUE(engine::Storage::WriteAtomic(folder.File("database.txt"), Text(present)));
  ASSERT_TRUE(engine::Storage::WriteAtomic(folder.File("database.txt.broken-1"), Text(kept)));
  ASSERT_TRUE(engine::Storage::WriteAtomic(folder.File("database.txt.broken-3"), "junk"));
  const auto before = Files(folder.path());

  // Without a number, restore lists the kept files. Level 30 appears as 31, and the junk file is
  // listed as broken rather than left out.
  const Output list = Save({"restore", "--data-dir", folder.path()});
  EXPECT_EQ(list.code, 0);
  EXPECT_NE(list.out.find("1  "), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("level 31"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("broken"), std::string::npos) << list.out;

  // The kept file comes back; the present one goes to the first free number.
  const Output restored = Save({"restore", "1", "--data-dir", folder.path()});
  EXPECT_EQ(restored.code, 0) << restored.err;
  auto after = Files(folder.path());
  // The count stays at three: number 1 becomes the save, and the former save becomes number 2.
  EXPECT_EQ(after.size(), before.size());
  EXPECT_TRUE(after["database.txt"] == Text(kept));
  EXPECT_TRUE(after["database.txt.broken-2"] == Text(present));

  // And back again.
  EXPECT_EQ(Save({"restore", "2", "--data-dir", folder.path()}).code, 0);
  EXPECT_TRUE(Files(folder.path()) == before);

  // A well-formed number with no file behind it is an ordinary failure with code 1, not a usage
  // error.
  const Output absent = Save({"restore", "7", "--data-dir", folder.path()});
  EXPECT_EQ(absent.code, 1);
  EXPECT_TRUE(Files(folder.path()) == before);
}

TEST(SaveTools, BadUseSaysSoAndChangesNothing) {
  // In order: no command, an unknown one, a restore number that is not a number, too many files,
  // an option without its value, and an unknown option. The first entry spells out its type so
  // that the rest of the list can be deduced from it.
  for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                               {"mend"},
                                               {"restore", "x"},
                                               {"check", "a", "b"},
                                               {"check", "--data-dir"},
                                               {"show", "--force"}}) {
    const Output result = Save(args);
    // The guard is needed because the first case has no args[0] to print.
    EXPECT_EQ(result.code, save_exit::kUsage) << (args.empty() ? "" : args[0]);
    EXPECT_NE(result.err.find("merge-duel save:"), std::string::npos);
  }
  EXPECT_EQ(Save({"--help"}).code, 0);
}

// The program hands `save ...` to the tools without starting the game.
TEST(SaveTools, TheBinaryRunsThemBeforeAnyGameOption) {
  TempFolder folder;
  ASSERT_TRUE(WriteSave(folder.path(), ReturningPlayerSave()));
  const GameRun run = RunGame("save check --data-dir " + folder.path());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_GE(run.Find("The save is good."), 0);
  // A log file in the data folder would show that the game itself had started.
  EXPECT_FALSE(std::filesystem::exists(folder.File("merge-duel.log")));
}

}  // namespace
}  // namespace md::testing
