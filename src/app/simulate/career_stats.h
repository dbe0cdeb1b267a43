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

// The level a career stands at (the next fight's) and its coins, at a moment of play time.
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
};

BalanceFigures Figure(const std::vector<Career>& careers, double hours);
std::string FormatFigures(const BalanceFigures& figures);

}  // namespace md::simulate
