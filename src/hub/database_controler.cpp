/*
 * Keeps one hub alive across scene loads and ties the saved records to the store that writes them.
 * Awake claims the shared instance and hooks record changes to the store, FetchData starts the
 * read, and InitDataGame brings up the services and the lobby. Save failures meet the notice panel
 * in ShowSaveNotice, whichever of the two arrives first.
 */
#include "hub/database_controler.h"

#include "audio/sound_index.h"

#include "hub/hub_services.h"
#include "hub/json_converter.h"
#include "lobby/loading_panel.h"
#include "lobby/lobby_ui.h"
#include "platform/core/check.h"
#include "platform/core/engine.h"
#include "services/nofity_panel.h"
#include "text/game_texts.h"
#include "text/localized_text.h"

namespace md {

// Remembers the store it opened, so the destructor closes that same one even if the hub has
// changed by then. Without a hub or store, the batch does nothing.
SaveBatch::SaveBatch() {
  if (DatabaseControler* hub = DatabaseControler::instance; hub && hub->jsonConverter) {
    store_ = hub->jsonConverter;
    hub->jsonConverter->OpenBatch();
  }
}

SaveBatch::~SaveBatch() {
  if (JsonConverter* store = store_.Get()) store->CloseBatch();
}

DatabaseControler& DatabaseControler::Hub() {
  MD_CHECK(instance, "the hub lives while the scenes run");
  return *instance;
}

void DatabaseControler::Awake() {
  if (instance && instance != this) {
    // Another hub already lives (the lobby was loaded again): leave it untouched.
    duplicate_ = true;
    engine().Destroy(&gameObject());
    return;
  }
  instance = this;
  gameObject().Root()->SetSurviveLoads(true);
  // The records' setters write the save through the store.
  saveRecords_ = [this] {
    // Looked up on each change, so the store may be set after Awake.
    if (jsonConverter) jsonConverter->SAVE_DATA();
  };
  Database.AttachSave(&saveRecords_);
}

void DatabaseControler::Start() {
  // A duplicate must not start a second loading run on the lobby.
  if (duplicate_) return;
  Lobby_UIManager* lobby = lobby_UIManager.Get();
  if (!lobby || !lobby->lobby_PanelContainer || !lobby->lobby_PanelContainer->loadingPanel) {
    engine().log.Error("the lobby has no loading panel");
    return;
  }
  const int seconds = engine().random.Range(1, 3);  // 1 or 2 whole seconds
  lobby->lobby_PanelContainer->loadingPanel->ShowLoading(0, static_cast<float>(seconds), 0);
}

void DatabaseControler::OnDestroy() {
  // A duplicate being destroyed must not clear the live hub's pointer.
  if (instance == this) instance = nullptr;
}

void DatabaseControler::OnSaveFailed(const std::string& reason) {
  // The first reason wins; later failures neither replace it nor show again.
  if (saveNoticeShown_ || !saveProblem_.empty()) return;
  saveProblem_ = reason;
  ShowSaveNotice();
}

void DatabaseControler::SaveUnavailable(const std::string& reason) {
  if (jsonConverter) jsonConverter->StopSaving(reason);
  if (saveNoticeShown_ || !saveProblem_.empty()) return;
  // Set before OnSaveFailed, which may show the notice at once and picks its text by this flag.
  playsUnsaved_ = true;
  OnSaveFailed(reason);
}

void DatabaseControler::UseNotice(NofityPanel* notice) {
  notice_ = notice;
  // Shows a failure that was reported before the panel existed.
  ShowSaveNotice();
}

void DatabaseControler::ShowSaveNotice() {
  NofityPanel* notice = notice_.Get();
  if (saveNoticeShown_ || saveProblem_.empty() || !notice) return;
  saveNoticeShown_ = true;
  notice->ShowDialog(playsUnsaved_ ? TextId::NoticeSaveUnavailable : TextId::NoticeSaveFailed,
                     {TextArg::Text("reason", saveProblem_)});
}

void DatabaseControler::FetchData() {
  StartRoutine(jsonConverter->READ_DATA());
}

void DatabaseControler::InitDataGame() {
  engine().log.Info("InitDataGame");
  if (texts) texts->ShowSaved(Database.SettingData);
  adsManager->Init();
  Lobby_UIManager* lobby = lobby_UIManager.Get();
  if (lobby) lobby->Init();
  audioManager->PlayBackgroundAudio(sound::kMusicTrack, AudioManager::kMusicVolume);
  poolerManager->Init();
  devTool->Init();
  // Comes last, so play cannot be pressed until the Init calls above have returned.
  if (lobby && lobby->lobby_PanelContainer && lobby->lobby_PanelContainer->playGameButton)
    lobby->lobby_PanelContainer->playGameButton->gameObject().SetActive(true);
}

}  // namespace md
