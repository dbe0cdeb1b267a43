/*
 * Checks the numbers behind the simulate command with hand-made fights. Small careers go through
 * the statistics functions, one fight goes out to a table row and back, and argument lists go
 * through the option parser. The expected figures can all be worked out from the literals, so a
 * changed rule shows up as a wrong number.
 */
#include "app/simulate/career_stats.h"

#include <gtest/gtest.h>

#include "app/simulate/fight_table.h"
#include "app/simulate/simulate_options.h"

namespace md::simulate {
namespace {

// The defaults describe a plain fight, so a test spells out just what it is about. Fields not set
// here, such as coinsBefore and skin, keep their FightRecord defaults.
FightRecord Fight(int level, bool won, double playTime, int coins = 0, int hits = 3, double seconds = 12) {
  FightRecord f;
  f.level = level;
  f.won = won;
  f.playTime = playTime;
  f.coinsAfter = coins;
  f.hitsTaken = hits;
  f.seconds = seconds;
  return f;
}

// A fight counts from its own playTime onward: at 59 nothing has ended, so level 1 with 0 coins,
// while at exactly 60 the win gives level 2 and 100 coins. At 250 the latest fight is the loss at
// 240, which changes the coins but not the level.
TEST(CareerStats, LevelCoinsAndLosingRunsOverACareer) {
  const Career career = {Fight(1, true, 60, 100),   Fight(2, false, 120, 150), Fight(2, false, 180, 200),
                         Fight(2, false, 240, 260), Fight(2, true, 300, 400),  Fight(3, false, 360, 420)};
  // clang-format off
  const struct { double time; int level, coins; } moments[] = {
      {0, 1, 0},
      {59, 1, 0},
      {60, 2, 100},
      {250, 2, 260},
      {300, 3, 400},
      {1e9, 3, 420},
  };
  // clang-format on
  for (const auto& m : moments) {
    EXPECT_EQ(LevelAt(career, m.time), m.level) << m.time;
    EXPECT_EQ(CoinsAt(career, m.time), m.coins) << m.time;
  }
  // Index 0 stands for level 1. Level 2 was lost three times before its win, and the single loss
  // on level 3 counts although no win ends that run.
  EXPECT_EQ(LossStreaksByLevel(career, 3), (std::vector<int>{0, 3, 1}));
}

TEST(CareerStats, FiguresCountFirstHitLossesAndTheMedianCareersWorstRun) {
  // This first fight is the one loss with a single hit taken, so both first-hit figures are 1.
  Career a = {Fight(1, false, 10, 0, 1, 2), Fight(1, true, 20), Fight(2, true, 30)};
  Career b = {Fight(1, true, 10), Fight(2, false, 20), Fight(2, false, 30), Fight(2, true, 40)};
  Career c = {Fight(1, true, 10), Fight(2, false, 20), Fight(2, false, 30), Fight(2, false, 40)};
  const BalanceFigures f = Figure({a, b, c}, 1);
  EXPECT_EQ(f.fights, 11);
  EXPECT_EQ(f.wins, 5);
  EXPECT_EQ(f.firstHitLosses, 1);
  EXPECT_EQ(f.earlyFirstHitLosses, 1);
  // The worst runs are 1 for a, 2 for b and 3 for c: the overall worst is 3, the median career is
  // b with 2, and both happened on level 2.
  EXPECT_EQ(f.worstStreak, 3);
  EXPECT_EQ(f.worstStreakLevel, 2);
  EXPECT_EQ(f.medianStreakWorst, 2);
  EXPECT_EQ(f.medianStreakLevel, 2);
  ASSERT_EQ(f.bands.size(), 1u);
  EXPECT_EQ(f.bands[0].duration.count, 11);
  // Careers a and b end by winning level 2 and reach 3, c stays on 2; the median of 2, 3, 3 is 3.
  EXPECT_EQ(f.levelReached.median, 3);
  EXPECT_NE(FormatFigures(f).find("lost to the opponent's first hit: 1"), std::string::npos);
}

TEST(FightTable, RowsReadBackAndBrokenOnesAreLeftOut) {
  FightRecord f = Fight(12, true, 3600.25, 5400, 4, 17.5);
  f.fight = 40;
  f.coinsBefore = 300;
  f.skin = 9;
  f.health = 1100;
  f.boardStrength = 96;
  f.opponentHealth = 740;
  const std::string row = FormatFight(f);
  const auto back = ParseFight(row);
  ASSERT_TRUE(back);
  // Comparing the rows as text covers each written column without comparing doubles.
  EXPECT_EQ(FormatFight(*back), row);
  // clang-format off
  const std::string broken[] = {
      std::string(kFightColumns).substr(7),
      row.substr(0, row.size() - 3) + ",",
      "40,12,DRAW,17.50,300,5400,9,1100,96,740,4,3600.25",
      row + ",1",
      "",
  };
  // clang-format on
  for (const std::string& line : broken) EXPECT_FALSE(ParseFight(line)) << line;
}

// "nan" needs a case of its own because comparisons such as hours <= 0 are false for it.
TEST(SimulateOptions, ReadsFlagsAndRefusesBadOnes) {
  const auto parsed =
      ParseSimulateOptions({"--careers", "3", "--hours", "0.5", "--jobs", "2", "--seed", "9", "--out", "x"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_EQ(parsed.options->careers, 3);
  EXPECT_EQ(parsed.options->hours, 0.5);
  EXPECT_EQ(parsed.options->jobs, 2);
  EXPECT_EQ(parsed.options->seed, 9u);
  EXPECT_EQ(parsed.options->out, "x");
  // clang-format off
  const std::vector<std::string> bad[] = {
      {"--careers", "0"},
      {"--careers"},
      {"--hours", "-1"},
      {"--hours", "nan"},
      {"--jobs", "two"},
      {"--seed", "-4"},
      {"--out", ""},
      {"--fast"},
  };
  // clang-format on
  for (const auto& args : bad) EXPECT_FALSE(ParseSimulateOptions(args).options) << args[0];
  EXPECT_NE(SimulateUsage().find("--careers"), std::string::npos);
}

TEST(SimulateOptions, CareerSeedsDependOnTheBaseAndTheCareerOnly) {
  EXPECT_EQ(CareerSeed(1, 3), CareerSeed(1, 3));
  EXPECT_NE(CareerSeed(1, 3), CareerSeed(1, 4));
  EXPECT_NE(CareerSeed(1, 3), CareerSeed(2, 3));
}

}  // namespace
}  // namespace md::simulate
