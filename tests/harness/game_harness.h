#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/backend/headless/headless_backend.h"
#include "platform/core/engine.h"
#include "text/language.h"

namespace md::testing {

// A fresh temporary folder, removed again with its contents.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The services of a run that nobody watches: advertisements close themselves.
inline engine::LocalServiceSettings HeadlessServices(engine::AdBehaviour ads = engine::AdBehaviour::Normal) {
  engine::LocalServiceSettings settings;
  settings.ads = ads;
  settings.adsCloseThemselves = true;
  return settings;
}

// Boots the game headless on a data folder with a seed, captures the log and steps frames.
class GameHarness {
 public:
  static constexpr double kStep = 1.0 / 60.0;

  // `dataFolder` empty: a temporary folder of its own, holding the save of a player who has done the
  // tutorial (ReturningPlayerSave). Nobody watches a test: advertisements close
  // themselves unless `services` says otherwise.
  explicit GameHarness(uint64_t seed = 1, std::string dataFolder = {},
                       engine::LocalServiceSettings services = HeadlessServices());

  ~GameHarness();

  engine::Engine& engine() { return *engine_; }
  engine::HeadlessBackend& backend() { return backend_; }
  const std::string& dataFolder() const { return dataFolder_; }
  std::string SavePath() const { return dataFolder_ + "/database.txt"; }

  // The run's language choice (--lang, the system's), before Boot; a test's default names neither.
  void SetLanguage(const LanguageLaunch& language);
  void Boot();
  // Boots, waits for start-up and presses play: the battle scene is loaded and has run its first frame.
  void EnterBattle();
  void StepFrames(long frames);
  void StepSeconds(double seconds);
  // Steps until `done` holds (checked after each frame); false if `maxFrames` pass first.
  bool StepUntil(const std::function<bool()>& done, long maxFrames = 60 * 60);

  // Taps the middle of a UI object (a press and release in one frame) and runs that frame.
  void Tap(engine::GameObject& object);
  engine::Vector2 ScreenPointOf(engine::GameObject& object);
  // A finger's drag (engine::PointerDrag) from `from` to `to`, and two frames after the release.
  void Drag(engine::Vector2 from, engine::Vector2 to);

  // Waits for the save writer and hears how its writes went, as the game does at the latest
  // JsonConverter::kOnDiskWithin after a change.
  void SettleSave();

  // Index of the first captured log line containing `fragment` at or after `from`, or -1.
  int LogIndex(const std::string& fragment, int from = 0) const;

 private:
  std::unique_ptr<TempFolder> ownFolder_;
  std::string dataFolder_;
  engine::HeadlessBackend backend_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace md::testing
