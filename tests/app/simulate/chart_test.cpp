/*
 * Checks the drawing code by looking at pixels, from the bitmap font and canvas up to tick
 * placement and a finished chart. Most drawing checks count pixels that differ from the
 * background, which leaves room for small changes in layout. Positions, blended colours and tick
 * values are compared with worked numbers instead.
 */
#include "app/simulate/plot/chart.h"

#include <gtest/gtest.h>

#include "app/simulate/plot/bitmap_font.h"
#include "app/simulate/plot/canvas.h"

namespace md::plot {
namespace {

// The box is half open: x1 and y1 lie just outside it. It is read through At without clipping
// here, so callers pass boxes within the canvas.
int Inked(const Canvas& canvas, int x0, int y0, int x1, int y1, Rgb background) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Rgb p = canvas.At(x, y);
      n += p.r != background.r || p.g != background.g || p.b != background.b;
    }
  return n;
}

TEST(PlotCanvas, TextDrawsEveryGlyphInsideItsBox) {
  const std::string text = "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ .,-:/%()+=_'<>";
  // Space is left out, so the font is free to have no rows for it.
  for (char c : text)
    if (c != ' ') {
      EXPECT_NE(BitmapFont::Rows(c), nullptr) << c;
    }
  EXPECT_EQ(BitmapFont::Rows('a'), BitmapFont::Rows('A'));
  const Rgb white{255, 255, 255};
  Canvas canvas(400, 40, white);
  canvas.Text(10, 10, "LEVEL 70", {0, 0, 0}, 2);
  const int w = Canvas::TextWidth("LEVEL 70", 2), h = Canvas::TextHeight(2);
  // Eight characters advance 6 columns each, less the gap after the last one: 47 columns, or 94
  // pixels at scale 2.
  EXPECT_EQ(w, (8 * 6 - 1) * 2);
  EXPECT_GT(Inked(canvas, 10, 10, 10 + w, 10 + h, white), 100);
  // Equal counts for the whole canvas and the box mean that no ink fell outside the box.
  EXPECT_EQ(Inked(canvas, 0, 0, 400, 40, white), Inked(canvas, 10, 10, 10 + w, 10 + h, white));
  Canvas turned(40, 400, white);
  turned.TextUp(10, 10, "LEVEL 70", {0, 0, 0}, 2);
  // Turned text swaps width and height, and must keep the same amount of ink.
  EXPECT_EQ(Inked(turned, 0, 0, 40, 400, white), Inked(turned, 10, 10, 10 + h, 10 + w, white));
  EXPECT_EQ(Inked(turned, 0, 0, 40, 400, white), Inked(canvas, 0, 0, 400, 40, white));
}

TEST(PlotCanvas, DrawingOutsideIsClippedAndBlendsMix) {
  const Rgb black{0, 0, 0};
  Canvas canvas(10, 10, black);
  // The last two numbers are the far corner, not a size: a height of 3 from -5 would never reach
  // row 0, which is checked below. Half of 200 over black gives 100, and half of 100 gives 50.
  canvas.FillRect(-5, -5, 50, 3, {200, 100, 0}, 0.5f);
  canvas.Line(-20, 5, 30, 5, {255, 255, 255});
  EXPECT_EQ(canvas.At(9, 0).r, 100);
  EXPECT_EQ(canvas.At(9, 0).g, 50);
  EXPECT_EQ(canvas.At(4, 5).b, 255);
  EXPECT_EQ(canvas.At(4, 7).b, 0);
}

TEST(PlotChart, TicksAreRoundAndCoverTheData) {
  struct Case {
    double low, high;
    std::vector<double> ticks;
  };
  // clang-format off
  const Case cases[] = {
      {0, 100, {0, 20, 40, 60, 80, 100}},
      {1, 37, {0, 10, 20, 30, 40}},
      {0, 1, {0, 0.2, 0.4, 0.6, 0.8, 1}},
      {3, 3, {3}},
  };
  // clang-format on
  for (const Case& c : cases) {
    const std::vector<double> ticks = NiceTicks(c.low, c.high, 6);
    ASSERT_EQ(ticks.size(), c.ticks.size()) << c.low << "-" << c.high;
    // Steps such as 0.2 have no exact binary form, hence the tolerance.
    for (size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], c.ticks[i], 1e-9);
  }
  EXPECT_EQ(TickLabel(40000, 10000), "40k");
  EXPECT_EQ(TickLabel(2500000, 500000), "2.5M");
  EXPECT_EQ(TickLabel(35, 5), "35");
  EXPECT_EQ(TickLabel(0, 200000), "0");
  // The step sets the precision, so rounding noise in the value stays out of the label.
  EXPECT_EQ(TickLabel(0.6000000001, 0.2), "0.6");
}

TEST(PlotChart, DrawsBandsLinesAndTitle) {
  ChartSpec spec;
  spec.title = "FIGHT LENGTH";
  spec.xLabel = "LEVEL";
  spec.yLabel = "SECONDS";
  spec.series.push_back({"MEDIAN",
                         {40, 90, 200},
                         {1, 2, 3},
                         {10, 20, 15},
                         {8, 15, 12},
                         {12, 25, 18},
                         {5, 10, 9},
                         {30, 40, 20}});
  const Canvas canvas = DrawChart(spec, 600, 400);
  EXPECT_EQ(canvas.width(), 600);
  // The series colour shows in the plot area, and the title above it.
  int blue = 0;
  // Counts exact matches of the series' red and blue, so a tint mixed with white adds nothing.
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 600; ++x) blue += canvas.At(x, y).b == 200 && canvas.At(x, y).r == 40;
  EXPECT_GT(blue, 100);
  EXPECT_GT(Inked(canvas, 0, 0, 600, 45, {255, 255, 255}), 200);
}

}  // namespace
}  // namespace md::plot
