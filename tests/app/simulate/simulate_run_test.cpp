/*
 * Runs the simulate command through the game's own command line and checks exit codes, printed
 * text and the files it leaves. The main test plays the same two careers with one job and with
 * two, then compares the tables.
 */
#include <gtest/gtest.h>

#include <string>

#include "harness/game_harness.h"
#include "harness/game_run.h"
#include "platform/storage/storage.h"

namespace md::testing {
namespace {

// A file that cannot be read gives an empty string, so the content checks below fail instead of
// the read.
std::string Read(const std::string& path) {
  return engine::Storage::ReadAll(path).text.value_or("");
}

// Short careers, so the test stays quick: each still plays its first fights from a new save.
TEST(Simulate, ACareerPlaysTheSameWhateverTheNumberOfJobs) {
  TempFolder one, two;
  // 0.02 hours is 72 seconds of play per career. Both runs share the seed and differ in folder and
  // job count.
  const std::string common = "simulate --careers 2 --hours 0.02 --seed 5 --out ";
  const GameRun a = RunGame(common + one.path() + " --jobs 1");
  const GameRun b = RunGame(common + two.path() + " --jobs 2");
  ASSERT_EQ(a.exitCode, 0);
  ASSERT_EQ(b.exitCode, 0);
  const std::string csv = Read(one.File("fights.csv"));
  // rfind with position 0 tests for a prefix. It also keeps the comparison of the two tables from
  // passing on two empty strings.
  EXPECT_EQ(csv.rfind("career,fight,level,result,duration_s,", 0), 0u);
  // Careers are numbered from 0, fights and levels from 1.
  EXPECT_NE(csv.find("\n0,1,1,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\n1,1,1,"), std::string::npos) << csv;
  EXPECT_EQ(csv, Read(two.File("fights.csv")));
  for (const char* plot :
       {"duration_by_level.png", "win_rate_by_level.png", "level_over_time.png", "coins_over_time.png"})
    EXPECT_EQ(Read(one.File(plot)).rfind("\x89PNG\r\n\x1a\n", 0), 0u) << plot;
  EXPECT_NE(Read(one.File("summary.txt")).find("careers 2"), std::string::npos);
  EXPECT_GE(a.Find("simulate: 2/2 careers done"), 0);
}

TEST(Simulate, HelpAndBadOptions) {
  const GameRun help = RunGame("simulate --help");
  EXPECT_EQ(help.exitCode, 0);
  for (const char* flag : {"--careers", "--hours", "--jobs", "--seed", "--out"})
    EXPECT_GE(help.Find(flag), 0) << flag;
  const GameRun bad = RunGame("simulate --careers none");
  // Bad options end with code 2, while asking for help counts as success.
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_GE(bad.Find("--careers needs a whole number"), 0);
  const GameRun listed = RunGame("--help");
  EXPECT_GE(listed.Find("simulate"), 0);
  EXPECT_GE(listed.Find("--record FILE"), 0);
  EXPECT_GE(listed.Find("--replay FILE"), 0);
}

}  // namespace
}  // namespace md::testing
