/*
 * Runs the game's command line end to end. RunGame starts the game through a shell, after an
 * optional shell prefix, and hands back its exit code and output lines. The usual test makes a
 * TempFolder, points the data folder, scripts and output files into it, then checks the exit code,
 * what was said and which files were left. Find gives the index of a line holding a text, or -1,
 * so comparing two results checks their order. Exit code 1 stands for a script or an output that
 * failed, 2 for bad input or a session that cannot be kept.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/command_line.h"
#include "app/simulate/fight_table.h"
#include "harness/game_harness.h"
#include "harness/game_run.h"
#include "platform/storage/storage.h"

namespace md::testing {
namespace {

// With no save in the folder the run names the path it looked at and then starts a new game; no
// line may claim that a save was read.
TEST(CommandLine, HeadlessRunOnAnEmptyFolderStartsUpAndExits) {
  TempFolder folder;
  const GameRun run = RunGame("--headless --seconds 3 --seed 1 --data-dir " + folder.path());
  EXPECT_EQ(run.exitCode, 0);
  const int path = run.Find(folder.File("database.txt"));
  // An ASSERT, because the next search begins at this line; from -1 the order check below would
  // prove nothing.
  ASSERT_GE(path, 0);
  EXPECT_GT(run.Find("InitDataGame", path), path);
  EXPECT_EQ(run.Find("Read database success"), -1);
  EXPECT_TRUE(std::filesystem::exists(folder.File("merge-duel.log")));
}

// A data folder that cannot be used ends the run at once; nothing lands in another folder.
TEST(CommandLine, UnusableDataFolderStopsTheRun) {
  TempFolder folder;
  ASSERT_TRUE(engine::Storage::WriteAtomic(folder.File("file"), "x"));
  // Mode 0500 lets the folder be listed and entered but not written, so the save folder inside it
  // cannot be created.
  std::filesystem::create_directory(folder.File("locked"));
  ::chmod(folder.File("locked").c_str(), 0500);
  const bool root = ::geteuid() == 0;  // root ignores folder permissions
  // The path is a file, leads through a file, or lies in a folder that takes no new entries. The
  // third row gives no --data-dir, so the default place comes from XDG_DATA_HOME, which points at
  // a file too.
  const struct {
    std::string arguments, prefix;
    bool skip;
  } cases[] = {
      {"--data-dir " + folder.File("file"), "", false},
      {"--data-dir " + folder.File("file/save"), "", false},
      {"", "env XDG_DATA_HOME=" + folder.File("file") + " ", false},
      {"--data-dir " + folder.File("locked/save"), "", root},
  };
  for (const auto& c : cases) {
    if (c.skip) continue;
    // The run starts inside the temporary folder, so a log that fell back to the working directory
    // would land where the check after the loop looks for it.
    const GameRun run =
        RunGame("--headless --seconds 1 " + c.arguments, "cd " + folder.path() + " && " + c.prefix);
    EXPECT_EQ(run.exitCode, 2) << c.arguments << c.prefix;
    // An ASSERT, since lines[0] is read next. Exactly one line also means that nothing of a
    // started game was printed.
    ASSERT_EQ(run.lines.size(), 1u) << c.arguments << c.prefix;
    EXPECT_NE(run.lines[0].find("cannot use data folder"), std::string::npos) << run.lines[0];
  }
  EXPECT_FALSE(engine::Storage::Exists(folder.File("merge-duel.log")));
  ::chmod(folder.File("locked").c_str(), 0700);
}

// A folder the save cannot be written in: a run nobody plays stops at once, naming the reason,
// instead of playing on for minutes without saving.
TEST(CommandLine, AFolderThatTakesNoSaveStopsARunNobodyPlays) {
  TempFolder folder;
  const bool root = ::geteuid() == 0;  // root ignores folder permissions
  // Folder a holds a directory under the save's own name, b one under that name with .tmp added.
  // Both folders are writable themselves, so the refusal has to come from the entry inside and
  // name it.
  const struct {
    std::string name, folder, reason;
    bool skip;
  } cases[] = {
      {"/proc", "/proc", "cannot write in /proc", false},
      {"the save is a folder", folder.File("a"), "database.txt is not a file", false},
      {"its temporary is a folder", folder.File("b"), "database.txt.tmp is not a file", false},
      {"read-only", folder.File("c"), "cannot write in", root},
  };
  std::filesystem::create_directories(folder.File("a/database.txt"));
  std::filesystem::create_directories(folder.File("b/database.txt.tmp"));
  std::filesystem::create_directories(folder.File("c"));
  ::chmod(folder.File("c").c_str(), 0500);
  for (const auto& c : cases) {
    if (c.skip) continue;
    const GameRun run = RunGame("--headless --seconds 1 --data-dir " + c.folder);
    EXPECT_EQ(run.exitCode, 2) << c.name;
    // back() on an empty vector is undefined, so a silent run must end the test here. The reason
    // is expected in the last line: nothing may be printed after it.
    ASSERT_FALSE(run.lines.empty()) << c.name;
    EXPECT_NE(run.lines.back().find("the save cannot be written"), std::string::npos) << run.lines.back();
    EXPECT_NE(run.lines.back().find(c.reason), std::string::npos) << run.lines.back();
  }
  ::chmod(folder.File("c").c_str(), 0700);
}

TEST(CommandLine, HeadlessRunReadsAValidSave) {
  TempFolder folder;
  // The default save in a readable layout is a valid save file.
  ASSERT_TRUE(engine::Storage::WriteAtomic(
      folder.File("database.txt"),
      engine::Storage::ReadAll(std::string(MD_SOURCE_CONTENT_DIR) + "/save/default_save.json").text.value()));
  const GameRun run = RunGame("--headless --seconds 3 --data-dir " + folder.path());
  EXPECT_EQ(run.exitCode, 0);
  // Each later search starts at the line the one before it found, so the checks prove the order
  // path, success, CheckDatabase, InitDataGame. A text that is not found gives -1 and fails the
  // comparison with its predecessor.
  const int path = run.Find(folder.File("database.txt"));
  const int success = run.Find("Read database success", path);
  const int check = run.Find("CheckDatabase", success);
  EXPECT_GE(path, 0);
  EXPECT_GT(success, path);
  EXPECT_GT(check, success);
  EXPECT_GT(run.Find("InitDataGame", check), check);
}

// A save that is not JSON does not end the run: the error names the file, the game still starts
// after it and the exit code stays 0.
TEST(CommandLine, HeadlessRunKeepsABrokenSaveAside) {
  TempFolder folder;
  ASSERT_TRUE(engine::Storage::WriteAtomic(folder.File("database.txt"), "{not json"));
  const GameRun run = RunGame("--headless --seconds 3 --data-dir " + folder.path());
  EXPECT_EQ(run.exitCode, 0);
  const int error = run.Find("error: cannot use the save " + folder.File("database.txt"));
  EXPECT_GE(error, 0);
  EXPECT_GT(run.Find("InitDataGame", error), error);
  // The old bytes must survive unchanged under the new name. The text is optional, so a missing
  // file compares unequal and fails as well.
  EXPECT_EQ(engine::Storage::ReadAll(folder.File("database.txt.broken-1")).text, "{not json");
}

TEST(CommandLine, HeadlessScreenshotWritesAPng) {
  TempFolder folder;
  const GameRun run = RunGame("--headless --seconds 2 --seed 1 --screenshot " + folder.File("lobby.png") +
                              " --data-dir " + folder.path());
  EXPECT_EQ(run.exitCode, 0);
  const auto png = engine::Storage::ReadAll(folder.File("lobby.png")).text;
  ASSERT_TRUE(png);
  // These eight bytes are the signature that opens a PNG file. substr copes with a shorter file,
  // which then compares unequal.
  EXPECT_EQ(png->substr(0, 8), "\x89PNG\r\n\x1a\n");
}

// Success is claimed only for a file that was written; a script's run takes its last frame too.
TEST(CommandLine, HeadlessScreenshotReportsWhetherItWasWritten) {
  TempFolder folder;
  ASSERT_TRUE(engine::Storage::WriteAtomic(folder.File("run.script"), "wait 0.5\n"));
  const std::string script = " --script " + folder.File("run.script");
  // The rows with a script give no --seconds, so the end of the script ends the run. The folder
  // named missing does not exist and must not be created for the picture.
  const struct {
    std::string arguments, file;
    int exitCode;
  } cases[] = {
      {"--seconds 1", folder.File("plain.png"), 0},
      {script, folder.File("scripted.png"), 0},
      {"--seconds 1", folder.File("missing/plain.png"), 1},
      {script, folder.File("missing/scripted.png"), 1},
  };
  for (const auto& c : cases) {
    const GameRun run = RunGame("--headless --seed 1 " + c.arguments + " --screenshot " + c.file +
                                " --data-dir " + folder.path());
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << " " << c.file;
    // Both sides are truth values, so a row demands the message where it belongs and its absence
    // where it does not. Success printed next to exit code 1 would fail here.
    EXPECT_EQ(run.Find("screenshot in") >= 0, c.exitCode == 0) << c.arguments << " " << c.file;
    EXPECT_EQ(run.Find("cannot write screenshot " + c.file) >= 0, c.exitCode != 0) << c.file;
    EXPECT_EQ(engine::Storage::Exists(c.file), c.exitCode == 0) << c.file;
  }
}

// A file that takes nothing (a full disk, a pseudo-file), or stops taking more during the run, ends
// the run non-zero, naming the file: 1 for what the run leaves behind, 2 for a file refused at the
// start or a recording that could no longer be kept (the session would not replay).
TEST(CommandLine, FailedWritesAreNeverReportedAsSuccess) {
  TempFolder folder;
  ASSERT_TRUE(
      engine::Storage::WriteAtomic(folder.File("shot.script"), "wait 0.2\nscreenshot /dev/full\nwait 1\n"));
  // Files may grow to a few bytes only; ignoring the signal makes the write fail instead.
  const auto capped = [](size_t bytes) {
    // An ignored signal stays ignored in the programs the shell starts, so the game inherits that
    // and its write past the limit returns an error instead of killing it. The limit holds for
    // each file on its own, not for their sum.
    return "trap '' XFSZ; prlimit --fsize=" + std::to_string(bytes) + " ";
  };
  // The cap made from this lets the column line in and leaves 8 bytes for what follows. The file
  // is thus accepted at the start and fails at a later row, which is why that case expects 1 while
  // /dev/full for the same option expects 2.
  const size_t csvHeader = std::string(simulate::kFightColumns).size() - 7 + 1;
  // /dev/full opens like any file and refuses the bytes written to it, so a successful open proves
  // nothing; the result of the write has to be checked.
  const struct {
    std::string arguments, prefix;
    int exitCode;
    std::string says;
  } cases[] = {
      {"--seconds 1 --screenshot /dev/full", "", 1, "cannot write screenshot /dev/full"},
      {"--seconds 1 --screenshot /proc/self/status", "", 1, "cannot write screenshot /proc/self/status"},
      {"--script " + folder.File("shot.script"), "", 1,
       "line 2: screenshot /dev/full: cannot write /dev/full"},
      {"--seconds 1 --audio-out /dev/full", "", 1, "audio: cannot write /dev/full"},
      {"--seconds 1 --record /dev/full", "", 2, "--record: cannot write /dev/full"},
      {"--seconds 1 --autoplay --fights-csv /dev/full", "", 2, "cannot write /dev/full"},
      {"--seconds 30 --autoplay --record " + folder.File("input.txt"), capped(300), 2,
       "--record: cannot write " + folder.File("input.txt")},
      {"--seconds 40 --autoplay --seed 3 --fights-csv " + folder.File("fights.csv"), capped(csvHeader + 8), 1,
       "fights: cannot write " + folder.File("fights.csv")},
  };
  for (const auto& c : cases) {
    const GameRun run = RunGame("--headless " + c.arguments + " --data-dir " + folder.path(), c.prefix);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
    EXPECT_GE(run.Find(c.says), 0) << c.arguments;
    EXPECT_EQ(run.Find("screenshot in"), -1) << c.arguments;
    EXPECT_EQ(run.Find("audio: recorded"), -1) << c.arguments;
  }
}

TEST(CommandLine, ScriptRunsAgainstTheLiveGame) {
  TempFolder folder;
  const struct {
    const char* script;
    int exitCode;
    const char* says;
  } cases[] = {
      {"wait 2.5\ntap playGameButton\nexpect scene 1\nexpect GameManager visible\n", 0, "script: done"},
      {"wait 0.2\nexpect playGameButton visible\n", 1, "line 2"},
      {"wait 0.2\nscreenshot /nonexistent-folder/shot.png\nwait 1\n", 1, "line 2: screenshot"},
  };
  for (const auto& c : cases) {
    // The script of the previous case is overwritten but the data folder is shared, so a later
    // case starts from what the earlier ones left there.
    ASSERT_TRUE(engine::Storage::WriteAtomic(folder.File("run.script"), c.script));
    const GameRun run =
        RunGame("--headless --seed 4 --data-dir " + folder.path() + " --script " + folder.File("run.script"));
    EXPECT_EQ(run.exitCode, c.exitCode) << c.script;
    EXPECT_GE(run.Find(c.says), 0) << c.script;
  }
}

// A script that cannot be run stops the run before the game starts, saying why once.
TEST(CommandLine, ScriptThatCannotBeLoadedIsReportedOnce) {
  TempFolder folder;
  ASSERT_TRUE(engine::Storage::WriteAtomic(folder.File("bad.script"), "wait soon\n"));
  // /dev/zero never ends, so the kind of file has to be checked before reading; a folder gets the
  // same answer.
  const struct {
    std::string script, says;
  } cases[] = {
      {folder.File("bad.script"), "bad number of seconds"},
      {folder.File("missing.script"), "cannot open"},
      {folder.path(), "not a regular file"},
      {"/dev/zero", "not a regular file"},
  };
  for (const auto& c : cases) {
    const GameRun run = RunGame("--headless --seed 1 --data-dir " + folder.path() + " --script " + c.script);
    EXPECT_EQ(run.exitCode, 2) << c.script;
    int mentions = 0;
    // Adding a bool counts the matching lines. The colon matters where the script is the data
    // folder itself: its path also begins the path of the files in it, and lines naming those are
    // not a second report.
    for (const std::string& line : run.lines) mentions += line.find(c.script + ":") != std::string::npos;
    EXPECT_EQ(mentions, 1) << c.script;
    EXPECT_GE(run.Find(c.says), 0) << c.script;
    EXPECT_EQ(run.Find("InitDataGame"), -1) << c.script;
  }
}

// The shipped scripts run against the game as a player would play it.
TEST(CommandLine, ShippedScriptsPass) {
  for (const char* script :
       {"board_round.script", "battle_round.script", "skins_round.script", "reward_round.script"}) {
    // A new folder for each script, so that what one run saves is not where the next one starts.
    TempFolder folder;
    // A save that owns and has beaten skin 1, besides the starter.
    auto save = nlohmann::ordered_json::parse(
        engine::Storage::ReadAll(std::string(MD_SOURCE_CONTENT_DIR) + "/save/default_save.json")
            .text.value());
    // A list of pairs that begin with a string becomes a JSON object. The assignment replaces the
    // whole entry at index 1, so a field not named here is gone from it.
    save["SkinSlotData"]["skinDatas"][1] = {{"isUnlock", true}, {"isVictoryed", true}};
    save["TutorialData"]["step"] = 19;
    ASSERT_TRUE(engine::Storage::WriteAtomic(folder.File("database.txt"), save.dump()));
    const GameRun run = RunGame("--headless --seed 1 --data-dir " + folder.path() + " --script " +
                                std::string(MD_TEST_SCRIPTS) + "/" + script);
    EXPECT_EQ(run.exitCode, 0) << script;
    EXPECT_GE(run.Find("script: done"), 0) << script;
  }
}

// --speed only paces a run: the same seed plays the same game, step for step.
TEST(CommandLine, SpeedPlaysTheSameGame) {
  // Keeps the lines that begin with "fight " in the order printed, as a trace by which two games
  // can be compared.
  const auto fights = [](const GameRun& run) {
    std::vector<std::string> out;
    for (const std::string& line : run.lines)
      if (line.starts_with("fight ")) out.push_back(line);
    return out;
  };
  // Separate folders, since the second run would otherwise start from the save of the first.
  TempFolder slow, fast;
  const std::string arguments = "--headless --autoplay --seed 3 --seconds 40 --data-dir ";
  const GameRun a = RunGame(arguments + slow.path());
  const GameRun b = RunGame(arguments + fast.path() + " --speed 40");
  EXPECT_EQ(a.exitCode, 0);
  EXPECT_EQ(b.exitCode, 0);
  // Two empty lists are equal, so without this a seed that reaches no fight would pass.
  EXPECT_FALSE(fights(a).empty());
  EXPECT_EQ(fights(a), fights(b));
  const auto save = engine::Storage::ReadAll(slow.File("database.txt")).text;
  // Two absent files would compare equal too. The saves must match byte for byte, so a value that
  // differs from run to run, such as the time of day, has no place in them.
  ASSERT_TRUE(save);
  EXPECT_EQ(save, engine::Storage::ReadAll(fast.File("database.txt")).text);
}

// --seconds counts game seconds at any speed: a script's wait fits in them or does not.
TEST(CommandLine, SecondsCountGameTimeAtAnySpeed) {
  TempFolder folder;
  // A wait of 19.9 ends within the 20 seconds; one of 20.1 is still waiting when they are up,
  // which gives 1. If --seconds counted real time, speed 40 would let the longer wait finish.
  const struct {
    const char* script;
    int exitCode;
  } cases[] = {{"wait 19.9\n", 0}, {"wait 20.1\n", 1}};
  for (const char* speed : {"1", "40"})
    for (const auto& c : cases) {
      ASSERT_TRUE(engine::Storage::WriteAtomic(folder.File("run.script"), c.script));
      const GameRun run = RunGame("--headless --seed 1 --seconds 20 --speed " + std::string(speed) +
                                  " --data-dir " + folder.path() + " --script " + folder.File("run.script"));
      EXPECT_EQ(run.exitCode, c.exitCode) << c.script << " at speed " << speed;
    }
}

// Without a display the play command still runs: headless, and it says so.
TEST(CommandLine, WithoutADisplayTheGameFallsBackToHeadless) {
  TempFolder folder;
  // --headless is not given. env -u takes both display variables out of the game's environment, so
  // the result does not depend on the machine running the test.
  const GameRun run =
      RunGame("--seconds 2.5 --seed 1 --data-dir " + folder.path(), "env -u DISPLAY -u WAYLAND_DISPLAY ");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_GE(run.Find("running headless"), 0);
  EXPECT_GE(run.Find("InitDataGame"), 0);
}

// Values a run cannot honour are refused, with the range that would be accepted.
TEST(CommandLine, RefusesValuesThatCannotBeRunAndNamesTheRange) {
  const char* speed = "--speed needs a number from 0.01 to 1000";
  const char* seconds = "--seconds needs a number from 0 to 1000000000";
  // The upper bound is 60 times the highest number of seconds, 1000000000.
  const char* frames = "--frames needs a whole number from 1 to 60000000000";
  const char* maxFps = "--max-fps needs a whole number from 0 to 1000";
  // The bounds themselves are accepted: 0.01 and 1000 pass for --speed, 0.009 and 1000.5 do not.
  // nan is neither below nor above a bound, so a plain range check can let it through.
  // 99999999999999999999 does not fit in 64 bits, and -1 and -inf must be taken as values in spite
  // of their dash.
  const struct {
    std::string option, value;
    const char* error;  // null: accepted
  } cases[] = {
      {"--speed", "1e-9", speed},
      {"--speed", "0.009", speed},
      {"--speed", "nan", speed},
      {"--speed", "inf", speed},
      {"--speed", "1000.5", speed},
      {"--speed", "0.01", nullptr},
      {"--speed", "1000", nullptr},
      {"--seconds", "1e300", seconds},
      {"--seconds", "nan", seconds},
      {"--seconds", "-inf", seconds},
      {"--seconds", "1000000001", seconds},
      {"--seconds", "0", nullptr},
      {"--seconds", "1e9", nullptr},
      {"--frames", "0", frames},
      {"--frames", "60000000001", frames},
      {"--frames", "99999999999999999999", frames},
      {"--frames", "60000000000", nullptr},
      {"--max-fps", "-1", maxFps},
      {"--max-fps", "1001", maxFps},
      {"--max-fps", "60.5", maxFps},
      {"--max-fps", "0", nullptr},
      {"--max-fps", "1000", nullptr},
      {"--lang", "zh", nullptr},
      {"--lang", "en", nullptr},
      {"--lang", "fr", "--lang needs zh or en"},
      {"--lang", "EN", "--lang needs zh or en"},
  };
  for (const auto& c : cases) {
    // Parsed in this process without starting a game, so accepted extremes such as 1e9 seconds
    // cost no time.
    const CommandLineParse parsed = ParseCommandLine({c.option, c.value});
    EXPECT_EQ(parsed.options.has_value(), c.error == nullptr) << c.option << " " << c.value;
    EXPECT_EQ(parsed.error, c.error ? c.error : "") << c.option << " " << c.value;
  }
}

TEST(CommandLine, BadOptionsExitWithCodeTwoAndOneLine) {
  // Some options stand without a value, some have one that is unknown or out of range; --seconds 1
  // and --frames 2 are fine alone but refused together.
  const char* bad[] = {"--frobnicate",           "--seed",          "--seed abc",
                       "--window 100",           "--seconds -1",    "--speed 0",
                       "--seconds 1 --frames 2", "--ads sometimes", "--ads",
                       "--remote-config"};
  for (const char* arguments : bad) {
    const GameRun run = RunGame(arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments;
    EXPECT_EQ(run.lines.size(), 1u) << arguments;
  }
  const GameRun help = RunGame("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_GE(help.Find("--data-dir"), 0);
  EXPECT_GE(help.Find("--ads MODE"), 0);
  EXPECT_GE(help.Find("flaky"), 0);
  const GameRun version = RunGame("--version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_GE(version.Find("merge-duel "), 0);
}

}  // namespace
}  // namespace md::testing
