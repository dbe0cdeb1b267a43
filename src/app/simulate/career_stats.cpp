/*
 * Boils careers, each a list of fight records, down to the figures a balance change is judged by,
 * and prints them as text. Figure walks the careers several times: many figures take one value per
 * career and let SpreadOf find the median, so a long career weighs no more than a short one. Its
 * two helpers write into the same result, which FormatFigures turns into lines. The records of a
 * career must be in the order of play, because the time lookups stop at the first later fight and
 * losing runs count neighbouring records.
 */
#include "app/simulate/career_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace md::simulate {
namespace {

constexpr int kBandLevels = 10;
constexpr int kSkinLevels = 70;  // a level has its own opponent skin up to here
constexpr int kLastSkin = kSkinLevels - 1;
constexpr int kEarlyLevels = 10;  // the first hour's levels, right after the tutorial
constexpr int kStuckBelow = 40;   // a player without advertisements must not stall below here
constexpr double kHour = 3600;

// Interpolates between the two nearest ranks of an ascending list, with q from 0 to 1. For 1, 2,
// 3, 10 and q 0.25 the rank is 0.75, which gives 1 + (2 - 1) * 0.75 = 1.75.
double Quantile(const std::vector<double>& sorted, double q) {
  if (sorted.empty()) return 0;
  const double at = q * static_cast<double>(sorted.size() - 1);
  const size_t below = static_cast<size_t>(std::floor(at));
  // At q = 1 the rank is the last index, and without the limit this would point past the end.
  const size_t above = std::min(below + 1, sorted.size() - 1);
  return sorted[below] + (sorted[above] - sorted[below]) * (at - static_cast<double>(below));
}

__attribute__((format(printf, 1, 2))) std::string Printf(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  return line;
}

int LevelAfter(const FightRecord& fight) {
  return fight.level + (fight.won ? 1 : 0);
}

}  // namespace

// Takes a copy, so the sort leaves the caller's order alone. An empty list yields count 0 and
// zeros, which callers read as a median of 0.
Spread SpreadOf(std::vector<double> values) {
  Spread s;
  s.count = static_cast<int>(values.size());
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  s.min = values.front();
  s.q1 = Quantile(values, 0.25);
  s.median = Quantile(values, 0.5);
  s.q3 = Quantile(values, 0.75);
  s.max = values.back();
  return s;
}

// Replays the fights up to the moment, a record exactly at it included. With level 3 won at 100 s
// and level 4 lost at 160 s, the level is 4 at 120 s and still 4 at 200 s; before the first record
// it is 1.
int LevelAt(const Career& career, double playTime) {
  int level = 1;
  for (const FightRecord& f : career) {
    if (f.playTime > playTime) break;
    level = LevelAfter(f);
  }
  return level;
}

int CoinsAt(const Career& career, double playTime) {
  int coins = 0;
  for (const FightRecord& f : career) {
    if (f.playTime > playTime) break;
    coins = f.coinsBefore;
  }
  return coins;
}

namespace {

// The longest losing run among fights below `belowLevel`.
int LongestLosingRun(const Career& career, int belowLevel) {
  int run = 0, longest = 0;
  for (const FightRecord& f : career) {
    // Fights at or above the limit are passed over: they neither lengthen a run nor end it.
    if (f.level >= belowLevel) continue;
    run = f.won ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  return longest;
}

void FigureAdvertisements(const std::vector<Career>& careers, double hours, BalanceFigures& out) {
  std::vector<double> firstInter, firstRewarded, inter, rewarded, firstAt;
  for (const Career& career : careers) {
    int hourInter = 0, hourRewarded = 0, allInter = 0, allRewarded = 0, wins = 0;
    bool seen = false;
    for (const FightRecord& f : career) {
      wins += f.won ? 1 : 0;
      // The comma keeps both sums under the if. A fight recorded at exactly 3600 s still belongs
      // to the first hour.
      if (f.playTime <= kHour) hourInter += f.interstitials, hourRewarded += f.rewarded;
      allInter += f.interstitials;
      allRewarded += f.rewarded;
      // Shown at the end of this fight, before its row: its win counts.
      if (f.interstitials > 0 && !seen) {
        seen = true;
        firstAt.push_back(f.playTime);
        // -1 means none seen yet; a plain minimum would stay at -1 for good.
        out.firstInterstitialWins =
            out.firstInterstitialWins < 0 ? wins : std::min(out.firstInterstitialWins, wins);
      }
    }
    const double played = hours > 0 ? hours : 1;
    firstInter.push_back(hourInter);
    firstRewarded.push_back(hourRewarded);
    inter.push_back(allInter / played);
    rewarded.push_back(allRewarded / played);
    out.firstHourInterstitialsMost = std::max(out.firstHourInterstitialsMost, hourInter);
  }
  // A first hour that was not played whole counts as far as it went.
  const double firstHour = std::min(hours, 1.0);
  // With half an hour played and a median of 4 shown, the rate is 4 / 0.5 = 8 an hour.
  out.firstHourInterstitials = SpreadOf(firstInter).median / firstHour;
  out.firstHourRewarded = SpreadOf(firstRewarded).median / firstHour;
  out.interstitialsPerHour = SpreadOf(inter).median;
  out.rewardedPerHour = SpreadOf(rewarded).median;
  // Without a single interstitial the field keeps its -1 instead of the 0 of an empty spread.
  if (!firstAt.empty()) out.firstInterstitialSeconds = SpreadOf(firstAt).median;
}

void FigureEarlyLevels(const std::vector<Career>& careers, BalanceFigures& out) {
  std::vector<double> rates, runs;
  for (const Career& career : careers) {
    int fights = 0, wins = 0;
    for (const FightRecord& f : career)
      if (f.level <= kEarlyLevels) ++fights, wins += f.won ? 1 : 0;
    // A career without early fights has no rate, and counting it as 0% would pull the median down.
    if (fights == 0) continue;
    rates.push_back(100.0 * wins / fights);
    // The limit is exclusive, so 11 lets level 10 count.
    const int run = LongestLosingRun(career, kEarlyLevels + 1);
    runs.push_back(run);
    out.earlyStreakWorst = std::max(out.earlyStreakWorst, run);
  }
  out.earlyWinRate = SpreadOf(rates).median;
  // With an even number of careers the median can fall on a half, which lround takes away from
  // zero: 2.5 becomes 3.
  out.earlyStreakMedian = static_cast<int>(std::lround(SpreadOf(runs).median));
  for (const Career& career : careers) {
    out.streakBefore40 = std::max(out.streakBefore40, LongestLosingRun(career, kStuckBelow));
    // Judged by the level after the last fight, so a career that ends by winning level 70 is past
    // it at 71.
    const bool past = !career.empty() && LevelAfter(career.back()) > kSkinLevels;
    out.pastLastSkin += past ? 1 : 0;
    out.wearLastSkin += past && std::any_of(career.begin(), career.end(),
                                            [](const FightRecord& f) { return f.skin == kLastSkin; });
  }
}

}  // namespace

// Unlike LongestLosingRun, this ends a run when the level changes, so losses are charged to the
// level they happened at. Levels outside 1 to `levels` are passed over, and a negative `levels`
// gives an empty list.
std::vector<int> LossStreaksByLevel(const Career& career, int levels) {
  std::vector<int> longest(static_cast<size_t>(std::max(levels, 0)), 0);
  int run = 0, runLevel = 0;
  for (const FightRecord& f : career) {
    if (f.level != runLevel) run = 0;
    runLevel = f.level;
    run = f.won ? 0 : run + 1;
    if (f.level >= 1 && f.level <= levels)
      longest[static_cast<size_t>(f.level - 1)] = std::max(longest[static_cast<size_t>(f.level - 1)], run);
  }
  return longest;
}

BalanceFigures Figure(const std::vector<Career>& careers, double hours) {
  BalanceFigures out;
  out.careers = static_cast<int>(careers.size());
  // Starts at 1 so that careers without fights still produce the first band and one streak level.
  int top = 1;
  std::vector<double> durations, reached;
  for (const Career& career : careers) {
    for (const FightRecord& f : career) {
      ++out.fights;
      out.wins += f.won ? 1 : 0;
      durations.push_back(f.seconds);
      if (f.seconds >= 10) ++out.fightsOf10s;
      if (!f.won && f.hitsTaken <= 1) {
        ++out.firstHitLosses;
        if (f.level <= kBandLevels) ++out.earlyFirstHitLosses;
      }
      top = std::max(top, f.level);
    }
    reached.push_back(career.empty() ? 1 : LevelAfter(career.back()));
  }
  out.duration = SpreadOf(durations);
  out.levelReached = SpreadOf(reached);

  // Ten levels a band over the skins' levels; whatever lies beyond (the opponent stays the last
  // skin) is one band.
  for (int from = 1; from <= top; from += kBandLevels) {
    // 71 opens the last band. With a top level of 95 it runs from 71 to 95; with 73 it runs to 80,
    // as wide as the others.
    const bool last = from > kSkinLevels;
    LevelBand band{from, last ? std::max(top, from + kBandLevels - 1) : from + kBandLevels - 1, {}, 0};
    std::vector<double> inBand;
    for (const Career& career : careers)
      for (const FightRecord& f : career)
        if (f.level >= band.from && f.level <= band.to) {
          inBand.push_back(f.seconds);
          band.wins += f.won ? 1 : 0;
        }
    band.duration = SpreadOf(inBand);
    out.bands.push_back(band);
    if (last) break;
  }

  // Sized by top, so the index level - 1 below stays in range.
  std::vector<std::vector<int>> streaks;
  for (const Career& career : careers) streaks.push_back(LossStreaksByLevel(career, top));
  for (int level = 1; level <= top; ++level) {
    std::vector<double> atLevel;
    for (size_t c = 0; c < careers.size(); ++c) {
      const int s = streaks[c][static_cast<size_t>(level - 1)];
      // Only careers that fought at the level count towards its median.
      const bool fought = std::any_of(careers[c].begin(), careers[c].end(),
                                      [level](const FightRecord& f) { return f.level == level; });
      if (fought) atLevel.push_back(s);
      // Strictly greater, so of equal runs the lowest level is reported.
      if (s > out.worstStreak) {
        out.worstStreak = s;
        out.worstStreakLevel = level;
      }
    }
    const int median = static_cast<int>(std::lround(SpreadOf(atLevel).median));
    if (median > out.medianStreakWorst) {
      out.medianStreakWorst = median;
      out.medianStreakLevel = level;
    }
  }
  // The last point may be a part hour: 2.5 hours give levels at 1, 2 and 2.5. Taking off 1e-9
  // keeps a rounding error just above a whole number from adding a point.
  for (int hour = 1; hour <= static_cast<int>(std::ceil(hours - 1e-9)); ++hour) {
    std::vector<double> levels;
    for (const Career& career : careers)
      levels.push_back(LevelAt(career, std::min<double>(hour, hours) * 3600));
    out.levelPerHour.push_back(SpreadOf(levels).median);
  }
  FigureAdvertisements(careers, hours, out);
  FigureEarlyLevels(careers, out);
  return out;
}

std::string FormatFigures(const BalanceFigures& f) {
  std::string text;
  const auto add = [&text](const std::string& line) { text += line; };
  add(Printf("careers %d, fights %d, won %d (%.0f%%)\n", f.careers, f.fights, f.wins,
             f.fights ? 100.0 * f.wins / f.fights : 0.0));
  add(Printf(
      "fight length: median %.1f s, quartiles %.1f-%.1f s, longest %.1f s; %d fights of 10 s or more\n",
      f.duration.median, f.duration.q1, f.duration.q3, f.duration.max, f.fightsOf10s));
  add(Printf("lost to the opponent's first hit: %d (%d in levels 1-10)\n", f.firstHitLosses,
             f.earlyFirstHitLosses));
  add(Printf(
      "longest losing run: %d at level %d (any career); median career at its worst level: %d at level %d\n",
      f.worstStreak, f.worstStreakLevel, f.medianStreakWorst, f.medianStreakLevel));
  add(Printf("level reached: median %.0f, range %.0f-%.0f\n", f.levelReached.median, f.levelReached.min,
             f.levelReached.max));
  // The text spells out levels 1-10 and 40, so it must change along with kEarlyLevels and
  // kStuckBelow.
  add(
      Printf("levels 1-10: median career won %.0f%%, longest losing run %d (any career: %d); "
             "below level 40 the longest losing run is %d\n",
             f.earlyWinRate, f.earlyStreakMedian, f.earlyStreakWorst, f.streakBefore40));
  add(
      Printf("advertisements a game hour (median career): first hour %.1f interstitials (at most %d in a "
             "career) and %.1f rewarded; overall %.1f interstitials and %.1f rewarded\n",
             f.firstHourInterstitials, f.firstHourInterstitialsMost, f.firstHourRewarded,
             f.interstitialsPerHour, f.rewardedPerHour));
  if (f.firstInterstitialWins < 0)
    text += "first interstitial: none shown\n";
  else
    add(Printf("first interstitial: median career at %.1f min of play; the earliest after %d won fights\n",
               f.firstInterstitialSeconds / 60, f.firstInterstitialWins));
  add(Printf("careers past level %d: %d, of which %d wore the last skin (%d)\n", kSkinLevels, f.pastLastSkin,
             f.wearLastSkin, kLastSkin));
  text += "median level after each game hour:";
  for (double level : f.levelPerHour) add(Printf(" %.0f", level));
  text += "\nlevels   fights  won   median s  quartiles s\n";
  // Each fight put one duration into its band, so duration.count is the band's number of fights.
  for (const LevelBand& b : f.bands)
    add(Printf("%3d-%-3d  %6d  %3.0f%%  %8.1f  %.1f-%.1f\n", b.from, b.to, b.duration.count,
               b.duration.count ? 100.0 * b.wins / b.duration.count : 0.0, b.duration.median, b.duration.q1,
               b.duration.q3));
  return text;
}

}  // namespace md::simulate
