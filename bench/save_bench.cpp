#include <benchmark/benchmark.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench_game.h"
#include "figures.h"
#include "hub/database_controler.h"
#include "hub/json_converter.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/storage/storage.h"
#include "platform/ui/pointer_aim.h"
#include "scenes/scenes.h"

namespace {

constexpr int kPurchases = 20;
constexpr int kPreparedItems = 6;      // bench::PrepareFolder's board
constexpr int kPurchasesPerBoard = 5;  // of its six free slots
constexpr int kCoins = 100000;
constexpr auto kSlowDisk = std::chrono::milliseconds(50);
// After each purchase, frames paced at 60 a second as in a window, past the writer's deadline.
constexpr int kPacedFramesAfter = 18;
constexpr double kHour = 3600;
constexpr int kHourRuns = 3;
constexpr int kFirstFrameRuns = 20;
constexpr long kExt4Magic = 0xEF53;

struct SaveFrames {
  std::vector<double> purchase;  // ms, the frame of the tap
  std::vector<double> after;     // ms, the worst paced frame after each
};

// Purchases tapped on the board, each frame timed on the main thread; `slow` puts a writer that
// sleeps before every write in place of the file's own.
SaveFrames PurchaseFrames(bool slow) {
  engine::HeadlessBackend backend;
  engine::Engine game(backend,
                      bench::Config(bench::PrepareFolder(slow ? "save-frame-slow" : "save-frame-disk")));
  bench::PastStartUp(game);
  md::JsonConverter* store = md::DatabaseControler::instance->jsonConverter;
  if (slow)
    store->SetWriter([](const std::string& path, std::string_view text, std::string* error) {
      std::this_thread::sleep_for(kSlowDisk);
      return engine::Storage::WriteAtomic(path, text, error);
    });
  SaveFrames frames;
  for (int i = 0; i < kPurchases; ++i) {
    if (i % kPurchasesPerBoard == 0) {
      // The board as prepared again, with coins for every purchase.
      md::Database& records = md::DatabaseControler::instance->Database;
      for (int slot = kPreparedItems; slot < static_cast<int>(records.SkillSlotData.slotDatas.size()); ++slot)
        records.SkillSlotData.RemoveSkill(slot);
      records.PlayerInfoData.OverrideValueDatabase(md::TypeDatabase::Coin, kCoins);
      store->Flush();
      game.scenes.LoadScene(md::scenes::kBattleScene);
      for (int f = 0; f < 90; ++f) game.Frame(bench::kStep);  // the buttons wake after a second
    }
    engine::GameObject* button = game.Find("spawnMeleeBtn");
    const std::optional<engine::Vector2> at = button ? engine::ScreenCentreOf(game, *button) : std::nullopt;
    if (!at) return {};
    backend.InjectTap(*at);
    double start = bench::Now();
    game.Frame(bench::kStep);
    frames.purchase.push_back((bench::Now() - start) * 1000);
    const auto paced = std::chrono::steady_clock::now();
    double worst = 0;
    for (int f = 1; f <= kPacedFramesAfter; ++f) {
      std::this_thread::sleep_until(paced + std::chrono::duration<double>(f * bench::kStep));
      start = bench::Now();
      game.Frame(bench::kStep);
      worst = std::max(worst, (bench::Now() - start) * 1000);
    }
    frames.after.push_back(worst);
  }
  store->Flush();
  return frames;
}

std::string FileSystemOf(const std::string& folder) {
  struct statfs info {};
  if (::statfs(folder.c_str(), &info) != 0) return "unknown";
  if (info.f_type == kExt4Magic) return "ext4";
  if (info.f_type == 0x01021994) return "tmpfs";
  return "type " + std::to_string(static_cast<long>(info.f_type));
}

// The frame of a purchase (its save handed over) on the main thread, with a disk that takes 50 ms a
// write and with the file on the build machine's own disk.
void Fig_SaveFrameMainThread(benchmark::State& state) {
  for (auto _ : state) {
    const SaveFrames slow = PurchaseFrames(true);
    const SaveFrames disk = PurchaseFrames(false);
    if (slow.purchase.empty() || disk.purchase.empty()) {
      state.SkipWithError("no purchase button");
      return;
    }
    std::vector<double> all = slow.purchase;
    all.insert(all.end(), disk.purchase.begin(), disk.purchase.end());
    const double median = bench::Median(all), worst = bench::Largest(all);
    char note[200];
    std::snprintf(note, sizeof note,
                  "%d purchases each: 50 ms writer median %.2f, worst %.2f; %s disk median %.2f, worst %.2f; "
                  "worst paced frame after %.2f ms",
                  kPurchases, bench::Median(slow.purchase), bench::Largest(slow.purchase),
                  FileSystemOf(bench::RunFolder()).c_str(), bench::Median(disk.purchase),
                  bench::Largest(disk.purchase),
                  std::max(bench::Largest(slow.after), bench::Largest(disk.after)));
    bench::Figures().Record({"Main-thread time of the frame that saves, any disk", "ms", median, worst,
                             "<= 0.3", worst <= 0.3, note});
  }
}
BENCHMARK(Fig_SaveFrameMainThread)->Iterations(1)->Unit(benchmark::kMillisecond);

// The game binary beside this one.
std::string GameBinary() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return (self.parent_path() / "merge-duel").string();
}

// Runs the game and returns its wall time in seconds and the exec-to-first-frame line's ms, or
// nothing when it failed.
std::optional<std::pair<double, double>> TimedRun(const std::string& arguments, const std::string& logFile) {
  const std::string command = GameBinary() + " " + arguments + " >/dev/null 2>" + logFile;
  const double start = bench::Now();
  const int status = std::system(command.c_str());
  const double seconds = bench::Now() - start;
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  double firstFrame = 0;
  const auto log = engine::Storage::ReadAll(logFile).text.value_or("");
  const std::string mark = "first complete frame after ";
  if (const size_t at = log.find(mark); at != std::string::npos)
    firstFrame = std::atof(log.c_str() + at + mark.size());
  return std::make_pair(seconds, firstFrame);
}

// The whole command, exec to exit: an hour of autoplay headless from a new save (start-up included),
// its data folder on the build machine's temporary folder.
void Fig_AutoplayHourHeadless(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<double> ratios, starts;
    const std::string folder = bench::RunFolder() + "/autoplay-hour";
    for (int run = 0; run < kHourRuns; ++run) {
      std::error_code error;
      std::filesystem::remove_all(folder, error);
      std::filesystem::create_directories(folder);
      const auto timed = TimedRun("--headless --autoplay --seed 7 --seconds 3600 --data-dir " + folder,
                                  bench::RunFolder() + "/autoplay-hour.log");
      if (!timed) {
        state.SkipWithError("the game run failed");
        return;
      }
      ratios.push_back(kHour / timed->first);
      starts.push_back(timed->second);
    }
    const double median = bench::Median(ratios), worst = bench::Smallest(ratios);
    char note[160];
    std::snprintf(note, sizeof note, "%d runs, data folder on %s, exec to first frame %.0f ms median",
                  kHourRuns, FileSystemOf(folder).c_str(), bench::Median(starts));
    bench::Figures().Record({"An hour of autoplay headless from a new save, including start-up (x real time)",
                             "x", median, worst, ">= 20000x", worst >= 20000, note});
  }
}
BENCHMARK(Fig_AutoplayHourHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);

// Exec to the first frame of a headless run from a new save, by the game's own log line (loading
// and linking the program included).
void Fig_FirstFrameHeadless(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<double> starts;
    const std::string folder = bench::RunFolder() + "/first-frame";
    for (int run = 0; run < kFirstFrameRuns; ++run) {
      std::error_code error;
      std::filesystem::remove_all(folder, error);
      const auto timed =
          TimedRun("--headless --frames 1 --data-dir " + folder, bench::RunFolder() + "/first-frame.log");
      if (!timed || timed->second <= 0) {
        state.SkipWithError("the game run failed");
        return;
      }
      starts.push_back(timed->second);
    }
    const double median = bench::Median(starts), worst = bench::Largest(starts);
    char note[80];
    std::snprintf(note, sizeof note, "%d runs, data folder on %s", kFirstFrameRuns,
                  FileSystemOf(folder).c_str());
    bench::Figures().Record(
        {"Exec to first frame headless", "ms", median, worst, "<= 15", median <= 15, note});
  }
}
BENCHMARK(Fig_FirstFrameHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
