/*
 * Plays the whole game without a window: it prepares a data folder, builds an engine on the
 * headless backend and moves time on only when a test asks for frames. Input goes to the backend
 * and takes effect in the frames run after it, which is why the tap and drag helpers step by
 * themselves. EnterBattle boots the game itself, so it takes the place of Boot rather than
 * following it.
 */
#include "harness/game_harness.h"

#include "harness/game_run.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "hub/database_controler.h"
#include "hub/json_converter.h"
#include "platform/render/camera.h"
#include "platform/ui/pointer_aim.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "scenes/scenes.h"

namespace md::testing {

TempFolder::TempFolder() {
  // mkdtemp writes the chosen name over the X's in place, so the pattern has to be a string of its
  // own that can be changed.
  std::string pattern = (std::filesystem::temp_directory_path() / "merge-duel-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // The forms that take an error code do not throw on a failed removal, which in a destructor
  // would end the process.
  std::error_code ec;
  // A test may have taken the folder's write permission away; without it the entries inside could
  // not be removed.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                               ec);
  std::filesystem::remove_all(path_, ec);
}

GameHarness::GameHarness(uint64_t seed, std::string dataFolder, engine::LocalServiceSettings services) {
  // A folder passed in is used as it stands, even when it holds no save; only the harness's own
  // gets one written.
  if (dataFolder.empty()) {
    ownFolder_ = std::make_unique<TempFolder>();
    dataFolder = ownFolder_->path();
    WriteSave(dataFolder, ReturningPlayerSave());
  }
  dataFolder_ = dataFolder;
  engine::EngineConfig config;
  config.seed = seed;
  config.dataFolder = dataFolder_;
  config.contentFolder = MD_SOURCE_CONTENT_DIR;
  config.logToStderr = false;
  config.services = std::move(services);
  engine_ = std::make_unique<engine::Engine>(backend_, config);
  engine_->log.SetCapture(true);
  scenes::RegisterScenes(*engine_);
}

GameHarness::~GameHarness() {
  // The engine works on `backend_` and the data folder, so it goes first, whatever order the
  // members are declared in.
  engine_.reset();
}

void GameHarness::SetLanguage(const LanguageLaunch& language) {
  scenes::RegisterScenes(*engine_, language);
}

void GameHarness::Boot() {
  engine_->Boot(scenes::kLobbyScene);
}

void GameHarness::EnterBattle() {
  Boot();
  StepSeconds(2.2);  // the loading bar takes at most 2 s
  engine::GameObject* play = engine_->Find("playGameButton");
  // Stops here with a clear message; otherwise the tap would miss and the test would fail later
  // for no visible reason.
  if (!play || !play->activeSelf()) throw std::runtime_error("start-up did not finish");
  Tap(*play);
  StepFrames(1);
}

void GameHarness::StepFrames(long frames) {
  for (long i = 0; i < frames; ++i) engine_->Frame(kStep);
}

void GameHarness::StepSeconds(double seconds) {
  StepFrames(static_cast<long>(seconds / kStep + 0.5));
}

bool GameHarness::StepUntil(const std::function<bool()>& done, long maxFrames) {
  // A frame runs before the first check, so even a condition that already holds costs one frame.
  for (long i = 0; i < maxFrames; ++i) {
    engine_->Frame(kStep);
    if (done()) return true;
  }
  return false;
}

engine::Vector2 GameHarness::ScreenPointOf(engine::GameObject& object) {
  if (const std::optional<engine::Vector2> centre = engine::ScreenCentreOf(*engine_, object)) return *centre;
  // Hidden: where it would be, so a test can show that a tap there reaches nothing of it.
  const engine::Camera* camera = engine_->mainCamera();
  return camera ? camera->WorldToScreenPoint(object.transform.Position()) : engine::Vector2{};
}

void GameHarness::Tap(engine::GameObject& object) {
  backend_.InjectTap(ScreenPointOf(object));
  StepFrames(1);
}

void GameHarness::Drag(engine::Vector2 from, engine::Vector2 to) {
  engine::PointerDrag drag;
  // The press gets a frame of its own, then each further move gets one, so the game sees the
  // finger travel rather than jump.
  drag.Start(backend_, from, to);
  StepFrames(1);
  while (drag.Next(backend_)) StepFrames(1);
  StepFrames(2);  // the release's frame and one more
}

void GameHarness::SettleSave() {
  // Before the game has booted there may be no hub, and then there is nothing to wait for.
  if (DatabaseControler* hub = DatabaseControler::instance; hub && hub->jsonConverter)
    hub->jsonConverter->Flush();
}

int GameHarness::LogIndex(const std::string& fragment, int from) const {
  const auto& lines = engine_->log.captured();
  for (size_t i = static_cast<size_t>(from); i < lines.size(); ++i)
    if (lines[i].text.find(fragment) != std::string::npos) return static_cast<int>(i);
  return -1;
}

}  // namespace md::testing
