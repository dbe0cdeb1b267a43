/*
 * Plays the game headless while recording its input, then checks that replaying the recording
 * gives the same result. Each run goes through RunGame, and the tests judge it by its exit code,
 * the lines it printed and the files it left in a temporary folder. Besides the recorded sessions,
 * hand-written recordings check which inputs are refused before the game starts, and that a replay
 * can itself be recorded again. Files are written before the run that reads them, and outputs are
 * read after that run has returned.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/replay/input_recording.h"
#include "harness/game_harness.h"
#include "harness/game_run.h"
#include "platform/storage/storage.h"

namespace md::testing {
namespace {

// A file that cannot be read gives an empty string, so two equal reads alone do not show that
// either file exists.
std::string Read(const std::string& path) {
  return engine::Storage::ReadAll(path).text.value_or("");
}

// A session recorded while a script or the built-in player plays, then replayed from the same save
// with nothing but the recording: the same save and the same last frame, pixel for pixel.
TEST(InputReplay, ARecordedSessionRepeatsFrameForFrame) {
  struct Case {
    const char* name;
    std::string play;
    const char* recorded;  // a line the recording holds
  };
  // clang-format off
  const Case cases[] = {
      {"script", "--seed 4 --script " + std::string(MD_TEST_SCRIPTS) + "/board_round.script", " down "},
      {"autoplay", "--seed 5 --autoplay --seconds 25", " down "},
      {"keys", "--seed 4 --script " + std::string(MD_TEST_SCRIPTS) + "/keys_fight.script", " key Space\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The two runs start from equal saves in separate folders: a run writes its own database.txt,
    // so sharing one folder would start the replay from what the recording run left.
    TempFolder recorded, replayed;
    ASSERT_TRUE(WriteSave(recorded.path(), ReturningPlayerSave()));
    ASSERT_TRUE(WriteSave(replayed.path(), ReturningPlayerSave()));
    // The window size goes to both runs because their screenshots are compared byte for byte. The
    // seed and the script go only to the first run, so the replay has to take what it needs from
    // the recording.
    const std::string common = "--headless --window 540x960 ";
    const GameRun a = RunGame(common + c.play + " --data-dir " + recorded.path() + " --record " +
                              recorded.File("input.txt") + " --screenshot " + recorded.File("last.png"));
    ASSERT_EQ(a.exitCode, 0) << c.name;
    const std::string input = Read(recorded.File("input.txt"));
    // rfind from position 0 can match only at the very start, so this tests a prefix. The newline
    // pins the whole first line: a "merge-duel-input 12" would not pass.
    EXPECT_EQ(input.rfind("merge-duel-input 1\n", 0), 0u) << c.name;
    EXPECT_NE(input.find(c.recorded), std::string::npos) << c.name;
    EXPECT_NE(input.find(" end\n"), std::string::npos) << c.name;

    const GameRun b = RunGame(common + "--data-dir " + replayed.path() + " --replay " +
                              recorded.File("input.txt") + " --screenshot " + replayed.File("last.png"));
    ASSERT_EQ(b.exitCode, 0) << c.name;
    EXPECT_EQ(Read(replayed.File("database.txt")), Read(recorded.File("database.txt"))) << c.name;
    const std::string picture = Read(recorded.File("last.png"));
    // Two missing screenshots would compare equal as empty strings, so the first must hold bytes.
    EXPECT_FALSE(picture.empty()) << c.name;
    // EXPECT_TRUE on the comparison keeps a failure from printing two whole PNG files, as
    // EXPECT_EQ would.
    EXPECT_TRUE(picture == Read(replayed.File("last.png"))) << c.name << ": the last frames differ";
  }
}

TEST(InputReplay, ABadRecordingStopsTheRunBeforeItStarts) {
  TempFolder folder;
  ASSERT_TRUE(engine::Storage::WriteAtomic(folder.File("bad.txt"), "merge-duel-input 1\nseed 1\n5 tap\n"));
  ASSERT_TRUE(engine::Storage::WriteAtomic(folder.File("good.txt"), "merge-duel-input 1\nseed 1\n5 end\n"));
  // Opening a FIFO for reading waits until something opens it for writing, and nothing here does,
  // so the run must look at the file type first.
  ASSERT_EQ(::mkfifo(folder.File("fifo").c_str(), 0600), 0);
  ASSERT_TRUE(engine::Storage::WriteAtomic(folder.File("huge.txt"), "merge-duel-input 1\nseed 1\n"));
  // One byte over the limit is the smallest size that must be refused.
  std::filesystem::resize_file(folder.File("huge.txt"), kMaxInputRecordingBytes + 1);
  struct Case {
    std::string arguments;
    std::string says;
  };
  // clang-format off
  const Case cases[] = {
      {"--replay " + folder.File("missing.txt"), "cannot read it"},
      {"--replay " + folder.File("bad.txt"), "line 3: unknown event \"tap\""},
      {"--replay " + folder.File("good.txt") + " --seed 2", "recorded with seed 1, not 2"},
      {"--replay " + folder.File("good.txt") + " --autoplay", "without --autoplay or --script"},
      {"--replay", "--replay needs a file name"},
      {"--record", "--record needs a file name"},
      {"--record " + folder.path() + "/no/such/folder/r.txt", "cannot write"},
      {"--replay /dev/zero", "replay /dev/zero: not a regular file"},
      {"--replay /dev/urandom", "replay /dev/urandom: not a regular file"},
      {"--replay " + folder.File("fifo"), "fifo: not a regular file"},
      {"--replay " + folder.path(), "not a regular file"},
      {"--replay " + folder.File("huge.txt"),
       "huge.txt: more than " + std::to_string(kMaxInputRecordingBytes) + " bytes"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The guard ends a run that would wait for a writer to the FIFO.
    const GameRun run = RunGame("--headless --data-dir " + folder.path() + " " + c.arguments, "timeout 60 ");
    EXPECT_EQ(run.exitCode, 2) << c.arguments;
    // Find gives -1 when no line matches, so 0 or more means the message was printed.
    EXPECT_GE(run.Find(c.says), 0) << c.arguments;
    EXPECT_EQ(run.Find("InitDataGame"), -1) << c.arguments;
  }
}

TEST(InputReplay, AReplayRunsAsLongAsTheRecordedSessionAndLeavesWhenThePlayerDid) {
  TempFolder folder;
  // Three events at 30, 50 and 90: the replay must reproduce the absence as well as the end.
  ASSERT_TRUE(engine::Storage::WriteAtomic(folder.File("r.txt"),
                                           "merge-duel-input 1\nseed 1\n30 away\n50 back\n90 end\n"));
  const GameRun run = RunGame("--headless --data-dir " + folder.path() + " --replay " + folder.File("r.txt") +
                              " --fights-csv " + folder.File("x.csv"));
  // --fights-csv belongs to autoplay runs.
  EXPECT_EQ(run.exitCode, 2);
  // Replaying and recording at once shows that the events come out again with the numbers they
  // went in with.
  const GameRun replay = RunGame("--headless --data-dir " + folder.path() + " --replay " +
                                 folder.File("r.txt") + " --record " + folder.File("again.txt"));
  EXPECT_EQ(replay.exitCode, 0);
  const int left = replay.Find("replay: the player left the game");
  EXPECT_GE(left, 0);
  // Comparing the two positions checks the order of the messages, not just that both were printed.
  EXPECT_GT(replay.Find("replay: the player is back"), left);
  const std::string again = Read(folder.File("again.txt"));
  // The leading newline makes 30 the start of a line, so an event at 130 would not match.
  EXPECT_NE(again.find("\n30 away\n50 back\n90 end\n"), std::string::npos) << again;
}

}  // namespace
}  // namespace md::testing
