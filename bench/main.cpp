/*
 * Runs the benchmark program in one of three modes. With the session flag it plays a rendered
 * session as the child process of the memory benchmark. Otherwise it passes its arguments on to
 * Google Benchmark, and --table replaces the usual report with the figures recorded during the
 * run.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_game.h"
#include "figures.h"
#include "memory_bench.h"

namespace {

// Prints nothing: the table mode shows the figures only.
class QuietReporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  // Errors go to stderr, apart from the table on stdout.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.error_occurred)
        std::fprintf(stderr, "%s: %s\n", run.benchmark_name().c_str(), run.error_message.c_str());
  }
};

}  // namespace

// md_bench [Google Benchmark options]: every benchmark, Google Benchmark's report.
// md_bench --table [options]: the figures with their budgets (benchmarks named Fig_), one table.
int main(int argc, char** argv) {
  // Handled before Google Benchmark starts, because the parent reads the fight count from this
  // process's standard output.
  if (argc == 3 && std::strcmp(argv[1], bench::kSessionFlag) == 0) {
    const int result = bench::RunRenderedSession(std::atof(argv[2]));
    bench::RemoveRunFolder();
    return result;
  }
  std::vector<char*> args{argv[0]};
  bool table = false, filtered = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--table") == 0) {
      // Kept out of args, since Google Benchmark would reject the flag as unrecognised.
      table = true;
      continue;
    }
    // Comparing 18 characters covers the flag's name alone, whatever value follows it.
    if (std::strncmp(argv[i], "--benchmark_filter", 18) == 0) filtered = true;
    args.push_back(argv[i]);
  }
  std::string figuresOnly = "--benchmark_filter=^Fig_";
  // args holds a pointer into figuresOnly, so the string has to outlive its use there.
  if (table && !filtered) args.push_back(figuresOnly.data());
  int count = static_cast<int>(args.size());
  // Initialize removes the flags it knows and lowers count, so what remains is unrecognised.
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  if (table) {
    QuietReporter quiet;
    benchmark::RunSpecifiedBenchmarks(&quiet);
    std::fputs(bench::Figures().Format().c_str(), stdout);
  } else {
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  bench::RemoveRunFolder();
  return 0;
}
