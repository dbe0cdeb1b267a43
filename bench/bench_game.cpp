/*
 * Sets up and plays the game for the benchmarks: it writes a prepared save into a folder private
 * to the process, builds the engine configuration and offscreen renderer, and drives the engine
 * one fixed step at a time. PlayedGame joins an engine to the autoplay player; its Step() lets the
 * player act, times a single engine frame, then classifies that frame by comparing the state
 * before and after it. Callers prepare the folder first, since the engine is configured with its
 * path. Fighting() and OnBoard() may be asked between steps to decide whether the next frame is
 * worth drawing.
 */
#include "bench_game.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include <unistd.h>

#include "alloc_counter.h"
#include "app/automation/autoplay.h"
#include "battle/game_manager.h"
#include "platform/storage/storage.h"
#include "scenes/scenes.h"

namespace bench {
namespace {

// A battle's first frames build and lay out the new scene: not the board's steady cost.
constexpr long kSettleFrames = 30;

// Parsing runs with exceptions off, so text that is not a JSON object ends in an empty object here
// rather than a throw. Top-level keys starting with an underscore are dropped; nested ones stay.
nlohmann::json DefaultSave() {
  const auto read = engine::Storage::ReadAll(std::string(MD_SOURCE_CONTENT_DIR) + "/save/default_save.json");
  nlohmann::json save = nlohmann::json::parse(read.text.value_or(""), nullptr, false);
  if (!save.is_object()) return nlohmann::json::object();
  for (auto it = save.begin(); it != save.end();) {
    if (it.key().starts_with("_"))
      it = save.erase(it);
    else
      ++it;
  }
  return save;
}

}  // namespace

// The clock's starting point is arbitrary, so only the difference between two calls means
// anything.
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Creates the folder on each call, so callers can write into it straight away.
std::string RunFolder() {
  const auto folder = std::filesystem::temp_directory_path() / "merge-duel-bench" /
                      std::to_string(static_cast<long>(::getpid()));
  std::filesystem::create_directories(folder);
  return folder.string();
}

void RemoveRunFolder() {
  // With an error code, remove_all reports a file system failure through it instead of throwing,
  // so a failed clean-up does not end the run.
  std::error_code error;
  std::filesystem::remove_all(RunFolder(), error);
}

std::string PrepareFolder(const std::string& name, bool allSkins, bool lowGraphics) {
  const auto folder = std::filesystem::path(RunFolder()) / name;
  // Clears what an earlier benchmark left under the same name, so progress saved there does not
  // carry over.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  nlohmann::json save = DefaultSave();
  save["TutorialData"]["step"] = 19;
  // Six items of both kinds at low levels: enough to fight for a while, room to buy and merge.
  auto& slots = save["SkillSlotData"]["slotDatas"];
  // Slots 0 to 5 get kinds 0, 1, 0, 1, 0, 1 and levels 1, 1, 2, 2, 3, 3. A shorter list is filled
  // as far as it goes, and a save without one has size 0 and skips the loop.
  for (int i = 0; i < 6 && i < static_cast<int>(slots.size()); ++i) {
    slots[static_cast<size_t>(i)]["state"] = true;
    slots[static_cast<size_t>(i)]["skillType"] = i % 2;
    slots[static_cast<size_t>(i)]["levelSkill"] = 1 + i / 2;
  }
  save["SettingData"]["isLowGraphic"] = lowGraphics;
  if (allSkins)
    for (auto& skin : save["SkinSlotData"]["skinDatas"]) {
      skin["isUnlock"] = true;
      skin["isVictoryed"] = true;
    }
  engine::Storage::WriteAtomic((folder / "database.txt").string(), save.dump());
  return folder.string();
}

engine::EngineConfig Config(const std::string& folder) {
  engine::EngineConfig config;
  config.seed = kSeed;
  config.dataFolder = folder;
  config.contentFolder = MD_SOURCE_CONTENT_DIR;
  config.logToStderr = false;
  config.services.adsCloseThemselves = true;  // nobody watches
  return config;
}

// Passes no place for an error text, so callers must test the returned pointer for null.
std::unique_ptr<engine::SdlBackend> Offscreen(engine::Log& log) {
  engine::SdlBackendOptions options;
  options.offscreen = true;
  options.software = true;
  options.width = 1080;
  options.height = 1920;
  options.contentFolder = MD_SOURCE_CONTENT_DIR;
  return engine::SdlBackend::Create(options, log, nullptr);
}

// 200 steps of 1/60 second are about 3.3 seconds of game time.
void PastStartUp(engine::Engine& game) {
  md::scenes::RegisterScenes(game);
  game.Boot(md::scenes::kLobbyScene);
  for (int i = 0; i < 200; ++i) game.Frame(kStep);
}

PlayedGame::PlayedGame(engine::Backend& backend, const std::string& folder)
    : engine_(std::make_unique<engine::Engine>(backend, Config(folder))),
      printStacks_(std::getenv("MD_BENCH_ALLOCATION_STACKS") != nullptr) {
  // The callback captures this to count fights, so the object must not change address. The player
  // also refers to the engine: engine_ is declared before player_, hence built first and destroyed
  // last.
  player_ = std::make_unique<md::Autoplay>(*engine_, backend, [this](const std::string&) { ++fights_; });
  md::scenes::RegisterScenes(*engine_);
  engine_->Boot(md::scenes::kLobbyScene);
}

// Defined here because the header only forward-declares md::Autoplay, and unique_ptr needs the
// complete type to delete it.
PlayedGame::~PlayedGame() = default;

double PlayedGame::gameSeconds() const {
  return engine_->clock.unscaledTime;
}

bool PlayedGame::Fighting() const {
  return engine_->scenes.activeScene() == md::scenes::kBattleScene && md::GameManager::instance &&
         md::GameManager::instance->IsFighting();
}

// framesSinceLoad_ is 0 after the step that loaded a scene, so the board first counts once 30 more
// steps have run.
bool PlayedGame::OnBoard() const {
  return engine_->scenes.activeScene() == md::scenes::kBattleScene && md::GameManager::instance &&
         !md::GameManager::instance->IsFighting() && !md::GameManager::instance->IsEndGame() &&
         framesSinceLoad_ >= kSettleFrames;
}

FrameInfo PlayedGame::Step() {
  engine::Engine& game = *engine_;
  const auto inBattle = [&game] {
    return game.scenes.activeScene() == md::scenes::kBattleScene && md::GameManager::instance;
  };
  const bool fightingBefore = inBattle() && md::GameManager::instance->IsFighting();
  const bool boardBefore = inBattle() && !fightingBefore && !md::GameManager::instance->IsEndGame() &&
                           framesSinceLoad_ >= kSettleFrames;
  // The player acts before the counters and the clock are read, which keeps its own work out of
  // the frame's figures.
  player_->BeforeFrame();
  const uint64_t created = game.objectsCreated(), destroyed = game.objectsDestroyed();
  const uint64_t allocations = ThreadAllocations();
  if (printStacks_) RecordAllocationStacks(fightingBefore);
  const double start = Now();
  game.Frame(kStep);
  FrameInfo info;
  info.seconds = Now() - start;
  info.allocations = ThreadAllocations() - allocations;
  // Both totals are compared separately: one object created and one destroyed would cancel out in
  // a net count.
  info.spawned = game.objectsCreated() != created || game.objectsDestroyed() != destroyed;
  // Must come before recording is switched off, which would empty the list.
  if (printStacks_ && fightingBefore && !info.spawned) PrintAllocationStacks("a steady fight frame");
  if (printStacks_) RecordAllocationStacks(false);
  player_->AfterFrame();
  // A change in the load count is the test, not the scene's name, because reloading the battle
  // leaves the name the same.
  const bool loaded = game.scenes.loadCount() != lastLoad_;
  lastLoad_ = game.scenes.loadCount();
  framesSinceLoad_ = loaded ? 0 : framesSinceLoad_ + 1;
  // A frame that loaded a scene counts neither as fight nor as board, even if the new scene is
  // already in that state.
  const bool fightingAfter = !loaded && inBattle() && md::GameManager::instance->IsFighting();
  info.fighting = fightingBefore && fightingAfter;
  info.board = boardBefore && !loaded && inBattle() && !md::GameManager::instance->IsFighting() &&
               !md::GameManager::instance->IsEndGame();
  return info;
}

}  // namespace bench
