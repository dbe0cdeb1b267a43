/*
 * Plays a batch of careers as child processes, at most `jobs` at a time, and turns their fight
 * files into one CSV, a summary and plots. RunSimulate repeats three steps until every career is
 * counted as finished: fill the free slots, collect the processes that ended, then report and
 * wait. A career's fights are read from its scratch folder before that folder is removed or kept.
 * They go into a slot chosen by career number, so the order of finishing does not matter.
 */
#include "app/simulate/simulate.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/simulate/career_plots.h"
#include "app/simulate/career_process.h"
#include "app/simulate/career_stats.h"
#include "app/simulate/fight_table.h"
#include "app/simulate/scratch_folder.h"
#include "app/simulate/simulate_options.h"
#include "app/simulate/stop_signals.h"

namespace md::simulate {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPollEvery = std::chrono::milliseconds(100);
constexpr double kProgressEvery = 0.5, kProgressEveryInLog = 5;  // seconds of wall time

struct Running {
  int career = 0;
  CareerProcess process;
  ScratchFolder folder;
  // The same name that CareerArgs passes with --fights-csv; the two must change together.
  std::string file() const { return folder.path() + "/fights.csv"; }
};

double LastPlayTime(const std::string& file) {
  const Career fights = ReadCareerFile(file);
  return fights.empty() ? 0 : fights.back().playTime;
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::trunc);
  out << text;
  // Closing before the test flushes the buffer, so a write that fails only then, as on a full
  // disk, is reported too.
  out.close();
  return static_cast<bool>(out);
}

std::string CombinedCsv(const std::vector<Career>& careers) {
  std::string csv = std::string(kFightColumns) + "\n";
  for (size_t k = 0; k < careers.size(); ++k)
    for (const FightRecord& f : careers[k]) csv += std::to_string(k) + "," + FormatFight(f) + "\n";
  return csv;
}

// A run asked to stop ends its careers and takes their folders with it.
int Stopped(int signal, std::vector<Running>& running) {
  for (Running& run : running) {
    // Stop comes before Remove: a career still at work could write into the folder while it is
    // being deleted.
    run.process.Stop();
    run.folder.Remove();
  }
  std::fprintf(stderr, "\nsimulate: stopped by %s; %zu careers ended and their folders removed\n",
               strsignal(signal), running.size());
  return 128 + signal;  // as a shell reports a process ended by the signal
}

}  // namespace

int RunSimulate(const std::vector<std::string>& args, const char* argv0) {
  const SimulateParse parsed = ParseSimulateOptions(args);
  if (!parsed.options) {
    std::fprintf(stderr, "merge-duel: %s\n", parsed.error.c_str());
    return 2;
  }
  const SimulateOptions& options = *parsed.options;
  if (options.help) {
    std::fputs(SimulateUsage().c_str(), stdout);
    return 0;
  }
  std::error_code ec;
  std::filesystem::create_directories(options.out, ec);
  if (!std::filesystem::is_directory(options.out)) {
    std::fprintf(stderr, "merge-duel: cannot create the output folder %s\n", options.out.c_str());
    return 2;
  }
  // hardware_concurrency may answer 0 when the count is unknown; with 0 jobs no career would start
  // and the loop below would not end.
  const int jobs =
      options.jobs > 0 ? options.jobs : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  const std::string self = SelfPath(argv0);
  const bool terminal = isatty(STDERR_FILENO) != 0;
  const std::string scratch = ScratchRoot();
  if (const int abandoned = RemoveAbandonedScratchFolders(scratch))
    std::fprintf(stderr, "simulate: removed %d career folders in %s that an ended run had left\n", abandoned,
                 scratch.c_str());
  std::fprintf(stderr, "simulate: %d careers of %g game hours, %d at a time, seed %llu, ads %s\n",
               options.careers, options.hours, jobs, static_cast<unsigned long long>(options.seed),
               options.ads.c_str());

  std::vector<Career> careers(static_cast<size_t>(options.careers));
  // Made before the first career starts, so that from here on a stop signal waits until the loop
  // asks for it. The careers are given the earlier mask because a child process inherits blocked
  // signals.
  const StopSignals stop;
  std::vector<Running> running;
  int next = 0, finished = 0, failed = 0;
  const Clock::time_point start = Clock::now();
  // An hour back, so the first pass reports at once.
  Clock::time_point lastProgress = start - std::chrono::hours(1);
  while (finished < options.careers) {
    // `next` is the first career not yet started. After this loop and after the collecting loop,
    // finished + running.size() equals next.
    while (static_cast<int>(running.size()) < jobs && next < options.careers) {
      Running run;
      run.career = next++;
      run.folder = ScratchFolder::Make(scratch);
      const bool made = !run.folder.path().empty();
      std::string error;
      // Start is tried only with a folder. A career that cannot start counts as finished and
      // failed at once, and its slot goes to the next one in this same pass.
      if (!made || !run.process.Start(self, CareerArgs(options, run.career, run.folder.path()),
                                      stop.previousMask(), &error)) {
        std::fprintf(stderr, "\nsimulate: career %d cannot start: %s\n", run.career,
                     made ? error.c_str() : ("no scratch folder in " + scratch).c_str());
        run.folder.Remove();
        ++failed;
        ++finished;
        continue;
      }
      running.push_back(std::move(run));
    }
    for (auto it = running.begin(); it != running.end();) {
      const std::optional<int> code = it->process.Poll();
      if (!code) {
        ++it;
        continue;
      }
      careers[static_cast<size_t>(it->career)] = ReadCareerFile(it->file());
      if (*code != 0) {
        ++failed;
        // Its folder stays, with the run's log, to see why.
        const std::string why =
            "career " + std::to_string(it->career) + " ended with exit code " + std::to_string(*code);
        std::fprintf(stderr, "\nsimulate: %s (its data: %s%s)\n", why.c_str(), it->folder.path().c_str(),
                     it->folder.Keep("merge-duel simulate: " + why) ? "" : ", which the next run may remove");
      } else {
        it->folder.Remove();
      }
      ++finished;
      it = running.erase(it);
    }
    const Clock::time_point now = Clock::now();
    const double since = std::chrono::duration<double>(now - lastProgress).count();
    if (since >= (terminal ? kProgressEvery : kProgressEveryInLog) || finished == options.careers) {
      lastProgress = now;
      double played = 0;
      // A career that was started and is no longer running counts with its full hours, even a
      // failed one. With 8 careers of 5 hours, 3 of them over and 2 at 1.5 hours each, the line
      // says 18.0/40.0.
      for (int k = 0; k < options.careers; ++k) {
        const bool active =
            std::any_of(running.begin(), running.end(), [k](const Running& r) { return r.career == k; });
        if (!active && k < next) played += options.hours * 3600;
      }
      for (const Running& r : running) played += LastPlayTime(r.file());
      std::fprintf(stderr, "%ssimulate: %d/%d careers done, %zu running, %.1f/%.1f game hours, %.0f s%s",
                   terminal ? "\r" : "", finished, options.careers, running.size(), played / 3600,
                   options.hours * options.careers, std::chrono::duration<double>(now - start).count(),
                   terminal ? "" : "\n");
    }
    // The wait is also the pause between polls. It is skipped after the last career: a signal that
    // comes then stays blocked until `stop` is destroyed on return, so the results are written
    // first.
    if (finished < options.careers)
      if (const int signal = stop.Wait(kPollEvery)) return Stopped(signal, running);
  }
  if (terminal) std::fputc('\n', stderr);

  const std::string out = options.out;
  const BalanceFigures figures = Figure(careers, options.hours);
  const std::string summary = FormatFigures(figures);
  std::string error;
  // The first failure skips the rest. Only WritePlots is given `error`, so a failed text file gets
  // the general message.
  if (!WriteText(out + "/fights.csv", CombinedCsv(careers)) || !WriteText(out + "/summary.txt", summary) ||
      !WritePlots(careers, options.hours, out, &error)) {
    std::fprintf(stderr, "merge-duel: %s\n",
                 error.empty() ? ("cannot write into " + out).c_str() : error.c_str());
    return 1;
  }
  std::fputs(summary.c_str(), stdout);
  std::fprintf(stderr, "simulate: results in %s\n", out.c_str());
  return failed > 0 ? 1 : 0;
}

}  // namespace md::simulate
