#include <time.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <chrono>
#include <cmath>
#include <cstdint>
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
#include "app/frame_stats.h"
#include "app/replay/input_session.h"
#include "app/save_folder_check.h"
#include "app/save_tools/save_command.h"
#include "app/simulate/fight_table.h"
#include "app/simulate/simulate.h"
#include "app/window_settings.h"
#include "hub/database_controler.h"
#include "hub/json_converter.h"
#include "platform/audio/simulated_audio_device.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/sdl/sdl_audio_device.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/core/engine.h"
#include "platform/core/frame_pacer.h"
#include "platform/storage/output_file.h"
#include "platform/storage/storage.h"
#ifdef __EMSCRIPTEN__
#include "platform/backend/web/browser.h"
#endif
#include "scenes/scenes.h"

namespace {

constexpr double kFrameStep = engine::FramePacer::kStepSeconds;
constexpr double kFallbackSeconds = 10;
constexpr int kFallbackRefreshRate = 60;  // a display that does not say its rate
constexpr double kAwayNap = 0.05;         // seconds between looks at a window the player left

// Each thread that allocates (the GL driver's rasteriser threads, the picture workers, the sound's)
// would get a malloc arena of its own, whose freed pages stay with the process; the workers allocate
// little, so they share one beside the main thread's, a window session some megabytes lighter.
void ShareMallocArenas() {
#if defined(__GLIBC__)
  constexpr int kArenas = 2;
  mallopt(M_ARENA_MAX, kArenas);
#endif
}

std::string ExecutableFolder(const char* argv0) {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) self = std::filesystem::absolute(argv0, ec);
  return self.parent_path().string();
}

// Installed, content lives in ../share/merge-duel beside the binary; a build tree uses the sources.
std::string FindContent(const char* argv0) {
  if (const char* env = std::getenv("MD_CONTENT_DIR"); env && *env) return env;
  const std::string exe = ExecutableFolder(argv0);
  for (const std::string& candidate : {exe + "/content", exe + "/../share/merge-duel"})
    if (engine::Storage::Exists(candidate + "/save/default_save.json")) return candidate;
  return MD_SOURCE_CONTENT_DIR;
}

// The player's save, looked after without starting the game.
int RunSave(const std::vector<std::string>& args, const char* argv0) {
  return md::RunSaveCommand(args, FindContent(argv0), stdout, stderr);
}

// Words that start another mode of the program instead of a game session.
struct Subcommand {
  const char* name;
  int (*run)(const std::vector<std::string>& args, const char* argv0);
};
constexpr Subcommand kSubcommands[] = {
    {"simulate", md::simulate::RunSimulate},
    {"save", RunSave},
};

// How long a run lasts in fixed steps: a frame count, or none for "until the window closes".
std::optional<int64_t> FrameLimit(const md::CommandLine& options, bool interactive) {
  if (options.frames) return *options.frames;
  // The first frame is at time 0, so S seconds take the frames at 0, 1/60, ..., S.
  const auto framesFor = [](double seconds) {
    return static_cast<int64_t>(std::floor(seconds * 60 + 1e-6)) + 1;
  };
  if (options.seconds) return framesFor(*options.seconds);
  if (interactive) return std::nullopt;
  return framesFor(kFallbackSeconds);
}

// Seconds on a steady clock.
double SteadyNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// When the process began, on the steady clock: now less the processor time it has used, which until
// main starts is all the time since exec (one thread loading and linking).
double ExecTime() {
  timespec cpu{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
  return SteadyNow() - (static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) * 1e-9);
}

struct Run {
  const md::CommandLine& options;
  engine::Engine& engine;
  engine::Backend& backend;
  engine::SdlBackend* window;     // null without SDL
  std::string screenshot;         // written from the last frame
  md::ScriptRunner* script;       // drives the run when given; the run ends with it
  md::Autoplay* autoplay;         // plays the game when given
  md::InputRecorder* recorder;    // writes the session's input when given
  md::InputReplay* replay;        // plays recorded input when given
  std::optional<int64_t> frames;  // the run's length; none: until stopped
  int64_t frame = 0;              // frames run so far
  bool screenshotAsked = false;
  std::string screenshotError;  // why the screenshot could not even be asked for
  md::FrameStats* stats;        // each step's work, under --stats
  double execTime;              // when the process began (SteadyNow)
  bool completeFrameSeen = false;
};

// The first frame that showed everything it asked for (every picture of a window's frame) is logged
// with the time since exec.
void NoteCompleteFrame(Run& run) {
  if (run.completeFrameSeen || (run.window && run.window->pendingPictures() > 0)) return;
  run.completeFrameSeen = true;
  char line[64];
  std::snprintf(line, sizeof line, "first complete frame after %.0f ms", (SteadyNow() - run.execTime) * 1000);
  run.engine.log.Info(line);
}

bool Done(const Run& run) {
  if (run.script && run.script->finished()) return true;
  // A session whose recording cannot be written any more could not be replayed: stop here.
  if (run.recorder && run.recorder->failed()) return true;
  return run.frames && run.frame >= *run.frames;
}

// One fixed step of game time, with the script's or the built-in player's steps around it. Every
// run steps the same 1/60 s, so a seed plays the same game at any speed.
void Step(Run& run) {
  const bool last = run.frames && run.frame + 1 == *run.frames;
  if (last && !run.screenshot.empty()) {
    run.screenshotAsked = true;
    run.backend.RequestScreenshot(run.screenshot, &run.screenshotError);
  }
  if (run.recorder) run.recorder->SetFrame(run.frame);
  if (run.replay) run.replay->BeforeFrame(run.frame, run.engine, run.backend, run.recorder);
  if (run.script) run.script->BeforeFrame();
  if (run.autoplay) run.autoplay->BeforeFrame();
  const double started = run.stats ? SteadyNow() : 0;
  run.engine.Frame(kFrameStep);
  if (run.stats) run.stats->Add(SteadyNow() - started);
  // F11 and Alt+Enter belong to the window, whatever the game shows.
  engine::Input& input = run.engine.input;
  if (run.window && (input.TakeKey(engine::Key::F11) || input.TakeKey(engine::Key::Return, true)))
    run.window->ToggleFullScreen();
  if (run.script) run.script->AfterFrame();
  if (run.autoplay) run.autoplay->AfterFrame();
  ++run.frame;
}

// How long a headless run lasts. A script decides when it ends, within a generous cap; the built-in
// player, asked for, plays until stopped; otherwise the default length.
std::optional<int64_t> HeadlessFrames(const md::CommandLine& options, bool endlessAutoplay) {
  if (options.seconds || options.frames) return FrameLimit(options, false);
  if (!options.script.empty()) return 60L * 60 * 60;
  if (endlessAutoplay) return std::nullopt;
  return FrameLimit(options, false);
}

// Steps as fast as the machine allows; --speed only paces windows.
void RunHeadless(Run& run) {
  while (!Done(run)) {
    if (run.window) run.window->PumpEvents();
    Step(run);
    NoteCompleteFrame(run);
  }
}

// One displayed frame of a window: the fixed steps that the wall time since the last frame owes
// (times --speed; engine::FramePacer), drawn once, after the last of them; a frame that owes none
// draws the same game again. How many steps ran (none while the player is away), or nothing once the
// run is over. It never waits: a browser calls it from the page's animation frames.
std::optional<int64_t> DisplayedFrame(Run& run, engine::FramePacer& pacer) {
  engine::SdlBackend& window = *run.window;
  if (Done(run) || !window.PumpEvents()) return std::nullopt;
  const double now = engine::SdlBackend::Now();
  if (window.paused()) {
    pacer.Hold(now);
    return 0;
  }
  const int64_t steps = pacer.StepsAt(now);
  for (int64_t i = 0; i < steps && !Done(run); ++i) {
    // Only the displayed step draws (and waits for vertical sync).
    window.SetDrawing(i + 1 == steps);
    Step(run);
  }
  window.SetDrawing(true);
  if (steps == 0) window.Render(run.engine);
  NoteCompleteFrame(run);
  return steps;
}

// Displayed frames paced by vertical sync where it holds; otherwise, and under --max-fps, by
// sleeping until each frame's deadline.
void RunWindowed(Run& run, engine::FramePacer& pacer) {
  engine::SdlBackend& window = *run.window;
  const int refresh = window.RefreshRate() > 0 ? window.RefreshRate() : kFallbackRefreshRate;
  const int maxFps = run.options.maxFps;
  engine::FrameLimiter limiter(maxFps > 0 ? maxFps : refresh);
  engine::VSyncWatch vsync(refresh);
  bool limited = maxFps > 0 || !window.vsync();
  const double started = engine::SdlBackend::Now();
  int64_t drawn = 0;
  for (;;) {
    if (!DisplayedFrame(run, pacer)) break;
    const double now = engine::SdlBackend::Now();
    if (window.paused()) {
      engine::SdlBackend::SleepUntil(now + kAwayNap);  // away: nothing to draw
      continue;
    }
    if (!limited && !vsync.Presented(now)) {
      limited = true;
      run.engine.log.Info("vertical sync is not in effect: frames are paced by the clock, " +
                          std::to_string(refresh) + " a second");
    }
    ++drawn;
    if (limited) engine::SdlBackend::SleepUntil(limiter.Next(now));
  }
  char line[96];
  std::snprintf(line, sizeof line, "window: %lld frames drawn in %.2f s", static_cast<long long>(drawn),
                engine::SdlBackend::Now() - started);
  run.engine.log.Info(line);
}

// The --screenshot of the run: empty once written, else why not.
std::string FinalScreenshot(Run& run) {
  if (!run.window) return "nothing draws in this run";
  if (!run.screenshotError.empty()) return run.screenshotError;
  // A run that ended before its planned last frame (a script, a closed window) draws its final state.
  if (!run.screenshotAsked) {
    std::string error;
    if (!run.window->RequestScreenshot(run.screenshot, &error)) return error;
    run.window->Render(run.engine);
  }
  return run.window->ScreenshotError(run.screenshot);
}

// The player left the window or came back (see SdlBackend::SetAwayHandler). A replay leaves and
// comes back as recorded instead.
void OnAway(Run& run, bool away) {
  if (run.replay) return;
  run.engine.log.Info(away ? "the player left the game" : "the player is back");
  if (run.recorder) run.recorder->Away(away);
  run.engine.ApplicationPause(away);  // the save is written as the player leaves
}

// Every run ends here, however it stopped (its length, the script, the closed window).
int EndRun(Run& run) {
  run.engine.ApplicationQuit();  // the save holds what the player saw last
  std::string recordError;
  const bool recorded = !run.recorder || run.recorder->Finish(run.frame, &recordError);
  int code = 0;
  if (run.script && !run.script->finished()) {
    run.engine.log.Error("script: the run ended before the script did");
    code = 1;
  } else if (run.script) {
    code = run.script->exitCode();
  }
  if (!run.screenshot.empty()) {
    const std::string error = FinalScreenshot(run);
    if (error.empty()) {
      std::fprintf(stderr, "merge-duel: screenshot in %s\n", run.screenshot.c_str());
    } else {
      run.engine.log.Error("cannot write screenshot " + run.screenshot + ": " + error);
      if (code == 0) code = 1;
    }
  }
  if (!recorded) {
    run.engine.log.Error("--record: " + recordError);
    code = 2;
  }
  return code;
}

// The recording to replay, checked before anything starts; exits with 2 on a bad one.
std::optional<md::InputRecording> LoadReplay(const md::CommandLine& options) {
  std::string error;
  std::optional<md::InputRecording> recording = md::LoadInputRecording(options.replay, &error);
  if (!recording) {
    std::fprintf(stderr, "merge-duel: replay %s: %s\n", options.replay.c_str(), error.c_str());
    return std::nullopt;
  }
  if (options.seedGiven && options.seed != recording->seed) {
    std::fprintf(stderr, "merge-duel: replay %s was recorded with seed %llu, not %llu\n",
                 options.replay.c_str(), static_cast<unsigned long long>(recording->seed),
                 static_cast<unsigned long long>(options.seed));
    return std::nullopt;
  }
  return recording;
}

// How many frames a replay runs unless --seconds or --frames say otherwise.
int64_t ReplayFrames(const md::InputRecording& recording, engine::Log& log) {
  if (recording.frames) return *recording.frames;
  log.Error(
      "replay: the recording has no end line (the session did not end cleanly); it runs to its last event");
  return recording.events.empty() ? 1 : recording.events.back().frame + 1;
}

}  // namespace

int main(int argc, char** argv) {
  const double execTime = ExecTime();
  ShareMallocArenas();
  if (argc > 1)
    for (const Subcommand& command : kSubcommands)
      if (std::string(argv[1]) == command.name) return command.run({argv + 2, argv + argc}, argv[0]);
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

  std::optional<md::InputRecording> replayed;
  if (!options.replay.empty() && !(replayed = LoadReplay(options))) return 2;

  engine::EngineConfig config;
  // A given seed makes the run repeatable; otherwise each launch differs (the seed is logged).
  config.seed = options.seedGiven
                    ? options.seed
                    : (static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
  config.dataFolder = options.dataDir.empty() ? engine::Storage::DefaultDataFolder() : options.dataDir;
  config.contentFolder = FindContent(argv[0]);
  // Saves and logs belong in that folder and nowhere else, so a folder that cannot be used stops here.
  if (std::string error; !engine::Storage().SetDataFolder(config.dataFolder, &error)) {
    std::fprintf(stderr, "merge-duel: %s\n", error.c_str());
    return 2;
  }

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
  const std::string windowFile = engine::Storage::Join(config.dataFolder, md::WindowSettings::kFileName);
  if (!headless) {
    // The window opens as the player left it, unless this run names its size.
    const md::WindowSettings remembered = md::LoadWindowSettings(windowFile, startupLog);
    engine::SdlBackendOptions sdl;
    sdl.width =
        options.windowWidthGiven ? options.windowWidth : remembered.width.value_or(options.windowWidth);
    sdl.height =
        options.windowWidthGiven ? options.windowHeight : remembered.height.value_or(options.windowHeight);
    sdl.x = remembered.x;
    sdl.y = remembered.y;
    sdl.fullScreen = remembered.fullScreen;
    sdl.contentFolder = config.contentFolder;
    sdl.vsync = options.maxFps == 0;  // a frame limit paces by the clock alone
    window = engine::SdlBackend::Create(sdl, startupLog, &reason);
    if (!window) {
      startupLog.Info(reason + "; running headless instead");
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
    if (!window) startupLog.Error("cannot draw headless (" + reason + ")");
  }
  // A run nobody plays stops where the save cannot be written; a player is told and plays on unsaved.
  const std::string saveProblem = md::SaveFolderProblem(config.dataFolder);
  if (!saveProblem.empty() && headless) {
    std::fprintf(stderr, "merge-duel: the save cannot be written: %s\n", saveProblem.c_str());
    return 2;
  }
  config.services.ads = options.ads;
  config.services.remoteConfigFile = options.remoteConfig;
  // Nobody watches a headless run, so its advertisements play out and close themselves.
  config.services.adsCloseThemselves = headless;
  if (replayed) {
    // The session repeats only with the settings it was recorded with.
    config.seed = replayed->seed;
    config.services.ads = replayed->ads;
    config.services.adsCloseThemselves = replayed->adsCloseThemselves;
  }
  engine::HeadlessBackend headlessBackend;
  engine::Backend& backend = window ? static_cast<engine::Backend&>(*window) : headlessBackend;
  config.drawsNothing = !window;

  engine::Engine engine(backend, config);
  // What went wrong before the engine existed goes to the run's log too, and so does all that follows.
  for (const auto& line : startupLog.captured()) engine.log.Write(line.level, line.text);
  if (window) window->SetLog(engine.log);
  engine.log.Info("seed " + std::to_string(config.seed));
  engine.log.Info("content in " + config.contentFolder);
  // Sound only with a window; voices belong to their device, so swap it before anything plays.
  engine::SimulatedAudioDevice* recorder = nullptr;
  if (!options.audioOut.empty()) {
    auto device = std::make_unique<engine::SimulatedAudioDevice>();
    recorder = device.get();
    recorder->StartRecording();
    engine.SetAudioDevice(std::move(device));
  } else if (!headless) {
    engine.SetAudioDevice(engine::SdlAudioDevice::Start(engine.log, engine.mainThread));
  }
  // The whole script is checked before the game starts; the runner logs what is wrong with it.
  std::unique_ptr<md::ScriptRunner> script;
  if (!options.script.empty()) {
    script = std::make_unique<md::ScriptRunner>(engine, backend);
    if (!script->LoadFile(options.script, nullptr)) return 2;
    if (window)
      script->SetScreenshotCheck(
          [&window](const std::string& path) { return window->ScreenshotError(path); });
  }
  std::unique_ptr<md::InputRecorder> inputRecorder;
  if (!options.record.empty()) {
    inputRecorder = std::make_unique<md::InputRecorder>();
    md::InputRecording settings;
    settings.seed = config.seed;
    settings.ads = config.services.ads;
    settings.adsCloseThemselves = config.services.adsCloseThemselves;
    if (std::string error; !inputRecorder->Open(options.record, settings, &error)) {
      std::fprintf(stderr, "merge-duel: --record: %s\n", error.c_str());
      return 2;
    }
    inputRecorder->Attach(backend);
  }
  std::unique_ptr<md::InputReplay> replay;
  if (replayed) {
    replay = std::make_unique<md::InputReplay>(*replayed);
    backend.SetDeviceIgnored(true);
  }
  engine::OutputFile fightsCsv;
  if (!options.fightsCsv.empty()) {
    // A career's own file: the simulator adds the career column. A file that cannot take even the
    // header is refused like one that cannot be opened.
    if (!fightsCsv.Open(options.fightsCsv) ||
        !fightsCsv.Write(std::string(md::simulate::kFightColumns).substr(7) + "\n")) {
      std::fprintf(stderr, "merge-duel: %s\n", fightsCsv.error().c_str());
      return 2;
    }
  }
  // In a browser the runtime fills LANG from the browser's language.
  md::scenes::RegisterScenes(engine, {options.language, md::SystemLanguage()});
  engine.Boot(md::scenes::kLobbyScene);
  if (!saveProblem.empty() && md::DatabaseControler::instance)
    md::DatabaseControler::Hub().SaveUnavailable(saveProblem);
  md::JsonConverter* saveStore =
      md::DatabaseControler::instance ? md::DatabaseControler::Hub().jsonConverter : nullptr;
  // A headless run of its own goes flat out; scripts and replays keep the paced run's frames.
  if (saveStore && headless && !script && !replay) saveStore->SetUnpaced(true);

  std::unique_ptr<md::Autoplay> player;
  if (autoplay)
    player = std::make_unique<md::Autoplay>(engine, backend, [](const std::string& line) {
      std::fputs((line + "\n").c_str(), stdout);
      std::fflush(stdout);  // a run without a limit ends by being stopped
    });
  if (player && fightsCsv.open())
    player->SetFightRecorded([&fightsCsv, &engine](const md::FightRecord& fight) {
      const bool failedBefore = fightsCsv.failed();
      if (!fightsCsv.Write(md::simulate::FormatFight(fight) + "\n") && !failedBefore)
        engine.log.Error("fights: " + fightsCsv.error());  // said once; the run ends with 1
    });

  std::optional<int64_t> frames =
      headless ? HeadlessFrames(options, autoplay && !fellBack) : FrameLimit(options, true);
  if (replay && !options.seconds && !options.frames) frames = ReplayFrames(replay->recording(), engine.log);
  md::FrameStats frameStats;
  Run run{options,
          engine,
          backend,
          window.get(),
          screenshot,
          script.get(),
          player.get(),
          inputRecorder.get(),
          replay.get(),
          frames,
          0,
          false,
          {},
          options.stats ? &frameStats : nullptr,
          execTime};
  if (window) window->SetAwayHandler([&run](bool away) { OnAway(run, away); });
  // What the run leaves behind once it is over: its files, and the exit code.
  const auto finish = [&]() -> int {
    bool written = true;
    if (recorder) {
      std::string error;
      written = recorder->WriteRecording(options.audioOut, &error);
      if (written)
        engine.log.Info("audio: recorded " + options.audioOut);
      else
        engine.log.Error("audio: " + error);
    }
    const int code = EndRun(run);
    if (options.stats) std::fprintf(stderr, "merge-duel: %s\n", frameStats.Summary().c_str());
    if (saveStore && saveStore->lastWriteFailed()) {
      engine.log.Error("the run ended without its progress on disk: the last write of " +
                       saveStore->SavePath() + " failed");
      written = false;
    }
    if (window && !headless && saveProblem.empty()) {
      const engine::SdlBackend::Placement at = window->placement();
      md::WindowSettings left;
      left.width = at.width;
      left.height = at.height;
      left.x = at.x;
      left.y = at.y;
      left.fullScreen = at.fullScreen;
      if (std::string error; !md::SaveWindowSettings(windowFile, left, &error)) {
        engine.log.Error("cannot keep the window's place: " + error);
        written = false;
      }
    }
    if (fightsCsv.open()) {
      const bool failedBefore = fightsCsv.failed();  // and said so then
      if (std::string error; !fightsCsv.Close(&error)) {
        if (!failedBefore) engine.log.Error("fights: " + error);
        written = false;
      }
    }
    return code == 0 && !written ? 1 : code;
  };
  if (headless) {
    RunHeadless(run);
    return finish();
  }
  engine::FramePacer pacer(options.speed, options.maxFps);
#ifdef __EMSCRIPTEN__
  // The page's animation frames drive the window; main returns to the browser at once.
  engine::browser::RunFrames([&run, pacer]() mutable { return DisplayedFrame(run, pacer).has_value(); },
                             [finish] { std::exit(finish()); });
  return 0;
#else
  RunWindowed(run, pacer);
  return finish();
#endif
}
