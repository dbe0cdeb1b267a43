/*
 * Checks the arithmetic that turns simulated fights into balance figures, and the table rows and
 * command line around it. Careers are built by hand from fight records through two small helpers,
 * so the expected medians, rates and losing runs can be worked out on paper. The figures are
 * compared as numbers first, then as phrases in the formatted text. Rows and options go through
 * their parsers with both good and broken input. The tests share no state and need no order.
 */
#include "app/simulate/career_stats.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/simulate/fight_table.h"
#include "app/simulate/simulate_options.h"

namespace md::simulate {
namespace {

// The default of 3 hits keeps a lost fight out of the first-hit counts unless a test passes 1.
// Fields not set here keep the record's own defaults until a test overwrites them.
FightRecord Fight(int level, bool won, double playTime, int coins = 0, int hits = 3, double seconds = 12) {
  FightRecord f;
  f.level = level;
  f.won = won;
  f.playTime = playTime;
  f.coinsBefore = coins;
  f.coinsAfter = coins + 1000;  // the payout, mostly spent before the next fight
  f.hitsTaken = hits;
  f.seconds = seconds;
  return f;
}

// A fight counts from its end time on, that moment included: at 60 the won fight at level 1
// already gives level 2, while 59 still gives level 1 and no coins. A loss leaves the level as it
// was.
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
    // The answer is coinsBefore of the last fight ended by then: at 250 that is the fight of 240,
    // with 260. The payout in coinsAfter must not show.
    EXPECT_EQ(CoinsAt(career, m.time), m.coins) << m.time;
  }
  // Entry 0 is level 1. The win at 300 closes the run of three at level 2, and the loss at level 3
  // counts although no win follows it.
  EXPECT_EQ(LossStreaksByLevel(career, 3), (std::vector<int>{0, 3, 1}));
}

// The worst runs are 1 at level 1 for a, 2 at level 2 for b and 3 at level 2 for c. So the worst
// of all is c's and the median one is b's.
TEST(CareerStats, FiguresCountFirstHitLossesAndTheMedianCareersWorstRun) {
  Career a = {Fight(1, false, 10, 0, 1, 2), Fight(1, true, 20), Fight(2, true, 30)};
  Career b = {Fight(1, true, 10), Fight(2, false, 20), Fight(2, false, 30), Fight(2, true, 40)};
  Career c = {Fight(1, true, 10), Fight(2, false, 20), Fight(2, false, 30), Fight(2, false, 40)};
  const BalanceFigures f = Figure({a, b, c}, 1);
  EXPECT_EQ(f.fights, 11);
  EXPECT_EQ(f.wins, 5);
  EXPECT_EQ(f.firstHitLosses, 1);
  EXPECT_EQ(f.earlyFirstHitLosses, 1);
  EXPECT_EQ(f.worstStreak, 3);
  EXPECT_EQ(f.worstStreakLevel, 2);
  EXPECT_EQ(f.medianStreakWorst, 2);
  EXPECT_EQ(f.medianStreakLevel, 2);
  ASSERT_EQ(f.bands.size(), 1u);
  EXPECT_EQ(f.bands[0].duration.count, 11);
  // a and b have won level 2 and stand at 3, c is stuck at 2; the median of 3, 3 and 2 is 3.
  EXPECT_EQ(f.levelReached.median, 3);
  EXPECT_NE(FormatFigures(f).find("lost to the opponent's first hit: 1"), std::string::npos);
}

FightRecord WithAds(FightRecord f, int interstitials, int rewarded, int skin = 0) {
  f.interstitials = interstitials;
  f.rewarded = rewarded;
  f.skin = skin;
  return f;
}

TEST(CareerStats, FiguresOfAdvertisementsTheFirstLevelsAndTheLastSkin) {
  // a: the first interstitial after its third won fight, four in the first hour; b: none, a run of
  // three losses at level 2 and one of four at level 41 (past the early levels and level 40).
  const Career a = {WithAds(Fight(1, true, 600), 0, 2),  WithAds(Fight(2, false, 1200), 0, 1),
                    WithAds(Fight(2, true, 1800), 0, 0), WithAds(Fight(3, true, 2400), 1, 1),
                    WithAds(Fight(4, true, 3000), 3, 0), WithAds(Fight(5, true, 4000), 2, 4)};
  Career b = {Fight(1, true, 600), Fight(2, false, 1200), Fight(2, false, 1300), Fight(2, false, 1400),
              Fight(2, true, 1500)};
  for (int i = 0; i < 4; ++i) b.push_back(Fight(41, false, 2000 + i));
  const Career c = {WithAds(Fight(70, true, 100), 0, 0, 68), WithAds(Fight(71, true, 200), 0, 0, 69)};
  const BalanceFigures f = Figure({a, b}, 2);
  EXPECT_EQ(f.firstHourInterstitials, 2);  // the median of 4 and 0
  EXPECT_EQ(f.firstHourInterstitialsMost, 4);
  EXPECT_EQ(f.firstHourRewarded, 2);       // of 4 and 0
  EXPECT_EQ(f.interstitialsPerHour, 1.5);  // of 6 and 0 over two hours
  EXPECT_EQ(f.rewardedPerHour, 2);         // of 8 and 0
  EXPECT_EQ(f.firstInterstitialSeconds, 2400);
  // The win that showed the advertisement is counted too: levels 1, 2 and 3 are won by 2400, and
  // the loss at level 2 is not.
  EXPECT_EQ(f.firstInterstitialWins, 3);
  // Compared exactly, so the expected value is spelled out as a calculation rather than a rounded
  // decimal. b has 2 wins in 5 fights here because its level 41 losses stay out.
  EXPECT_EQ(f.earlyWinRate, (100.0 * 5 / 6 + 100.0 * 2 / 5) / 2);
  EXPECT_EQ(f.earlyStreakMedian, 2);  // of 1 and 3
  EXPECT_EQ(f.earlyStreakWorst, 3);
  EXPECT_EQ(f.streakBefore40, 3) << "the four losses at level 41 do not count";
  EXPECT_EQ(f.pastLastSkin, 0);
  // Only c wears skins 68 and 69, so one of these two careers counts for each figure.
  const BalanceFigures late = Figure({a, c}, 2);
  EXPECT_EQ(late.pastLastSkin, 1);
  EXPECT_EQ(late.wearLastSkin, 1);
  const std::string text = FormatFigures(f);
  EXPECT_NE(text.find("first hour 2.0 interstitials (at most 4 in a career) and 2.0 rewarded"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("the earliest after 3 won fights"), std::string::npos) << text;
  EXPECT_NE(FormatFigures(Figure({b}, 1)).find("first interstitial: none shown"), std::string::npos);
}

TEST(FightTable, RowsReadBackAndBrokenOnesAreLeftOut) {
  FightRecord f = Fight(12, true, 3600.25, 5400, 4, 17.5);
  f.fight = 40;
  f.coinsBefore = 300;
  f.skin = 9;
  f.health = 1100;
  f.boardStrength = 96;
  f.opponentHealth = 740;
  f.interstitials = 1;
  f.rewarded = 2;
  const std::string row = FormatFight(f);
  const auto back = ParseFight(row);
  ASSERT_TRUE(back);
  // Comparing the rows covers each written column at once, including those with no check of their
  // own.
  EXPECT_EQ(FormatFight(*back), row);
  EXPECT_EQ(back->interstitials, 1);
  EXPECT_EQ(back->rewarded, 2);
  EXPECT_TRUE(std::string(kFightColumns).ends_with(",play_time_s,interstitials,rewarded"));
  // clang-format off
  const std::string broken[] = {
      std::string(kFightColumns).substr(7),
      row.substr(0, row.size() - 3) + ",",
      "40,12,DRAW,17.50,300,5400,9,1100,96,740,4,3600.25,1,2",
      "40,12,WIN,17.50,300,5400,9,1100,96,740,4,3600.25",  // without the advertisements
      row + ",1",
      "",
  };
  // clang-format on
  for (const std::string& line : broken) EXPECT_FALSE(ParseFight(line)) << line;
}

TEST(SimulateOptions, ReadsFlagsAndRefusesBadOnes) {
  const auto parsed = ParseSimulateOptions(
      {"--careers", "3", "--hours", "0.5", "--jobs", "2", "--seed", "9", "--out", "x", "--ads", "never"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_EQ(parsed.options->ads, "never");
  const std::vector<std::string> career = CareerArgs(*parsed.options, 1, "dir");
  const auto ads = std::find(career.begin(), career.end(), "--ads");
  // Both asserts must come before the dereference: the flag could be absent, or be the last word
  // with no value after it.
  ASSERT_NE(ads, career.end());
  ASSERT_NE(ads + 1, career.end());
  EXPECT_EQ(*(ads + 1), "never") << "the careers refuse every advertisement too";
  EXPECT_EQ(ParseSimulateOptions({}).options->ads, "normal");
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
      {"--ads", "sometimes"},
      {"--ads"},
      {"--fast"},
  };
  // clang-format on
  for (const auto& args : bad) EXPECT_FALSE(ParseSimulateOptions(args).options) << args[0];
  EXPECT_NE(SimulateUsage().find("--careers"), std::string::npos);
}

// The seed is a function of these two numbers alone, so a career can be repeated without the
// others being run first.
TEST(SimulateOptions, CareerSeedsDependOnTheBaseAndTheCareerOnly) {
  EXPECT_EQ(CareerSeed(1, 3), CareerSeed(1, 3));
  EXPECT_NE(CareerSeed(1, 3), CareerSeed(1, 4));
  EXPECT_NE(CareerSeed(1, 3), CareerSeed(2, 3));
}

}  // namespace
}  // namespace md::simulate
