#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/automation/autoplay.h"

namespace md::simulate {

// fights.csv: one row a fight. A career's own file (written by the career's run) has the same
// columns without the first.
constexpr const char* kFightColumns =
    "career,fight,level,result,duration_s,coins_before,coins_after,skin,skin_health,board_strength,"
    "opponent_health,hits_taken,play_time_s,interstitials,rewarded";

struct CareerFight {
  int career = 0;
  FightRecord fight;
};

// The row of a career's own file (no career column, no line end).
std::string FormatFight(const FightRecord& fight);
// A row of a career's own file; nullopt for anything else (a header, a row cut short).
std::optional<FightRecord> ParseFight(const std::string& line);
// A career's own file; rows that do not parse (the last one of a run that was stopped) are left out.
std::vector<FightRecord> ReadCareerFile(const std::string& path);

}  // namespace md::simulate
