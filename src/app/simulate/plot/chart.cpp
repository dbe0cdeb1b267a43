/*
 * Draws lines with their spread bands into a canvas. DrawChart gathers the range of the data, lets
 * the tick functions pick round values, widens the axes to them and only then fixes the two
 * mappings from data to pixels that the drawing uses. Painting runs from back to front, stripe,
 * grid, bands, lines, axes and text, since what comes later covers or tints what is already there.
 */
#include "app/simulate/plot/chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace md::plot {
namespace {

constexpr Rgb kBackground{255, 255, 255}, kInk{30, 30, 30}, kGrid{225, 225, 225}, kTarget{120, 200, 120};
// The margins hold the tick labels, titles and note, which are placed at fixed offsets further
// down, so the two must change together.
constexpr int kLeft = 110, kRight = 30, kTop = 80, kBottom = 80;
constexpr float kInnerOpacity = 0.35f, kOuterOpacity = 0.15f;

// Starts inside out, with low above high, so the first finite value sets both ends.
struct Range {
  double low = std::numeric_limits<double>::infinity(), high = -std::numeric_limits<double>::infinity();
  void Add(double v) {
    if (!std::isfinite(v)) return;
    low = std::min(low, v);
    high = std::max(high, v);
  }
  void AddAll(const std::vector<double>& values) {
    for (double v : values) Add(v);
  }
  // Keeps high - low above zero, since the mappings divide by it: no data becomes 0 to 1, and a
  // flat or reversed range gets a width of 1, as 5 to 5 becomes 5 to 6.
  void Settle() {
    if (!std::isfinite(low)) low = 0, high = 1;
    if (high - low < 1e-9) high = low + 1;
  }
};

// The band between two curves, filled a column at a time between neighbouring points.
void FillBand(Canvas& canvas, const std::vector<double>& xs, const std::vector<double>& lows,
              const std::vector<double>& highs, auto toX, auto toY, Rgb color, float opacity) {
  const size_t n = std::min({xs.size(), lows.size(), highs.size()});
  for (size_t i = 0; i + 1 < n; ++i) {
    const double x0 = toX(xs[i]), x1 = toX(xs[i + 1]);
    const int from = static_cast<int>(std::lround(x0)), to = static_cast<int>(std::lround(x1));
    // The end column is left to the next segment, so it is not tinted twice; points that share a
    // column still get one.
    for (int px = from; px < std::max(to, from + 1); ++px) {
      const double t = to > from ? (px - x0) / (x1 - x0) : 0;
      const double lo = lows[i] + (lows[i + 1] - lows[i]) * t, hi = highs[i] + (highs[i + 1] - highs[i]) * t;
      canvas.FillRect(px, static_cast<int>(std::lround(toY(hi))), px + 1,
                      static_cast<int>(std::lround(toY(lo))) + 1, color, opacity);
    }
  }
}

}  // namespace

// Rounds the even spacing up to 1, 2, 5 or 10 times a power of ten. For 0 to 87 and count 6 the
// spacing is 17.4, the step 20 and the ticks 0 to 100.
std::vector<double> NiceTicks(double low, double high, int count) {
  if (!(high > low)) return {low};
  const double rough = (high - low) / std::max(count - 1, 1);
  const double power = std::pow(10, std::floor(std::log10(rough)));
  double step = power;
  for (double f : {1.0, 2.0, 5.0, 10.0})
    if (f * power >= rough) {
      step = f * power;
      break;
    }
  std::vector<double> ticks;
  // From the last tick at or below `low` to the first at or above `high`.
  const long first = static_cast<long>(std::floor(low / step + 1e-9)),
             last = static_cast<long>(std::ceil(high / step - 1e-9));
  for (long i = first; i <= last; ++i) ticks.push_back(static_cast<double>(i) * step);
  return ticks;
}

// For 3 to 40 this gives 5, 10 and 20; the ends themselves are no ticks unless they are round.
std::vector<double> LogTicks(double low, double high) {
  std::vector<double> ticks;
  if (!(low > 0) || !(high > low)) return {low > 0 ? low : 1};
  for (double power = std::pow(10, std::floor(std::log10(low))); power <= high * 10; power *= 10)
    for (double f : {1.0, 2.0, 5.0})
      if (f * power >= low * (1 - 1e-9) && f * power <= high * (1 + 1e-9)) ticks.push_back(f * power);
  if (ticks.empty()) ticks.push_back(low);
  return ticks;
}

std::string TickLabel(double value, double step) {
  char text[32];
  // Catches rounding remains near zero, which could print as -0 or a tiny power.
  if (std::abs(value) < step * 1e-6) return "0";
  // The unit depends on the step as well: 25000 prints as 25k at a step of 5000 but in full at a
  // step of 500.
  const double magnitude = std::max(std::abs(value), step);
  if (magnitude >= 1e6 && step >= 1e5)
    std::snprintf(text, sizeof text, "%gM", value / 1e6);
  else if (magnitude >= 1e4 && step >= 1e3)
    std::snprintf(text, sizeof text, "%gk", value / 1e3);
  else if (step >= 1)
    std::snprintf(text, sizeof text, "%.0f", value);
  else
    std::snprintf(text, sizeof text, "%g", std::round(value / step) * step);
  return text;
}

Canvas DrawChart(const ChartSpec& spec, int width, int height) {
  Canvas canvas(width, height, kBackground);
  Range xr, yr;
  for (const BandSeries& s : spec.series) {
    xr.AddAll(s.x);
    yr.AddAll(s.line);
    yr.AddAll(s.innerLow);
    yr.AddAll(s.innerHigh);
    yr.AddAll(s.outerLow);
    yr.AddAll(s.outerHigh);
  }
  // Counted into the range so that the stripe shows even where the data stays away from it, as
  // long as yMin and yMax are unset.
  if (spec.targetHigh > spec.targetLow) {
    yr.Add(spec.targetLow);
    yr.Add(spec.targetHigh);
  }
  xr.Settle();
  if (spec.yMin) yr.low = *spec.yMin;
  if (spec.yMax) yr.high = *spec.yMax;
  yr.Settle();
  // A logarithm needs x above 0; otherwise the axis falls back to a linear one.
  const bool logX = spec.logX && xr.low > 0;
  const std::vector<double> xTicks = logX ? LogTicks(xr.low, xr.high) : NiceTicks(xr.low, xr.high, 8),
                            yTicks = NiceTicks(yr.low, yr.high, 6);
  // The axes reach the outer ticks (a logarithmic one ends at the data).
  if (!logX) {
    xr.low = std::min(xr.low, xTicks.front());
    xr.high = std::max(xr.high, xTicks.back());
  }
  // This also moves limits set by yMin or yMax: 0 to 87 is drawn as 0 to 100.
  yr.low = std::min(yr.low, yTicks.front());
  yr.high = std::max(yr.high, yTicks.back());
  const double plotW = width - kLeft - kRight, plotH = height - kTop - kBottom;
  const auto toX = [&](double x) {
    // Equal ratios take equal widths: on 1 to 100, x = 10 lies in the middle.
    if (logX) return kLeft + std::log(std::max(x, xr.low) / xr.low) / std::log(xr.high / xr.low) * plotW;
    return kLeft + (x - xr.low) / (xr.high - xr.low) * plotW;
  };
  const auto toY = [&](double y) { return kTop + plotH - (y - yr.low) / (yr.high - yr.low) * plotH; };

  if (spec.targetHigh > spec.targetLow)
    canvas.FillRect(kLeft, static_cast<int>(toY(spec.targetHigh)), width - kRight,
                    static_cast<int>(toY(spec.targetLow)), kTarget, 0.18f);
  // Whole numbers on a logarithmic axis of levels or hours; its labels need no common step.
  const double xStep = logX ? 1 : xTicks.size() > 1 ? xTicks[1] - xTicks[0] : 1;
  const double yStep = yTicks.size() > 1 ? yTicks[1] - yTicks[0] : 1;
  for (double t : yTicks) {
    const int y = static_cast<int>(std::lround(toY(t)));
    canvas.FillRect(kLeft, y, width - kRight, y + 1, kGrid);
    const std::string label = TickLabel(t, yStep);
    canvas.Text(kLeft - 10 - Canvas::TextWidth(label), y - Canvas::TextHeight() / 2, label, kInk);
  }
  for (double t : xTicks) {
    const int x = static_cast<int>(std::lround(toX(t)));
    canvas.FillRect(x, kTop, x + 1, height - kBottom, kGrid);
    canvas.FillRect(x, height - kBottom, x + 1, height - kBottom + 8, kInk);
    const std::string label = TickLabel(t, xStep);
    canvas.Text(x - Canvas::TextWidth(label) / 2, height - kBottom + 14, label, kInk);
  }

  for (const BandSeries& s : spec.series) {
    FillBand(canvas, s.x, s.outerLow, s.outerHigh, toX, toY, s.color, kOuterOpacity);
    FillBand(canvas, s.x, s.innerLow, s.innerHigh, toX, toY, s.color, kInnerOpacity);
  }
  // A pass of its own, so that no series' band tints another's line.
  for (const BandSeries& s : spec.series)
    for (size_t i = 0; i + 1 < std::min(s.x.size(), s.line.size()); ++i)
      canvas.Line(toX(s.x[i]), toY(s.line[i]), toX(s.x[i + 1]), toY(s.line[i + 1]), s.color, 3);

  // Axes, titles and the legend.
  canvas.FillRect(kLeft, kTop, kLeft + 2, height - kBottom + 1, kInk);
  canvas.FillRect(kLeft, height - kBottom, width - kRight, height - kBottom + 2, kInk);
  canvas.Text((width - Canvas::TextWidth(spec.title, 3)) / 2, 16, spec.title, kInk, 3);
  if (!spec.note.empty())
    canvas.Text((width - Canvas::TextWidth(spec.note)) / 2, 50, spec.note, {90, 90, 90});
  canvas.Text(kLeft + (static_cast<int>(plotW) - Canvas::TextWidth(spec.xLabel)) / 2, height - 36,
              spec.xLabel, kInk);
  // Turned text runs upwards, so its width is centred in the plot's height.
  canvas.TextUp(14, kTop + (static_cast<int>(plotH) - Canvas::TextWidth(spec.yLabel)) / 2, spec.yLabel, kInk);
  int legendY = kTop + 10;
  // A lone series needs no legend (the title names it), and it would cover the line at the top.
  for (const BandSeries& s : spec.series) {
    if (s.name.empty() || spec.series.size() < 2) continue;
    canvas.FillRect(kLeft + 20, legendY + 4, kLeft + 50, legendY + 10, s.color);
    canvas.Text(kLeft + 58, legendY, s.name, kInk);
    legendY += 24;
  }
  return canvas;
}

}  // namespace md::plot
