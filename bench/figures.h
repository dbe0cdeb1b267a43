#pragma once

#include <string>
#include <vector>

namespace bench {

// One line of the table that scripts/bench.sh prints: a measured figure against its budget.
struct Figure {
  std::string name;
  std::string unit;
  double median = 0;
  double worst = 0;
  std::string budget;  // as people read it, e.g. "<= 8 median, <= 16 worst"; none: shown for comparison
  bool met = false;
  std::string note;  // what the sample was, e.g. "1234 frames"
};

// The figures recorded by the benchmarks run so far, in order.
class FigureTable {
 public:
  void Record(Figure figure) { figures_.push_back(std::move(figure)); }
  const std::vector<Figure>& figures() const { return figures_; }
  std::string Format() const;

 private:
  std::vector<Figure> figures_;
};

FigureTable& Figures();

// Median and worst (largest) of samples; both 0 when there are none.
double Median(std::vector<double> samples);
double Largest(const std::vector<double>& samples);
double Smallest(const std::vector<double>& samples);

}  // namespace bench
