/*
 * Draws the results of simulated careers as four charts and writes them as PNG files. WritePlots
 * first builds a chart description for each: two group the fights by level, two sample the careers
 * at even steps of play time. The values at each point are reduced to a Spread, which AddPoint
 * turns into a line with an inner and an outer band. WritePng then encodes each drawn chart and
 * stores it, and the first failure ends the run.
 */
#include "app/simulate/career_plots.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <utility>

#include "app/simulate/plot/chart.h"
#include "app/simulate/plot/png_writer.h"

namespace md::simulate {
namespace {

constexpr plot::Rgb kBlue{40, 90, 200}, kGreen{30, 150, 70}, kOrange{220, 120, 20}, kPurple{130, 60, 170};
// The number of steps, not of points: the loop runs from 0 to 120 inclusive, which gives 121
// points with both ends of the play time among them.
constexpr int kTimeSamples = 120;

// Adds one entry to each of the six lists. They belong together by index, so a point must be added
// to all of them or to none.
void AddPoint(plot::BandSeries& s, double x, const Spread& spread) {
  s.x.push_back(x);
  s.line.push_back(spread.median);
  s.innerLow.push_back(spread.q1);
  s.innerHigh.push_back(spread.q3);
  s.outerLow.push_back(spread.min);
  s.outerHigh.push_back(spread.max);
}

// The win rates show the levels with their own opponents and a little beyond (past level 70 the
// opponent stays the last skin); the fight lengths show every level reached, on a logarithmic axis
// past this; fights.csv has them all.
constexpr int kLevelsShown = 100;

// The highest level fought, but at most `most`: a top of 130 gives 100 by default. Without fights
// it is 1.
int TopLevel(const std::vector<Career>& careers, int most = kLevelsShown) {
  int top = 1;
  for (const Career& c : careers)
    for (const FightRecord& f : c) top = std::max(top, f.level);
  return std::min(top, most);
}

// Pools the fights of all careers by level, so a career that fought a level more often weighs more
// in its spread.
plot::ChartSpec DurationByLevel(const std::vector<Career>& careers) {
  // The fields are filled by position, so this list must follow the order of the struct. The 10
  // and 40 are the target range in seconds that the note names.
  plot::ChartSpec spec{"FIGHT LENGTH BY LEVEL",
                       "LEVEL",
                       "SECONDS",
                       {},
                       0.0,
                       std::nullopt,
                       10,
                       40,
                       "LINE MEDIAN, DARK BAND QUARTILES, LIGHT BAND MIN-MAX, GREEN: THE 10-40 S TARGET"};
  plot::BandSeries s{"FIGHT LENGTH", kBlue, {}, {}, {}, {}, {}, {}};
  const int top = TopLevel(careers, std::numeric_limits<int>::max());
  spec.logX = top > kLevelsShown;
  if (spec.logX) spec.xLabel = "LEVEL, LOGARITHMIC SCALE";
  // One more than the top level, so that a level is its own index; entry 0 stays empty.
  std::vector<std::vector<double>> seconds(static_cast<size_t>(top) + 1);
  for (const Career& c : careers)
    for (const FightRecord& f : c)
      if (f.level >= 1 && f.level <= top) seconds[static_cast<size_t>(f.level)].push_back(f.seconds);
  // Levels without fights get no point, so the x values may skip numbers. Each list is moved out
  // once and not read again.
  for (int level = 1; level <= top; ++level)
    if (!seconds[static_cast<size_t>(level)].empty())
      AddPoint(s, level, SpreadOf(std::move(seconds[static_cast<size_t>(level)])));
  spec.series.push_back(s);
  return spec;
}

// Here the line and the bands measure different things: the line pools all fights, the bands
// compare the careers with one another.
plot::ChartSpec WinRateByLevel(const std::vector<Career>& careers) {
  plot::ChartSpec spec{"WIN RATE BY LEVEL",
                       "LEVEL",
                       "FIGHTS WON %",
                       {},
                       0.0,
                       100.0,
                       0,
                       0,
                       "LINE ALL CAREERS TOGETHER, BANDS: SPREAD OF THE CAREERS (QUARTILES, MIN-MAX)"};
  plot::BandSeries s{"WIN RATE", kGreen, {}, {}, {}, {}, {}, {}};
  for (int level = 1; level <= TopLevel(careers); ++level) {
    int fights = 0, wins = 0;
    std::vector<double> perCareer;
    for (const Career& c : careers) {
      int cf = 0, cw = 0;
      for (const FightRecord& f : c)
        if (f.level == level) ++cf, cw += f.won ? 1 : 0;
      // A career that never fought this level is left out instead of counting as 0 %.
      if (cf > 0) perCareer.push_back(100.0 * cw / cf);
      fights += cf;
      wins += cw;
    }
    // Guards the division below, and also means that SpreadOf gets at least one value.
    if (fights == 0) continue;
    Spread spread = SpreadOf(perCareer);
    // Replaces the median by the pooled rate. One career winning 1 of 1 and another 1 of 3 give 2
    // of 4, or 50 %, though their own rates are 100 and 33. As a weighted mean it stays between
    // the lowest and highest career, but it may leave the quartile band.
    spread.median = 100.0 * wins / fights;
    AddPoint(s, level, spread);
  }
  spec.series.push_back(s);
  return spec;
}

// Takes one value from every career at each sample time; `coins` chooses the value together with
// the matching texts and colour.
plot::ChartSpec OverTime(const std::vector<Career>& careers, double hours, bool coins) {
  plot::ChartSpec spec;
  spec.title = coins ? "COINS AT FIGHT START OVER PLAY TIME" : "LEVEL REACHED OVER PLAY TIME";
  spec.xLabel = "GAME HOURS";
  spec.yLabel = coins ? "COINS" : "LEVEL";
  spec.yMin = 0.0;
  spec.note = "LINE MEDIAN CAREER, DARK BAND QUARTILES, LIGHT BAND MIN-MAX";
  plot::BandSeries s{coins ? "COINS" : "LEVEL", coins ? kOrange : kPurple, {}, {}, {}, {}, {}, {}};
  for (int i = 0; i <= kTimeSamples; ++i) {
    // Seconds, as the careers are asked in seconds, while the axis shows hours: with 2 hours,
    // sample 30 is at 1800 s and is drawn at 0.5.
    const double t = hours * 3600 * i / kTimeSamples;
    std::vector<double> values;
    for (const Career& c : careers) values.push_back(coins ? CoinsAt(c, t) : LevelAt(c, t));
    AddPoint(s, t / 3600, SpreadOf(values));
  }
  spec.series.push_back(s);
  return spec;
}

// An empty result from the encoder means failure, and the file is then not opened, so an older
// picture of that name stays.
bool WritePng(const plot::Canvas& canvas, const std::string& path, std::string* error) {
  const std::vector<uint8_t> png = plot::EncodePng(canvas.width(), canvas.height(), canvas.pixels());
  if (png.empty()) {
    if (error) *error = "cannot encode " + path;
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // Closing flushes the last bytes, so a full disk may show only now. The test must come after it,
  // and it also covers a file that could not be opened.
  out.close();
  if (out) return true;
  if (error) *error = "cannot write " + path;
  return false;
}

}  // namespace

// All four charts are computed before the first file is written. The folder must already exist, as
// opening a file does not create it.
bool WritePlots(const std::vector<Career>& careers, double hours, const std::string& folder,
                std::string* error) {
  const std::pair<const char*, plot::ChartSpec> plots[] = {
      {"duration_by_level.png", DurationByLevel(careers)},
      {"win_rate_by_level.png", WinRateByLevel(careers)},
      {"level_over_time.png", OverTime(careers, hours, false)},
      {"coins_over_time.png", OverTime(careers, hours, true)},
  };
  // Pictures written before a failure stay in the folder.
  for (const auto& [name, spec] : plots)
    if (!WritePng(plot::DrawChart(spec), folder + "/" + name, error)) return false;
  return true;
}

}  // namespace md::simulate
