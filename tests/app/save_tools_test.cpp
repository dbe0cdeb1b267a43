/*
 * Tests the `save` command with its check, show and restore actions, and the functions that keep a
 * save aside and list the kept ones. Most tests arrange files in a temporary folder, run the
 * command inside this process through Save, and look at its exit code and its two output streams.
 * Where a command must change nothing, or must be undone exactly, the folder's contents are
 * captured before and compared after. The last test goes through the real program instead, to see
 * that it hands the arguments on.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/save_tools/save_command.h"
#include "harness/folder_snapshot.h"
#include "harness/game_harness.h"
#include "harness/game_run.h"
#include "hub/save_files.h"
#include "platform/storage/storage.h"

namespace md::testing {
namespace {

namespace fs = std::filesystem;

// The code starts at -1 so that an unset result cannot pass for a success, which is 0.
struct Output {
  int code = -1;
  std::string out, err;
};

// Runs `merge-duel save ARGS` in this process, with the shipped content.
Output Save(const std::vector<std::string>& args) {
  char* outText = nullptr;
  char* errText = nullptr;
  size_t outSize = 0, errSize = 0;
  // The command writes to FILE streams, and open_memstream collects what it writes in a buffer
  // that grows as needed.
  std::FILE* out = open_memstream(&outText, &outSize);
  std::FILE* err = open_memstream(&errText, &errSize);
  Output result;
  result.code = RunSaveCommand(args, MD_SOURCE_CONTENT_DIR, out, err);
  // The buffer pointer and size are only valid after a flush or close, so both streams are closed
  // before the text is copied.
  std::fclose(out);
  std::fclose(err);
  result.out.assign(outText, outSize);
  result.err.assign(errText, errSize);
  // Buffers from open_memstream belong to the caller and are released with free, here after the
  // copies are made.
  std::free(outText);
  std::free(errText);
  return result;
}

// Every file of `folder` with its bytes: what must survive any save command.
std::map<std::string, std::string> Files(const std::string& folder) {
  return FolderSnapshot(folder);
}

// Puts `text` where the save goes.
std::function<void(const std::string&)> Writes(std::string text) {
  // The text is captured by value because the returned function runs after this call has ended. A
  // failed assertion in it leaves only that function, not the test.
  return [text](const std::string& path) { ASSERT_TRUE(engine::Storage::WriteAtomic(path, text)); };
}

// nlohmann::json sorts its keys, so equal saves give equal text. The restore tests rely on that
// when they compare a file with the save it was written from.
std::string Text(const nlohmann::json& save) {
  return save.dump();
}

TEST(SaveTools, CheckTellsGoodRepairableBrokenAndMissingApart) {
  nlohmann::json repairable = ReturningPlayerSave();
  // One value of the right type but out of range; the next save has a string where a number
  // belongs. Both must count as repairable, not broken.
  repairable["PlayerInfoData"]["Coin"] = -5;
  nlohmann::json wrongType = ReturningPlayerSave();
  wrongType["PlayerInfoData"]["Level"] = "seven";
  // Creates database.txt-<target> next to the save and makes the save a link to it. The link is
  // relative, so it resolves within the same folder. With an empty text no file is written and the
  // link leads nowhere, which check must report as missing and not as broken.
  const auto linkTo = [](std::string target, std::string text) {
    return [=](const std::string& path) {
      if (!text.empty()) Writes(text)(path + "-" + target);
      fs::create_symlink("database.txt-" + target, path);
    };
  };
  // clang-format off
  const struct {
    const char* name;
    std::function<void(const std::string& path)> make;  // none: no save at all
    int code;
    const char* says;
  } cases[] = {
      {"good",       Writes(Text(ReturningPlayerSave())), save_exit::kGood,       "The save is good."},
      {"repairable", Writes(Text(repairable)),            save_exit::kRepairable, "PlayerInfoData.Coin -5 out of range"},
      {"wrong type", Writes(Text(wrongType)),             save_exit::kRepairable, "wrong type"},
      {"not JSON",   Writes("{\"PlayerInfoData\":"),      save_exit::kBroken,     "not a save the game can read"},
      {"not object", Writes("[1,2]"),                     save_exit::kBroken,     "not a save the game can read"},
      {"missing",    nullptr,                             save_exit::kMissing,    "No save yet"},
      {"a FIFO",     [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, save_exit::kBroken, "is a FIFO, not a save: the game leaves it as it is, starts a new game and cannot save"},
      {"a folder",   [](const std::string& p) { fs::create_directory(p); }, save_exit::kBroken, "is a folder, not a save"},
      {"a link to a good save", linkTo("real", Text(ReturningPlayerSave())), save_exit::kGood, "the game reads its save there and writes it there through the link"},
      {"a link to a broken save", linkTo("real", "[1]"), save_exit::kBroken, "The game keeps the link aside; "},
      {"a link to a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo((p + "-fifo").c_str(), 0644), 0); fs::create_symlink(p + "-fifo", p); }, save_exit::kBroken, "-fifo) is a FIFO, not a save"},
      {"a link to no file yet", linkTo("new", ""), save_exit::kMissing, "where " },
      {"a folder at the temporary name", [](const std::string& p) { Writes(Text(ReturningPlayerSave()))(p); fs::create_directory(p + ".tmp"); }, save_exit::kGood, "The game cannot save: "},
  };
  // clang-format on
  for (const auto& c : cases) {
    // Names the case in each failure below, including those raised inside its make function.
    SCOPED_TRACE(c.name);
    TempFolder folder;
    // The "missing" case has no function, and calling an empty std::function would throw.
    if (c.make) c.make(folder.File("database.txt"));
    // Taken after the case has set up its files, so that any difference later comes from the check
    // alone.
    const auto before = Files(folder.path());
    const Output result = Save({"check", "--data-dir", folder.path()});
    EXPECT_EQ(result.code, c.code) << result.out << result.err;
    EXPECT_NE(result.out.find(c.says), std::string::npos) << result.out;
    EXPECT_EQ(Files(folder.path()), before);  // a check changes nothing
  }
}

TEST(SaveTools, ShowSummarisesWhatThePlayerSees) {
  TempFolder folder;
  nlohmann::json save = ReturningPlayerSave();
  // Levels are stored from 0 and shown from 1: 4 must appear as "Level: 5", and the item's
  // levelSkill of 3 as level 4.
  save["PlayerInfoData"]["Level"] = 4;
  save["PlayerInfoData"]["Coin"] = 12345;
  save["SkillSlotData"]["slotDatas"][2] = {
      {"SlotId", 2}, {"state", true}, {"skillType", 1}, {"levelSkill", 3}};
  save["TutorialData"]["step"] = 12;
  ASSERT_TRUE(WriteSave(folder.path(), save));
  // The save is named here by its file, and by its folder through --data-dir further down, so both
  // ways are covered.
  const Output result = Save({"show", folder.File("database.txt")});
  EXPECT_EQ(result.code, 0) << result.err;
  for (const char* line :
       {"Level: 5", "Coins: 12,345", "1 of 12 slots", "slot 2: ranged level 4", "Tutorial: step 12 of 19"})
    EXPECT_NE(result.out.find(line), std::string::npos) << line << "\n" << result.out;

  // A save that cannot be parsed has nothing to summarise, so show must fail with 1.
  ASSERT_TRUE(engine::Storage::WriteAtomic(folder.File("database.txt"), "nonsense"));
  EXPECT_EQ(Save({"show", "--data-dir", folder.path()}).code, 1);
}

TEST(SaveTools, RestoreRoundTripsAKeptFileAndLosesNothing) {
  TempFolder folder;
  // The levels 2 and 30 tell the two saves apart wherever they end up.
  nlohmann::json present = ReturningPlayerSave();
  present["PlayerInfoData"]["Level"] = 2;
  nlohmann::json kept = ReturningPlayerSave();
  kept["PlayerInfoData"]["Level"] = 30;
  ASSERT_TRUE(engine::Storage::WriteAtomic(folder.File("database.txt"), Text(present)));
  ASSERT_TRUE(engine::Storage::WriteAtomic(folder.File("database.txt.broken-1"), Text(kept)));
  // With 1 and 3 taken, 2 is the first free number. This file is also listed as broken, next to
  // the good one.
  ASSERT_TRUE(engine::Storage::WriteAtomic(folder.File("database.txt.broken-3"), "junk"));
  const auto before = Files(folder.path());

  // Without a number, restore only lists the kept files. The stored level 30 is shown as 31.
  const Output list = Save({"restore", "--data-dir", folder.path()});
  EXPECT_EQ(list.code, 0);
  EXPECT_NE(list.out.find("1  "), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("level 31"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("broken"), std::string::npos) << list.out;

  // The kept file comes back; the present one goes to the first free number.
  const Output restored = Save({"restore", "1", "--data-dir", folder.path()});
  EXPECT_EQ(restored.code, 0) << restored.err;
  auto after = Files(folder.path());
  // The count stays the same because the files change places: broken-1 becomes the save and the
  // old save becomes broken-2. A copy left behind would make one more.
  EXPECT_EQ(after.size(), before.size());
  EXPECT_TRUE(after["database.txt"] == Text(kept));
  EXPECT_TRUE(after["database.txt.broken-2"] == Text(present));

  // And back again.
  EXPECT_EQ(Save({"restore", "2", "--data-dir", folder.path()}).code, 0);
  // The first restore left number 1 free, so the save put aside this time lands there and the
  // folder is byte for byte as it began.
  EXPECT_TRUE(Files(folder.path()) == before);

  // No file has number 7, so this must fail before the present save is moved.
  const Output absent = Save({"restore", "7", "--data-dir", folder.path()});
  EXPECT_EQ(absent.code, 1);
  EXPECT_TRUE(Files(folder.path()) == before);
}

// Only a file is put back; whatever else holds a kept name or the save's place, nothing moves.
TEST(SaveTools, RestorePutsBackOnlyAFile) {
  // clang-format off
  const struct {
    const char* name;
    // It gets the folder and not the save's path, because some cases replace the save itself and
    // others only the kept file.
    std::function<void(const std::string& folder)> make;
    const char* says;
  } cases[] = {
      {"kept is a folder", [](const std::string& f) { fs::create_directory(f + "/database.txt.broken-1"); Writes("{}")(f + "/database.txt.broken-1/inside"); }, "broken-1: it is a folder, not a save file"},
      {"kept is a FIFO", [](const std::string& f) { ASSERT_EQ(::mkfifo((f + "/database.txt.broken-1").c_str(), 0644), 0); }, "broken-1: it is a FIFO, not a save file"},
      {"kept is a link to a folder", [](const std::string& f) { fs::create_directory(f + "/elsewhere"); fs::create_symlink("elsewhere", f + "/database.txt.broken-1"); }, "broken-1: it is a folder, not a save file"},
      {"kept is a link that leads nowhere", [](const std::string& f) { fs::create_symlink("gone", f + "/database.txt.broken-1"); }, "broken-1: it is a link that leads nowhere"},
      {"the save's place is a FIFO", [](const std::string& f) { fs::remove(f + "/database.txt"); ASSERT_EQ(::mkfifo((f + "/database.txt").c_str(), 0644), 0); Writes(Text(ReturningPlayerSave()))(f + "/database.txt.broken-1"); }, "database.txt is a FIFO, not a save"},
      {"the save's place is a folder", [](const std::string& f) { fs::remove(f + "/database.txt"); fs::create_directory(f + "/database.txt"); Writes(Text(ReturningPlayerSave()))(f + "/database.txt.broken-1"); }, "database.txt is a folder, not a save"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    // Each case begins with a good save in place. The last two remove it, put something else there
    // and add a good kept save, so the place of the save is the only reason left to refuse.
    ASSERT_TRUE(WriteSave(folder.path(), ReturningPlayerSave()));
    c.make(folder.path());
    const auto before = Files(folder.path());
    const Output result = Save({"restore", "1", "--data-dir", folder.path()});
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("nothing changed"), std::string::npos) << result.err;
    // A refusal must not also claim success on the other stream.
    EXPECT_EQ(result.out.find("Restored"), std::string::npos) << result.out;
    EXPECT_EQ(Files(folder.path()), before);
  }
}

// Past the last number the present save is kept under a name from the time, which the tools list
// and restore like any other.
TEST(SaveTools, RestoreKeepsAndFindsSavesNamedByTheTime) {
  TempFolder folder;
  nlohmann::json present = ReturningPlayerSave();
  present["PlayerInfoData"]["Level"] = 2;
  nlohmann::json kept = ReturningPlayerSave();
  kept["PlayerInfoData"]["Level"] = 30;
  ASSERT_TRUE(engine::Storage::WriteAtomic(folder.File("database.txt"), Text(present)));
  // Takes all the numbers from 1 to 999. Each file holds its own number, so a mix-up would show in
  // the comparison. The temporary stream closes at the end of the statement, which writes the file
  // out before anything reads it.
  for (int n = 1; n <= 999; ++n) std::ofstream(folder.File("database.txt.broken-" + std::to_string(n))) << n;
  // Replaces the filler at 5 with a real save, the one to restore.
  ASSERT_TRUE(engine::Storage::WriteAtomic(folder.File("database.txt.broken-5"), Text(kept)));
  const auto before = Files(folder.path());

  const Output restored = Save({"restore", "5", "--data-dir", folder.path()});
  ASSERT_EQ(restored.code, 0) << restored.err;
  const std::vector<KeptSave> kepts = KeptSaves(folder.File("database.txt"));
  // Still 999: number 5 has left the list and the name from the time has joined it.
  ASSERT_EQ(kepts.size(), 999u);
  // Names from the time sort after all the numbers, so the new one is last. It has no number of
  // its own, which -1 marks.
  const KeptSave& byTime = kepts.back();
  EXPECT_EQ(byTime.number, -1);
  EXPECT_NE(restored.out.find("Kept the present save as " + byTime.path), std::string::npos) << restored.out;
  EXPECT_TRUE(Files(folder.path())[fs::path(byTime.path).filename().string()] == Text(present));
  EXPECT_TRUE(Files(folder.path())["database.txt"] == Text(kept));

  const Output list = Save({"restore", "--data-dir", folder.path()});
  // The spaces around the label keep it from matching inside a longer text such as a path. The
  // entry is then cut at the end of its line, so the level checked next belongs to this save.
  const size_t line = list.out.find("  " + byTime.label + "  ");
  ASSERT_NE(line, std::string::npos) << list.out;
  const std::string entry = list.out.substr(line, list.out.find('\n', line) - line);
  // The present save stores level 2, shown as level 3.
  EXPECT_NE(entry.find("good, level 3"), std::string::npos)
      << "the present save, listed by its time: " << entry;

  // And back again: the number set free takes the restored one.
  ASSERT_EQ(Save({"restore", byTime.label, "--data-dir", folder.path()}).code, 0);
  // With 5 the only free number, the save put aside returns to exactly that name, and the name
  // from the time is gone.
  EXPECT_TRUE(Files(folder.path()) == before);
}

// Names from the same second never take one another's place, nor anyone else's; they list in the
// order they were made.
TEST(SaveTools, NamesFromTheTimeNeverReplaceAFile) {
  TempFolder folder;
  const std::string path = folder.File("database.txt");
  // With 1 to 999 taken, KeepAside has to fall back to names from the time.
  for (int n = 1; n <= 999; ++n) std::ofstream(path + ".broken-" + std::to_string(n)) << n;
  // A fixed time makes the names predictable: the clock part 10:15:02 becomes 101502.
  const auto when = std::chrono::sys_days{std::chrono::year{2025} / 3 / 14} + std::chrono::hours{10} +
                    std::chrono::minutes{15} + std::chrono::seconds{2};
  // This file holds the first suffix that would be tried, before any name is made, so the names
  // must skip it.
  ASSERT_TRUE(engine::Storage::WriteAtomic(path + ".broken-20250314-101502-2", "someone's"));
  std::vector<std::string> names;
  for (int i = 0; i < 10; ++i) {
    // A fresh file is put at the same path in each round, for KeepAside to move away under the
    // next name.
    ASSERT_TRUE(engine::Storage::WriteAtomic(path, "broken " + std::to_string(i)));
    std::string error;
    names.push_back(KeepAside(path, &error, when));
    ASSERT_FALSE(names.back().empty()) << error;
  }
  // The first name has no suffix. The second would be -2, which is taken, so it gets -3, and from
  // there names[i] ends in i + 2: names[9] in -11.
  EXPECT_EQ(names[0], path + ".broken-20250314-101502");
  EXPECT_EQ(names[1], path + ".broken-20250314-101502-3");
  EXPECT_EQ(names[9], path + ".broken-20250314-101502-11");
  EXPECT_EQ(engine::Storage::ReadAll(path + ".broken-20250314-101502-2").text, "someone's");
  const std::vector<KeptSave> kept = KeptSaves(path);
  // The ten names made here and the one file that was there before make the 11.
  ASSERT_EQ(kept.size(), 999u + 11u);
  // Index 998 is the last number and 999 the first name from the time. Suffix k then stands at 998
  // + k, so -9 is at 1007 and -10 at 1008. Suffixes are compared as numbers: sorted as text, -10
  // would come before -2.
  EXPECT_EQ(kept[998].label, "999");
  EXPECT_EQ(kept[999].label, "20250314-101502");
  EXPECT_EQ(kept[1000].label, "20250314-101502-2");
  EXPECT_EQ(kept[1007].label, "20250314-101502-9");
  EXPECT_EQ(kept[1008].label, "20250314-101502-10");
  EXPECT_EQ(kept[1009].label, "20250314-101502-11");
}

TEST(SaveTools, BadUseSaysSoAndChangesNothing) {
  // In turn: no action, an unknown one, a label that is neither a number nor a time, a time
  // without its seconds, two paths, an option without its value, and an option that show does not
  // have.
  for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                               {"mend"},
                                               {"restore", "x"},
                                               {"restore", "20250314-1015"},
                                               {"check", "a", "b"},
                                               {"check", "--data-dir"},
                                               {"show", "--force"}}) {
    const Output result = Save(args);
    // The first case is empty, so args[0] may be read only after that has been checked.
    EXPECT_EQ(result.code, save_exit::kUsage) << (args.empty() ? "" : args[0]);
    EXPECT_NE(result.err.find("merge-duel save:"), std::string::npos);
  }
  // Asking for help is not bad use, so it must end with 0.
  EXPECT_EQ(Save({"--help"}).code, 0);
}

// The program hands `save ...` to the tools without starting the game.
TEST(SaveTools, TheBinaryRunsThemBeforeAnyGameOption) {
  TempFolder folder;
  ASSERT_TRUE(WriteSave(folder.path(), ReturningPlayerSave()));
  const GameRun run = RunGame("save check --data-dir " + folder.path());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_GE(run.Find("The save is good."), 0);
  // The game's log file must be absent from the data folder, the sign that the command ended
  // without the game starting.
  EXPECT_FALSE(fs::exists(folder.File("merge-duel.log")));
}

}  // namespace
}  // namespace md::testing
