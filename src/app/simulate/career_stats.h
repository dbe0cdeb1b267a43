#pragma once

#include <string>
#include <vector>

#include "app/automation/autoplay.h"

namespace md::simulate {

using Career = std::vector<FightRecord>;

struct Spread {
  int count = 0;
  double min = 0, q1 = 0, median = 0, q3 = 0, max = 0;
};
Spread SpreadOf(std::vector<double> values);

// The level a career stands at (the next fight's) and its coins at the start of its last fight, at
// a moment of play time (what a payout leaves is mostly spent before the next fight).
int LevelAt(const Career& career, double playTime);
int CoinsAt(const Career& career, double playTime);
// The longest run of losses at each level (index level - 1) of one career.
std::vector<int> LossStreaksByLevel(const Career& career, int levels);

struct LevelBand {
  int from = 0, to = 0;  // levels, inclusive
  Spread duration;
  int wins = 0;
};

// The figures a balance change is judged by.
struct BalanceFigures {
  int careers = 0, fights = 0, wins = 0;
  Spread duration;
  int fightsOf10s = 0;                               // lasting 10 s or more
  int firstHitLosses = 0;                            // lost to the opponent's first hit
  int earlyFirstHitLosses = 0;                       // of those, in levels 1 to 10
  std::vector<LevelBand> bands;                      // ten levels each
  int worstStreak = 0, worstStreakLevel = 0;         // any career
  int medianStreakWorst = 0, medianStreakLevel = 0;  // the median career, at its worst level
  Spread levelReached;
  std::vector<double> levelPerHour;  // median level reached at the end of each game hour

  // Advertisements a game hour, median career: in the first hour, and over the whole play time.
  double firstHourInterstitials = 0, firstHourRewarded = 0;
  int firstHourInterstitialsMost = 0;  // any career
  double interstitialsPerHour = 0, rewardedPerHour = 0;
  // The first interstitial: play time (median career; careers without one left out) and the fewest
  // won fights any career had behind it when it showed; -1 when none showed.
  double firstInterstitialSeconds = -1;
  int firstInterstitialWins = -1;
  // Levels 1 to 10: the median career's share of fights won and longest losing run, and the longest
  // run of any career.
  double earlyWinRate = 0;
  int earlyStreakMedian = 0, earlyStreakWorst = 0;
  int streakBefore40 = 0;                  // the longest losing run below level 40, any career
  int pastLastSkin = 0, wearLastSkin = 0;  // careers that fought past level 70, and wore the last skin
};

BalanceFigures Figure(const std::vector<Career>& careers, double hours);
std::string FormatFigures(const BalanceFigures& figures);

}  // namespace md::simulate
