#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/automation/autoplay.h"
#include "app/automation/script_runner.h"
#include "app/command_line.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/sdl/sdl_audio_device.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/core/engine.h"
#include "platform/storage/storage.h"
#include "scenes/scenes.h"

namespace {

constexpr double kFrameStep = 1.0 / 60.0;
constexpr double kFallbackSeconds = 10;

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

// How long a run lasts: a frame count, or none for "until the window closes".
std::optional<long> FrameLimit(const md::CommandLine& options, double step, bool interactive) {
  if (options.frames) return *options.frames;
  // The first frame is at time 0, so S seconds take the frames at 0, step, ..., S.
  const auto framesFor = [step](double seconds) {
    return static_cast<long>(std::floor(seconds / step + 1e-6)) + 1;
  };
  if (options.seconds) return framesFor(*options.seconds);
  if (interactive) return std::nullopt;
  return framesFor(kFallbackSeconds);
}

struct Run {
  const md::CommandLine& options;
  engine::Engine& engine;
  engine::Backend& backend;
  engine::SdlBackend* window;  // null without SDL
  std::string screenshot;      // written from the last frame
  md::ScriptRunner* script;    // drives the run when given; the run ends with it
  md::Autoplay* autoplay;      // plays the game when given
  std::optional<long> frames;  // the run's length; none: until stopped
};

// One frame, with the script's or the built-in player's steps around it.
void Step(Run& run, double seconds) {
  if (run.script) run.script->BeforeFrame();
  if (run.autoplay) run.autoplay->BeforeFrame();
  run.engine.Frame(seconds);
  if (run.script) run.script->AfterFrame();
  if (run.autoplay) run.autoplay->AfterFrame();
}

bool Done(const Run& run, long frame, const std::optional<long>& limit) {
  if (run.script) return run.script->finished() || (limit && frame >= *limit);
  return limit && frame >= *limit;
}

int ExitCode(const Run& run) {
  if (!run.script) return 0;
  if (!run.script->finished()) {
    run.engine.log.Error("script: the run ended before the script did");
    return 1;
  }
  return run.script->exitCode();
}

// How long a headless run lasts. A script decides when it ends, within a generous cap; the built-in
// player, asked for, plays until stopped; otherwise the default length.
std::optional<long> HeadlessFrames(const md::CommandLine& options, double step, bool endlessAutoplay) {
  if (options.seconds || options.frames) return FrameLimit(options, step, false);
  if (!options.script.empty()) return 60L * 60 * 60;
  if (endlessAutoplay) return std::nullopt;
  return FrameLimit(options, step, false);
}

// Fixed steps as fast as the machine allows.
int RunHeadless(Run& run, double step) {
  const std::optional<long>& frames = run.frames;
  for (long i = 0; !Done(run, i, frames); ++i) {
    if (!run.script && frames && i + 1 == *frames && !run.screenshot.empty()) {
      std::string error;
      if (!run.backend.RequestScreenshot(run.screenshot, &error))
        run.engine.log.Error("cannot take a screenshot: " + error);
    }
    if (run.window) run.window->PumpEvents();
    Step(run, step);
  }
  return ExitCode(run);
}

// Real time in a window, paced by vertical sync or the target frame rate.
int RunWindowed(Run& run) {
  engine::SdlBackend& window = *run.window;
  const std::optional<long>& frames = run.frames;
  double last = engine::SdlBackend::Now();
  for (long i = 0; !Done(run, i, frames); ++i) {
    if (!window.PumpEvents()) break;
    if (window.paused()) {
      SDL_Delay(50);
      last = engine::SdlBackend::Now();
      --i;
      continue;
    }
    if (frames && i + 1 == *frames && !run.screenshot.empty())
      window.RequestScreenshot(run.screenshot, nullptr);
    const double now = engine::SdlBackend::Now();
    Step(run, now - last);
    last = now;
    const int target = run.engine.clock.targetFrameRate;
    if (run.engine.clock.vSyncCount == 0 && target > 0) {
      const double spare = 1.0 / target - (engine::SdlBackend::Now() - now);
      if (spare > 0.001) SDL_Delay(static_cast<Uint32>(spare * 1000));
    }
  }
  return ExitCode(run);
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
  if (options.autoplay && !options.script.empty()) {
    std::fprintf(stderr, "merge-duel: give --autoplay or --script, not both\n");
    return 2;
  }

  engine::EngineConfig config;
  // A given seed makes the run repeatable; otherwise each launch differs (the seed is logged).
  config.seed = options.seedGiven
                    ? options.seed
                    : (static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
  config.dataFolder = options.dataDir.empty() ? engine::Storage::DefaultDataFolder() : options.dataDir;
  config.contentFolder = FindContent(argv[0]);

  // Choose the backend: a window; an offscreen one when a headless run must draw; none otherwise.
  bool headless = options.headless;
  std::string screenshot = options.screenshot;
  std::unique_ptr<engine::SdlBackend> window;
  engine::Log startupLog;
  startupLog.SetCapture(true);
  startupLog.SetEcho(false);
  std::string reason;
  bool autoplay = options.autoplay;
  bool fellBack = false;  // no display: a headless demo of the default length instead
  if (!headless) {
    engine::SdlBackendOptions sdl;
    sdl.width = options.windowWidth;
    sdl.height = options.windowHeight;
    sdl.contentFolder = config.contentFolder;
    window = engine::SdlBackend::Create(sdl, startupLog, &reason);
    if (!window) {
      std::fprintf(stderr, "merge-duel: %s; running headless instead\n", reason.c_str());
      headless = true;
      fellBack = true;
      if (options.script.empty()) autoplay = true;
      if (screenshot.empty()) screenshot = engine::Storage::Join(config.dataFolder, "headless-run.png");
    }
  }
  if (headless && (!screenshot.empty() || !options.script.empty())) {
    engine::SdlBackendOptions sdl;
    sdl.offscreen = true;
    sdl.software = true;
    sdl.drawEveryFrame = false;
    sdl.width = options.windowWidthGiven ? options.windowWidth : 1080;
    sdl.height = options.windowWidthGiven ? options.windowHeight : 1920;
    sdl.contentFolder = config.contentFolder;
    window = engine::SdlBackend::Create(sdl, startupLog, &reason);
    if (!window)
      std::fprintf(stderr, "merge-duel: cannot draw headless (%s); no screenshot\n", reason.c_str());
  }
  config.services.ads = options.ads;
  config.services.remoteConfigFile = options.remoteConfig;
  // Nobody watches a headless run, so its advertisements play out and close themselves.
  config.services.adsCloseThemselves = headless;
  engine::HeadlessBackend headlessBackend;
  engine::Backend& backend = window ? static_cast<engine::Backend&>(*window) : headlessBackend;

  engine::Engine engine(backend, config);
  for (const auto& line : startupLog.captured()) engine.log.Write(line.level, line.text);
  engine.log.Info("seed " + std::to_string(config.seed));
  // Sound only with a window; voices belong to their device, so swap it before anything plays.
  if (!headless)
    if (auto mixer = engine::SdlMixerDevice::Open(engine.log)) engine.SetAudioDevice(std::move(mixer));
  md::scenes::RegisterScenes(engine);
  engine.Boot(md::scenes::kLobbyScene);

  std::unique_ptr<md::ScriptRunner> script;
  if (!options.script.empty()) {
    script = std::make_unique<md::ScriptRunner>(engine, backend);
    std::string error;
    if (!script->LoadFile(options.script, &error)) {
      std::fprintf(stderr, "merge-duel: %s\n", error.c_str());
      return 2;
    }
  }

  std::unique_ptr<md::Autoplay> player;
  if (autoplay)
    player = std::make_unique<md::Autoplay>(engine, backend, [](const std::string& line) {
      std::fputs((line + "\n").c_str(), stdout);
      std::fflush(stdout);  // a run without a limit ends by being stopped
    });

  const double step = kFrameStep * options.speed;
  const std::optional<long> frames =
      headless ? HeadlessFrames(options, step, autoplay && !fellBack) : FrameLimit(options, kFrameStep, true);
  Run run{options, engine, backend, window.get(), screenshot, script.get(), player.get(), frames};
  const int code = headless ? RunHeadless(run, step) : RunWindowed(run);
  if (!screenshot.empty() && headless && window)
    std::fprintf(stderr, "merge-duel: screenshot in %s\n", screenshot.c_str());
  return code;
}
