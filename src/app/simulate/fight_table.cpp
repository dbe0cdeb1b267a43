/*
 * Writes a fight as one comma-separated row and reads such rows back. FormatFight and ParseFight
 * must keep the same 14 columns in the same order; times are rounded to two decimals on the way.
 */
#include "app/simulate/fight_table.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace md::simulate {

std::string FormatFight(const FightRecord& f) {
  char row[256];
  std::snprintf(row, sizeof row, "%d,%d,%s,%.2f,%d,%d,%d,%d,%d,%d,%d,%.2f,%d,%d", f.fight, f.level,
                f.won ? "WIN" : "LOSE", f.seconds, f.coinsBefore, f.coinsAfter, f.skin, f.health,
                f.boardStrength, f.opponentHealth, f.hitsTaken, f.playTime, f.interstitials, f.rewarded);
  return row;
}

std::optional<FightRecord> ParseFight(const std::string& line) {
  FightRecord f;
  char result[8] = {};
  int used = 0;
  const int got =
      std::sscanf(line.c_str(), "%d,%d,%7[A-Z],%lf,%d,%d,%d,%d,%d,%d,%d,%lf,%d,%d%n", &f.fight, &f.level,
                  result, &f.seconds, &f.coinsBefore, &f.coinsAfter, &f.skin, &f.health, &f.boardStrength,
                  &f.opponentHealth, &f.hitsTaken, &f.playTime, &f.interstitials, &f.rewarded, &used);
  // %n is not counted among the 14; it gives the length read, so a row with anything after the
  // last number is refused.
  if (got != 14 || static_cast<size_t>(used) != line.size()) return std::nullopt;
  const std::string outcome = result;
  if (outcome != "WIN" && outcome != "LOSE") return std::nullopt;
  f.won = outcome == "WIN";
  return f;
}

std::vector<FightRecord> ReadCareerFile(const std::string& path) {
  std::vector<FightRecord> fights;
  // A file that cannot be opened yields an empty list.
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line))
    if (auto fight = ParseFight(line)) fights.push_back(*fight);
  return fights;
}

}  // namespace md::simulate
