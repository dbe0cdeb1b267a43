/*
 * Collects the measured figures in one shared table, reduces samples to a median or an extreme,
 * and formats the table as aligned text. Benchmarks record into Figures() as they finish, and
 * Format() lays out the rows in that order.
 */
#include "figures.h"

#include <algorithm>
#include <cstdio>

namespace bench {

FigureTable& Figures() {
  static FigureTable table;  // filled while benchmarks run, printed once at the end
  return table;
}

// Takes a copy because nth_element reorders it. An even count gives the upper of the two middle
// values: 1, 2, 3, 4 gives 3.
double Median(std::vector<double> samples) {
  if (samples.empty()) return 0;
  const auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
  std::nth_element(samples.begin(), middle, samples.end());
  return *middle;
}

double Largest(const std::vector<double>& samples) {
  return samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end());
}

double Smallest(const std::vector<double>& samples) {
  return samples.empty() ? 0 : *std::min_element(samples.begin(), samples.end());
}

namespace {

// Fewer decimals as values grow: 1.234 becomes 1.23, 12.34 becomes 12.3 and 1234.6 becomes 1235.
// The branch looks at the unrounded value, so 9.999 prints as 10.00.
std::string Number(double value) {
  char text[32];
  if (value >= 1000)
    std::snprintf(text, sizeof text, "%.0f", value);
  else if (value >= 10)
    std::snprintf(text, sizeof text, "%.1f", value);
  else
    std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

}  // namespace

std::string FigureTable::Format() const {
  struct Row {
    std::string cells[6];
  };
  std::vector<Row> rows{{{"figure", "median", "worst", "budget", "result", "sample"}}};
  for (const Figure& f : figures_) {
    const std::string unit = f.unit.empty() ? "" : " " + f.unit;
    // Without a budget the result is a dash, whatever met says.
    rows.push_back({{f.name, Number(f.median) + unit, Number(f.worst) + unit,
                     f.budget.empty() ? "none, for comparison" : f.budget,
                     f.budget.empty() ? "-"
                     : f.met          ? "met"
                                      : "MISSED",
                     f.note}});
  }
  // Widths need a pass over all rows, heading included, before the first cell can be padded.
  size_t widths[6] = {};
  for (const Row& row : rows)
    for (size_t c = 0; c < 6; ++c) widths[c] = std::max(widths[c], row.cells[c].size());
  std::string out;
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < 6; ++c) {
      out += (c == 0 ? "| " : " | ") + rows[r].cells[c];
      out += std::string(widths[c] - rows[r].cells[c].size(), ' ');
    }
    out += " |\n";
    // The dashed line under the heading makes the output a Markdown table.
    if (r == 0) {
      for (size_t c = 0; c < 6; ++c) out += (c == 0 ? "|-" : "-|-") + std::string(widths[c], '-');
      out += "-|\n";
    }
  }
  return out;
}

}  // namespace bench
