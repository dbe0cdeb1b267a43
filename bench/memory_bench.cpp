#include "memory_bench.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_game.h"
#include "figures.h"

namespace bench {

int RunRenderedSession(double seconds) {
  engine::Log log;
  log.SetEcho(false);
  auto backend = Offscreen(log);
  if (!backend) return 1;
  PlayedGame game(*backend, PrepareFolder("rendered-session"));
  const long frames = static_cast<long>(seconds * 60);
  for (long i = 0; i < frames; ++i) game.Step();
  std::printf("%d\n", game.fights());  // the parent reads how much was played
  return 0;
}

}  // namespace bench

namespace {

constexpr double kSessionSeconds = 60;  // drawn frames are slow: a round and a half

// Peak resident memory of a child process (this binary again) playing a rendered session: the
// whole program as a phone would run it, apart from the benchmark's own memory.
void Fig_PeakMemoryRenderedSession(benchmark::State& state) {
  for (auto _ : state) {
    int out[2];
    if (pipe(out) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string seconds = std::to_string(kSessionSeconds);
    const pid_t child = fork();
    if (child == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      execl(self.c_str(), self.c_str(), bench::kSessionFlag, seconds.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[64];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
      text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
      state.SkipWithError("the rendered session failed");
      return;
    }
    const double megabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
    state.counters["peak_MiB"] = megabytes;
    const int fights = std::atoi(text.c_str());
    bench::Figures().Record({"Peak memory, rendered autoplay session (child RSS)", "MiB", megabytes,
                             megabytes, "<= 100", megabytes <= 100,
                             std::to_string(static_cast<int>(kSessionSeconds)) + " s game time, " +
                                 std::to_string(fights) + " fights, one run"});
  }
}
BENCHMARK(Fig_PeakMemoryRenderedSession)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
