/*
 * Changes a running game's records, or prepares a folder before a game boots on it, and then
 * compares the save file with what memory holds. The fixture tests start after loading with an
 * emptied log, so they can count writes by the log lines that equal the save's path. The other
 * tests put a file, link or other entry in place first, because they check what loading makes of
 * it. Writes finish apart from the change that asked for them, so the checks settle the writer
 * before they look. Expected text comes from DatabaseJson::ToCompactJson on the live database.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <regex>

#include "data/database_json.h"
#include "harness/folder_snapshot.h"
#include "harness/game_harness.h"
#include "hub/hub_services.h"

namespace md::testing {
namespace {

namespace fs = std::filesystem;

// A booted game past start-up, with the log counting save writes.
class SaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.Boot();
    game.StepSeconds(2.5);
    // Loading must be over before a test changes anything; a fatal failure here also keeps the
    // test body from running.
    ASSERT_NE(game.LogIndex("InitDataGame"), -1);
    // Drops the start-up lines, so that counts begin at zero and log searches find only what the
    // test caused.
    game.engine().log.ClearCaptured();
  }
  // Gives the total since SetUp, not since the last call. Only a line equal to the path counts, so
  // "cannot write the save" followed by the path is not taken for a write.
  int Writes() {
    game.SettleSave();
    int count = 0;
    for (const auto& line : game.engine().log.captured())
      if (line.text == game.SavePath()) ++count;
    return count;
  }
  std::string FileText() {
    game.SettleSave();
    return engine::Storage::ReadAll(game.SavePath()).text.value_or("<none>");
  }
  Database& db() { return DatabaseControler::instance->Database; }

  GameHarness game{11};
};

TEST_F(SaveFileTest, SavingOperationsWriteTheWholeFileEachTime) {
  PlayerInfoData& player = db().PlayerInfoData;
  player.AddValueDatabase(TypeDatabase::Coin, -50);
  game.SettleSave();  // else the writer would take only the newer of the two
  player.AddValueDatabase(TypeDatabase::MeleeCoin, 10);
  EXPECT_EQ(Writes(), 2);
  EXPECT_EQ(FileText(), DatabaseJson::ToCompactJson(db()));
  // Adding 10 has to give 60, so this check relies on a default save that starts with 50.
  EXPECT_EQ(player.GetValueDatabase(TypeDatabase::MeleeCoin), 60);

  // Operations that change nothing leave the file as it is, without writing it again.
  const std::string before = FileText();
  // Neither 7 nor -1 may reach a stored value, and skin 0 must count as unlocked already. The
  // write count therefore stays at 2.
  player.OverrideValueDatabase(static_cast<TypeDatabase>(7), 99);
  player.AddValueDatabase(static_cast<TypeDatabase>(-1), 99);
  db().SkinSlotData.UnlockSkin(0);
  EXPECT_EQ(Writes(), 2);
  EXPECT_EQ(FileText(), before);
  EXPECT_EQ(player.GetValueDatabase(static_cast<TypeDatabase>(4)), 0);

  // Each closure runs only when the loop calls it. The music state is inverted rather than set, so
  // it is a real change whatever the default is.
  for (const auto& change : std::initializer_list<std::function<void()>>{
           [&] { db().SettingData.OverrideState_Music(!db().SettingData.GetState_Music()); },
           [&] { db().TutorialData.OverrideValue_Step(3); }, [&] { db().SkinSlotData.SetCurrentSkin(1); },
           [&] { db().SkinSlotData.SetVictorySkin(5); }}) {
    change();
    // Without settling here the four changes could merge into fewer writes; this way the total
    // goes from 2 to 6.
    game.SettleSave();
  }
  EXPECT_EQ(Writes(), 6);
  EXPECT_EQ(FileText(), DatabaseJson::ToCompactJson(db()));
}

// Setting the same step again leaves the text unchanged, so another write can only come from the
// store noticing that the file is no longer the one it wrote.
TEST_F(SaveFileTest, AnUnchangedSaveIsWrittenAgainOnlyWhenTheFileMayDiffer) {
  db().TutorialData.OverrideValue_Step(4);
  ASSERT_EQ(Writes(), 1);
  struct Case {
    const char* name;
    std::function<void()> touchFile;
  };
  const Case cases[] = {
      {"replaced by someone else", [&] { ASSERT_TRUE(engine::Storage::WriteAtomic(game.SavePath(), "{}")); }},
      {"deleted", [&] { fs::remove(game.SavePath()); }},
      {"deleted by the store", [] { DatabaseControler::instance->jsonConverter->OnDeleteJsonDatabase(); }},
  };
  // Starts from the write already counted, so the three cases expect totals of 2, 3 and 4. Each
  // ends with a restored file, from which the next one begins.
  int writes = 1;
  for (const Case& c : cases) {
    c.touchFile();
    db().TutorialData.OverrideValue_Step(4);
    EXPECT_EQ(Writes(), ++writes) << c.name;
    EXPECT_EQ(FileText(), DatabaseJson::ToCompactJson(db())) << c.name;
  }
  // After a failed write the next one goes to disk even with the same text.
  fs::remove(game.SavePath());
  // A folder at the save's path makes the write of step 5 fail. Memory then holds a text that
  // never reached the disk.
  fs::create_directory(game.SavePath());
  db().TutorialData.OverrideValue_Step(5);
  game.SettleSave();
  fs::remove(game.SavePath());
  db().TutorialData.OverrideValue_Step(5);
  // The total is 5 and not 6, because the failed attempt logs no line that equals the path.
  EXPECT_EQ(Writes(), writes + 1);
  EXPECT_EQ(FileText(), DatabaseJson::ToCompactJson(db()));
}

TEST_F(SaveFileTest, PausingOrQuittingTheAppWritesWhatThePlayerSees) {
  db().SkillSlotData.AddSkill(3, 1, 2);  // memory only, like any change not yet saved
  game.engine().ApplicationPause(false);
  EXPECT_EQ(Writes(), 0) << "coming back changes nothing";
  game.engine().ApplicationPause(true);
  EXPECT_EQ(Writes(), 1);
  EXPECT_EQ(FileText(), DatabaseJson::ToCompactJson(db()));
  // Gives quitting something new to write; the file already holds the text from the pause.
  db().SkillSlotData.RemoveSkill(3);
  game.engine().ApplicationQuit();
  EXPECT_EQ(Writes(), 2);
  EXPECT_EQ(FileText(), DatabaseJson::ToCompactJson(db()));
}

TEST(SaveFileStartUp, PausingBeforeTheSaveIsReadKeepsTheFileUntouched) {
  TempFolder folder;
  const std::string path = folder.File("database.txt");
  // A coin count that only the file can supply, so finding 1234 later shows that loading read it.
  const std::string saved = R"({"PlayerInfoData":{"Coin":1234}})";
  ASSERT_TRUE(engine::Storage::WriteAtomic(path, saved));
  ASSERT_TRUE(engine::Storage::WriteAtomic(path + ".tmp", "half a save"));
  GameHarness game(4, folder.path());
  game.Boot();
  game.StepFrames(2);  // the loading bar is still filling
  // Memory still holds the defaults here. Writing them now would replace the player's 1234 coins
  // before they were ever read.
  game.engine().ApplicationPause(true);
  game.engine().ApplicationQuit();
  EXPECT_EQ(engine::Storage::ReadAll(path).text, saved);
  game.engine().ApplicationPause(false);  // the player is back: the loading goes on
  game.StepSeconds(2.5);
  EXPECT_EQ(DatabaseControler::instance->Database.PlayerInfoData.GetValueDatabase(TypeDatabase::Coin), 1234);
  EXPECT_FALSE(fs::exists(path + ".tmp")) << "the leftover of a crashed write is removed";
}

TEST_F(SaveFileTest, BoardChangesReachTheFileOnlyWithTheNextWrite) {
  db().TutorialData.OverrideValue_Step(1);
  // Taken after the write of step 1 has settled, so a later difference can only come from the
  // board change.
  const std::string before = FileText();
  db().SkillSlotData.AddSkill(4, 1, 4);
  EXPECT_EQ(FileText(), before);
  // Still the one write of step 1: adding the skill asked for none.
  EXPECT_EQ(Writes(), 1);
  db().SkillSlotData.RemoveSkill(4);
  const SlotData& slot = db().SkillSlotData.slotDatas[4];
  // Removing a skill clears the slot's state, type and level but keeps its id.
  EXPECT_EQ(slot, (SlotData{4, false, 0, 0}));
  db().SkillSlotData.AddSkill(2, 0, 3);
  // The step has to differ from the 1 set before, so that it causes the write that carries slot 2
  // along. The text searched for also fixes the order of the slot's keys.
  db().TutorialData.OverrideValue_Step(2);
  EXPECT_NE(FileText().find(R"({"SlotId":2,"state":true,"skillType":0,"levelSkill":3})"), std::string::npos);
}

TEST_F(SaveFileTest, WrittenSaveReadsBackEqual) {
  // Added before the unlock, because a skill alone stays in memory and the unlock's write takes it
  // to disk. Type 1, level 9 and skin 69 are the highest values that fit the shape given below.
  db().SkillSlotData.AddSkill(0, 1, 9);
  db().SkinSlotData.UnlockSkin(69);
  // The shape matches the limits that the repair test checks: 12 slots, 70 skins, types below 2
  // and levels below 10.
  const auto parsed = DatabaseJson::Parse(FileText(), Database{}, SaveShape{12, 70, 2, 10});
  ASSERT_TRUE(parsed.ok) << parsed.error;
  EXPECT_EQ(parsed.database, db());
  EXPECT_TRUE(parsed.repairs.empty());
}

TEST_F(SaveFileTest, FailedWriteIsLoggedAndTheNextWriteTriesAgain) {
  fs::remove(game.SavePath());
  fs::create_directory(game.SavePath());  // nothing can be renamed over a folder
  db().PlayerInfoData.AddValueDatabase(TypeDatabase::Coin, 5);
  game.SettleSave();
  EXPECT_NE(game.LogIndex("cannot write the save " + game.SavePath()), -1);
  EXPECT_EQ(Writes(), 0);
  // Memory keeps the change whose write failed, so the second addition must end at this value plus
  // 5.
  const int coins = db().PlayerInfoData.GetValueDatabase(TypeDatabase::Coin);
  fs::remove(game.SavePath());
  db().PlayerInfoData.AddValueDatabase(TypeDatabase::Coin, 5);
  EXPECT_EQ(Writes(), 1);
  EXPECT_EQ(db().PlayerInfoData.GetValueDatabase(TypeDatabase::Coin), coins + 5);
  EXPECT_EQ(FileText(), DatabaseJson::ToCompactJson(db()));
  // The failed attempt must not leave its temporary file behind either.
  for (const auto& entry : fs::directory_iterator(game.dataFolder()))
    EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(SaveFileTest, DeletingTheFileKeepsMemoryAndTheNextWriteRestoresIt) {
  db().PlayerInfoData.AddValueDatabase(TypeDatabase::Coin, 1);
  // Follows the change with no settling between, so the file must be gone even when that change's
  // write was still waiting.
  DatabaseControler::instance->jsonConverter->OnDeleteJsonDatabase();
  EXPECT_FALSE(fs::exists(game.SavePath()));
  DatabaseControler::instance->jsonConverter->OnDeleteJsonDatabase();  // no file: nothing happens
  const int coins = db().PlayerInfoData.GetValueDatabase(TypeDatabase::Coin);
  // This changes only a setting, yet the new file must hold the whole database, coins included.
  db().SettingData.OverrideState_SFX(false);
  EXPECT_EQ(FileText(), DatabaseJson::ToCompactJson(db()));
  EXPECT_EQ(db().PlayerInfoData.GetValueDatabase(TypeDatabase::Coin), coins);
}

// Unusable save files are kept aside under a new name and the default save is used.
TEST(BrokenSaveFile, IsKeptAsideAndTheDefaultSaveServes) {
  struct Case {
    const char* name;
    std::string content;  // empty: a folder stands where the file should be
  };
  // The binary case gives its length because a plain C string would end at the leading zero byte.
  // The 12 are three raw bytes, the eight of " garbage" and the literal's closing zero.
  const Case cases[] = {
      {"not JSON", "{\"PlayerInfoData\":{\"Coin\":"},
      {"top level array", "[1,2,3]"},
      {"empty", " "},
      {"binary", std::string("\x00\xff\xfe garbage", 12)},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    const std::string path = folder.File("database.txt");
    ASSERT_TRUE(engine::Storage::WriteAtomic(path, c.content));
    // Takes the first number, so the new broken save must go to .broken-2 and leave this one as it
    // is.
    ASSERT_TRUE(engine::Storage::WriteAtomic(path + ".broken-1", "an older broken save"));
    GameHarness game(4, folder.path());
    game.Boot();
    // A copy made before loading reaches the save, when memory still holds the defaults.
    const Database defaults = DatabaseControler::instance->Database;
    game.StepSeconds(2.5);
    EXPECT_NE(game.LogIndex("cannot use the save " + path), -1) << c.name;
    EXPECT_FALSE(fs::exists(path)) << c.name;
    EXPECT_EQ(engine::Storage::ReadAll(path + ".broken-2").text, c.content) << c.name;
    EXPECT_EQ(engine::Storage::ReadAll(path + ".broken-1").text, "an older broken save") << c.name;
    // Loading goes on to its end after the save was refused, with its steps in the usual order.
    EXPECT_GT(game.LogIndex("InitDataGame"), game.LogIndex("CheckDatabase")) << c.name;
    EXPECT_EQ(DatabaseControler::instance->Database, defaults) << c.name;
    DatabaseControler::instance->Database.TutorialData.OverrideValue_Step(1);
    game.SettleSave();
    EXPECT_TRUE(fs::exists(path)) << "the next saving change writes a fresh file: " << c.name;
  }
}

TEST(BrokenSaveFile, AWrongTypeCostsOnlyThatFieldAndTheOriginalIsKeptAside) {
  TempFolder folder;
  const std::string path = folder.File("database.txt");
  // Only Coin has the wrong type; Level and step are valid and must survive.
  const std::string original = R"({"PlayerInfoData":{"Coin":"lots","Level":5},"TutorialData":{"step":7}})";
  ASSERT_TRUE(engine::Storage::WriteAtomic(path, original));
  GameHarness game(4, folder.path());
  game.Boot();
  const int defaultCoins =
      DatabaseControler::instance->Database.PlayerInfoData.GetValueDatabase(TypeDatabase::Coin);
  game.StepSeconds(2.5);
  const Database& db = DatabaseControler::instance->Database;
  EXPECT_NE(game.LogIndex("PlayerInfoData.Coin: expected an integer"), -1);
  EXPECT_NE(game.LogIndex("kept it as " + path + ".broken-1"), -1);
  EXPECT_EQ(engine::Storage::ReadAll(path + ".broken-1").text, original);
  EXPECT_EQ(db.PlayerInfoData.GetValueDatabase(TypeDatabase::Coin), defaultCoins);
  EXPECT_EQ(db.PlayerInfoData.GetValueDatabase(TypeDatabase::Level), 5);
  EXPECT_EQ(db.TutorialData.GetStep(), 7);
  // The test changes nothing before this, so the new text can only come from a write that loading
  // itself asked for.
  game.SettleSave();
  EXPECT_EQ(engine::Storage::ReadAll(path).text, DatabaseJson::ToCompactJson(db))
      << "the repair is saved at once";
}

// What stands where the save should be and cannot be one: refused without reading it.
TEST(BrokenSaveFile, OnlyARegularFileOfSaveSizeIsRead) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    // True when the entry is moved to .broken-1, false when it stays where it stands.
    bool keptAside;
  };
  // clang-format off
  const Case cases[] = {
      {"more than 1 MB", [](const std::string& p) { ASSERT_TRUE(engine::Storage::WriteAtomic(p, "{\"Name\":\"" + std::string(1 << 20, 'x') + "\"}")); }, true},
      {"a folder", [](const std::string& p) { fs::create_directory(p); }, false},
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, false},
      {"a link to a device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, false},
      {"a socket", [](const std::string& p) { MakeSocket(p); }, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Names the case in failures raised inside make as well, where the case's name is out of
    // reach.
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string path = folder.File("database.txt");
    c.make(path);
    GameHarness game(4, folder.path());
    game.Boot();
    const Database defaults = DatabaseControler::instance->Database;
    game.StepSeconds(2.5);
    EXPECT_NE(game.LogIndex("cannot use the save " + path), -1);
    EXPECT_GT(game.LogIndex("InitDataGame"), game.LogIndex("CheckDatabase"));
    EXPECT_EQ(DatabaseControler::instance->Database, defaults);
    EXPECT_EQ(fs::exists(path + ".broken-1"), c.keptAside);
    // symlink_status looks at the link itself, whereas a plain exists would follow it to the
    // device.
    EXPECT_EQ(fs::exists(fs::symlink_status(path)), !c.keptAside);
    if (c.keptAside) continue;
    // What the game left alone it does not replace later either: the saves fail and say so.
    const fs::file_type standing = fs::symlink_status(path).type();
    DatabaseControler::instance->Database.TutorialData.OverrideValue_Step(1);
    game.SettleSave();
    EXPECT_NE(game.LogIndex("cannot write the save " + path), -1);
    // A save renamed into place would have turned this entry into a regular file.
    EXPECT_EQ(fs::symlink_status(path).type(), standing);
    EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".tmp")));
  }
}

// Only a plain file at the temporary name is a leftover of a crashed write; anything else stays,
// and the saves fail, saying why, until it is gone.
TEST(SaveFileStartUp, WhatElseStandsAtTheTemporaryNameIsLeftAlone) {
  struct Case {
    const char* name;
    std::function<void(const std::string& temporary)> make;
    const char* kind;
  };
  // clang-format off
  const Case cases[] = {
      {"an empty folder", [](const std::string& t) { fs::create_directory(t); }, "a folder"},
      {"a FIFO", [](const std::string& t) { ASSERT_EQ(::mkfifo(t.c_str(), 0644), 0); }, "a FIFO"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string path = folder.File("database.txt");
    const std::string saved = R"({"PlayerInfoData":{"Coin":1234}})";
    ASSERT_TRUE(engine::Storage::WriteAtomic(path, saved));
    // Comes after the save is written, since with this name taken a write to the path is expected
    // to fail.
    c.make(path + ".tmp");
    const fs::file_type standing = fs::symlink_status(path + ".tmp").type();
    GameHarness game(4, folder.path());
    game.Boot();
    game.StepSeconds(2.5);
    // Reading does not depend on the temporary name, so the coins still load.
    EXPECT_EQ(DatabaseControler::instance->Database.PlayerInfoData.GetValueDatabase(TypeDatabase::Coin),
              1234);
    DatabaseControler::instance->Database.TutorialData.OverrideValue_Step(1);
    game.SettleSave();
    EXPECT_NE(game.LogIndex("cannot write the save " + path + ": " + path + ".tmp is " + c.kind), -1);
    EXPECT_EQ(fs::symlink_status(path + ".tmp").type(), standing);
    // A refused write leaves the earlier save whole, byte for byte.
    EXPECT_EQ(engine::Storage::ReadAll(path).text, saved);
  }
}

// Through a link the game reads the save where the link leads and writes it there; the link stays.
TEST(SaveFileStartUp, ALinkedSaveIsReadAndWrittenWhereTheLinkLeads) {
  TempFolder folder;
  fs::create_directory(folder.File("synced"));
  const std::string target = folder.File("synced/merge-duel.json");
  ASSERT_TRUE(engine::Storage::WriteAtomic(target, R"({"PlayerInfoData":{"Coin":1234}})"));
  // The target is relative, so it is resolved from the folder that holds the link, not from the
  // working directory.
  fs::create_symlink("synced/merge-duel.json", folder.File("database.txt"));
  GameHarness game(4, folder.path());
  game.Boot();
  game.StepSeconds(2.5);
  Database& db = DatabaseControler::instance->Database;
  EXPECT_EQ(db.PlayerInfoData.GetValueDatabase(TypeDatabase::Coin), 1234);
  db.PlayerInfoData.AddValueDatabase(TypeDatabase::Coin, 6);
  db.TutorialData.OverrideValue_Step(2);
  game.SettleSave();
  // Renaming a new file over the link would have replaced it and cut the save off from its target.
  EXPECT_TRUE(fs::is_symlink(folder.File("database.txt")));
  EXPECT_EQ(engine::Storage::ReadAll(target).text, DatabaseJson::ToCompactJson(db));
  EXPECT_FALSE(fs::exists(folder.File("database.txt.tmp")));
  EXPECT_FALSE(fs::exists(target + ".tmp"));
}

// Whatever holds the other names, a broken save is kept under a free one and never overwritten.
TEST(BrokenSaveFile, IsKeptUnderAFreeNameWhateverHoldsTheOthers) {
  struct Case {
    const char* name;
    std::function<void(const std::string& save)> make;
    const char* keptAs;  // the kept name after "database.txt.broken-", as a pattern
  };
  // clang-format off
  const Case cases[] = {
      {"a link that leads nowhere holds 1", [](const std::string& p) { fs::create_symlink("gone", p + ".broken-1"); }, "2"},
      {"a folder holds 1", [](const std::string& p) { fs::create_directory(p + ".broken-1"); }, "2"},
      {"every number is taken", [](const std::string& p) { for (int n = 1; n <= 999; ++n) std::ofstream(p + ".broken-" + std::to_string(n)) << n; }, "[0-9]{8}-[0-9]{6}"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string path = folder.File("database.txt");
    c.make(path);
    // Taken before the broken save exists, so it holds just the entries that must come through
    // unchanged.
    const auto others = FolderSnapshot(folder.path());
    ASSERT_TRUE(engine::Storage::WriteAtomic(path, "{not a save"));
    GameHarness game(4, folder.path());
    game.Boot();
    game.StepSeconds(2.5);
    const std::string said = "kept it as " + path + ".broken-";
    const int line = game.LogIndex(said);
    ASSERT_NE(line, -1);
    const std::string& text = game.engine().log.captured()[static_cast<size_t>(line)].text;
    // Cuts the label out of the log line: from "database.txt.broken-2 and started" it takes "2".
    // The pattern must match the whole label.
    const size_t from = text.find(said) + said.size();
    const std::string label = text.substr(from, text.find(" and started", from) - from);
    EXPECT_TRUE(std::regex_match(label, std::regex(c.keptAs))) << text;
    EXPECT_EQ(engine::Storage::ReadAll(path + ".broken-" + label).text, "{not a save");
    DatabaseControler::instance->Database.TutorialData.OverrideValue_Step(1);  // a fresh save
    game.SettleSave();
    auto after = FolderSnapshot(folder.path());
    // Takes out the kept save, which must be there exactly once, and then the files the game makes
    // itself. What remains must equal the first snapshot.
    EXPECT_EQ(after.erase("database.txt.broken-" + label), 1u);
    after.erase("database.txt");
    after.erase("merge-duel.log");
    after.erase("analytics.jsonl");
    EXPECT_EQ(after, others);
  }
}

TEST(BrokenSaveFile, RepairableValuesAreReplacedAndLogged) {
  TempFolder folder;
  const std::string path = folder.File("database.txt");
  // Skin 99, type 4 and level 12 are out of range, Extra is an unknown key, and one slot stands
  // where twelve belong.
  ASSERT_TRUE(engine::Storage::WriteAtomic(
      path, R"({"PlayerInfoData":{"Coin":77,"Extra":1},"SkinSlotData":{"currentSkin":99},)"
            R"("SkillSlotData":{"slotDatas":[{"SlotId":5,"state":true,"skillType":4,"levelSkill":12}]}})"));
  GameHarness game(4, folder.path());
  game.Boot();
  game.StepSeconds(2.5);
  const Database& db = DatabaseControler::instance->Database;
  EXPECT_NE(game.LogIndex("Read database success"), -1);
  EXPECT_NE(game.LogIndex("currentSkin"), -1);
  EXPECT_EQ(db.PlayerInfoData.GetValueDatabase(TypeDatabase::Coin), 77);
  EXPECT_EQ(db.SkinSlotData.GetCurrentSkin(), 0);
  ASSERT_EQ(db.SkillSlotData.slotDatas.size(), 12u);
  // A slot's id follows its position, so the 5 in the file's first entry becomes 0.
  EXPECT_EQ(db.SkillSlotData.slotDatas[0].SlotId, 0);
  EXPECT_LT(db.SkillSlotData.slotDatas[0].skillType, 2);
  EXPECT_LT(db.SkillSlotData.slotDatas[0].levelSkill, 10);
  EXPECT_EQ(db.SkinSlotData.skinDatas.size(), 70u);
  EXPECT_TRUE(fs::exists(path)) << "a repairable file is not moved";
}

}  // namespace
}  // namespace md::testing
