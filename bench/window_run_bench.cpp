#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench_game.h"
#include "figures.h"

namespace {

constexpr int kStartRuns = 9;
constexpr double kStartBudgetMs = 120;
constexpr double kSessionSeconds = 60;
constexpr double kMemoryBudgetMiB = 100;
constexpr const char* kFirstFrameMark = "first complete frame after ";
constexpr int kSampleEveryMs = 250;  // resident memory is looked at this often during a run

// The game binary beside this one, or MD_GAME_BINARY (to time another build the same way).
std::string GameBinary() {
  if (const char* given = std::getenv("MD_GAME_BINARY"); given && *given) return given;
  std::error_code error;
  return (std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / "merge-duel").string();
}

// Resident memory split as the kernel counts it: file-backed pages are mostly libraries' code (with
// Mesa's GL, its LLVM); anonymous ones are the heaps, ours and the driver's (textures live there).
struct Resident {
  double totalMiB = 0;
  double anonymousMiB = 0;
};

// Of a running process, from /proc; zero when it is gone.
Resident ResidentOf(pid_t pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  Resident resident;
  for (std::string line; std::getline(rollup, line);) {
    double kib = 0;
    if (std::sscanf(line.c_str(), "Rss: %lf", &kib) == 1) resident.totalMiB = kib / 1024;
    if (std::sscanf(line.c_str(), "Anonymous: %lf", &kib) == 1) resident.anonymousMiB = kib / 1024;
  }
  return resident;
}

struct WindowRun {
  double firstFrameMs = 0;  // exec to the log's line, timed here
  double loggedMs = 0;      // what the line itself says
  double peakMiB = 0;
  Resident largest;  // the largest sample taken during the run
  bool soundOpened = false;
};

// Runs the game in a window on a new save with `arguments`; the first complete frame is timed from
// just before exec to the moment its log line arrives on the pipe.
std::optional<WindowRun> RunWindow(const std::string& name, const std::vector<std::string>& arguments,
                                   bool sampleMemory = false) {
  const std::string folder = bench::RunFolder() + "/" + name;
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  std::filesystem::create_directories(folder);
  std::vector<std::string> words = {GameBinary(), "--data-dir", folder, "--window", "540x960", "--seed", "7"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  const double start = bench::Now();
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  WindowRun run;
  std::string text;
  char buffer[4096];
  double sampled = start;
  for (;;) {
    pollfd waiting{out[0], POLLIN, 0};
    const bool quiet = poll(&waiting, 1, kSampleEveryMs) == 0;
    // Reading the child's memory map takes its lock: never while a start is timed.
    if (sampleMemory && bench::Now() - sampled >= kSampleEveryMs / 1000.0) {
      sampled = bench::Now();
      if (const Resident now = ResidentOf(child); now.totalMiB > run.largest.totalMiB) run.largest = now;
    }
    if (quiet) continue;
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    if (run.firstFrameMs == 0)
      if (const size_t at = text.find(kFirstFrameMark); at != std::string::npos) {
        run.firstFrameMs = (bench::Now() - start) * 1000;
        run.loggedMs = std::atof(text.c_str() + at + std::string(kFirstFrameMark).size());
      }
  }
  close(out[0]);
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0 || run.firstFrameMs == 0)
    return std::nullopt;
  run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
  run.soundOpened = text.find("audio: cannot open") == std::string::npos &&
                    text.find("audio: no sound device") == std::string::npos;
  std::filesystem::remove_all(folder, error);
  return run;
}

bool HasDisplay(benchmark::State& state) {
  if (std::getenv("DISPLAY")) return true;
  state.SkipWithError("no display (run under xvfb-run)");
  return false;
}

// From exec to the first lobby frame that shows every picture, in a real window at 540 x 960 with
// whatever renderer SDL picks (under Xvfb, Mesa's GL), the sound device opening as in play.
void Fig_WindowFirstCompleteFrame(benchmark::State& state) {
  for (auto _ : state) {
    if (!HasDisplay(state)) return;
    std::vector<double> outside, logged;
    bool sound = false;
    for (int i = 0; i < kStartRuns; ++i) {
      const std::optional<WindowRun> run = RunWindow("window-start", {"--seconds", "0.5"});
      if (!run) {
        state.SkipWithError("the windowed run failed");
        return;
      }
      outside.push_back(run->firstFrameMs);
      logged.push_back(run->loggedMs);
      sound = run->soundOpened;
    }
    const double median = bench::Median(outside);
    char note[160];
    std::snprintf(note, sizeof note, "%d runs; the log says %.0f ms median; sound device %s", kStartRuns,
                  bench::Median(logged), sound ? "opened" : "absent (probed)");
    bench::Figures().Record({"Exec to first complete lobby frame, real window (Xvfb, 540x960)", "ms", median,
                             bench::Largest(outside), "<= 120", median <= kStartBudgetMs, note});
  }
}
BENCHMARK(Fig_WindowFirstCompleteFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// Peak resident memory of the game binary playing a minute of autoplay in a real window.
void Fig_WindowPeakMemory(benchmark::State& state) {
  for (auto _ : state) {
    if (!HasDisplay(state)) return;
    const std::optional<WindowRun> run =
        RunWindow("window-session", {"--autoplay", "--seconds", std::to_string(kSessionSeconds)}, true);
    if (!run) {
      state.SkipWithError("the windowed session failed");
      return;
    }
    state.counters["peak_MiB"] = run->peakMiB;
    const Resident& largest = run->largest;
    char note[160];
    std::snprintf(note, sizeof note,
                  "one run, max RSS; at its largest %.0f MiB file-backed (library code), %.0f anonymous "
                  "(heaps, relocated data)",
                  largest.totalMiB - largest.anonymousMiB, largest.anonymousMiB);
    bench::Figures().Record({"Peak memory of a real window session (Xvfb, GL, 540x960, 60 s of autoplay)",
                             "MiB", run->peakMiB, run->peakMiB, "<= 100", run->peakMiB <= kMemoryBudgetMiB,
                             note});
  }
}
BENCHMARK(Fig_WindowPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
