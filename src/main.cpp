#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/core/engine.h"
#include "platform/storage/storage.h"
#include "scenes/scenes.h"

namespace {

constexpr double kFrameStep = 1.0 / 60.0;
constexpr double kDefaultHeadlessSeconds = 5;

std::string ExecutableFolder(const char* argv0) {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) self = std::filesystem::absolute(argv0, ec);
  return self.parent_path().string();
}

// Content ships beside the binary when installed; a build tree uses the sources.
std::string FindContent(const char* argv0) {
  if (const char* env = std::getenv("MD_CONTENT_DIR"); env && *env) return env;
  const std::string exe = ExecutableFolder(argv0);
  for (const std::string& candidate : {exe + "/content", exe + "/../share/merge-duel/content"})
    if (engine::Storage::Exists(candidate + "/save/default_save.json")) return candidate;
  return MD_SOURCE_CONTENT_DIR;
}

}  // namespace

int main(int argc, char** argv) {
  const md::CommandLineParse parsed = md::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.options) {
    std::fprintf(stderr, "merge-duel: %s\n", parsed.error.c_str());
    return 2;
  }
  const md::CommandLine& options = *parsed.options;
  if (options.help) {
    std::fputs(md::UsageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("merge-duel %s\n", MD_VERSION);
    return 0;
  }
  if (!options.screenshot.empty() || !options.script.empty() || options.autoplay) {
    std::fprintf(stderr, "merge-duel: --screenshot, --script and --autoplay are not in this build yet\n");
    return 2;
  }
  if (!options.headless) std::fprintf(stderr, "merge-duel: this build has no window yet; running headless\n");

  engine::EngineConfig config;
  // A given seed makes the run repeatable; otherwise each launch differs (the seed is logged).
  config.seed = options.seedGiven
                    ? options.seed
                    : (static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
  config.dataFolder = options.dataDir.empty() ? engine::Storage::DefaultDataFolder() : options.dataDir;
  config.contentFolder = FindContent(argv[0]);

  engine::HeadlessBackend backend;
  engine::Engine engine(backend, config);
  engine.log.Info("seed " + std::to_string(config.seed));
  md::scenes::RegisterScenes(engine);
  engine.Boot(md::scenes::kLobbyScene);

  const double step = kFrameStep * options.speed;
  long frames = 0;
  if (options.frames)
    frames = *options.frames;
  else
    frames = static_cast<long>(std::ceil(options.seconds.value_or(kDefaultHeadlessSeconds) / step - 1e-9));
  for (long i = 0; i < frames; ++i) engine.Frame(step);
  return 0;
}
