#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/simulate/plot/canvas.h"

namespace md::plot {

// A line over x with the spread around it: an inner band (quartiles, say) and an outer one
// (minimum to maximum). Bands may be left empty.
struct BandSeries {
  std::string name;
  Rgb color;
  std::vector<double> x, line;
  std::vector<double> innerLow, innerHigh;
  std::vector<double> outerLow, outerHigh;
};

struct ChartSpec {
  std::string title, xLabel, yLabel;
  std::vector<BandSeries> series;
  std::optional<double> yMin, yMax;  // unset: from the data
  // A shaded stripe across the plot (a target range), when low < high.
  double targetLow = 0, targetHigh = 0;
  std::string note;   // a line under the title
  bool logX = false;  // a logarithmic x axis (x above 0), for ranges over orders of magnitude
};

Canvas DrawChart(const ChartSpec& spec, int width = 1200, int height = 720);
// Round tick values covering [low, high], about `count` of them.
std::vector<double> NiceTicks(double low, double high, int count = 6);
// Ticks of a logarithmic axis over [low, high] (both above 0): 1, 2 and 5 times the powers of ten.
std::vector<double> LogTicks(double low, double high);
// A tick label: whole numbers plainly, thousands as k and millions as M.
std::string TickLabel(double value, double step);

}  // namespace md::plot
