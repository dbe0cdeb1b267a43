#pragma once

#include <functional>
#include <string>

#include "data/database.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace md {

class AdsManager;
class AttPermissionRequest;
class AudioManager;
class DevTool;
class FirebaseManager;
class GameTexts;
class IAReview;
class JsonConverter;
class Lobby_UIManager;
class NofityPanel;
class PoolerManager;

// The service hub: lives from launch to exit, holds the save and the long-lived services,
// and drives start-up (loading screen, save file, services, play button).
class DatabaseControler : public engine::Component {
 public:
  static inline DatabaseControler* instance = nullptr;
  // The hub, for code that runs only while it lives (the scenes' components, the tools that drive
  // them); code that may run without one (a screen built alone in a test) checks `instance`.
  // Checked builds stop when there is none.
  static DatabaseControler& Hub();

  md::Database Database;
  // The lobby's screens die with the lobby; the hub needs them only during start-up.
  engine::Weak<Lobby_UIManager> lobby_UIManager;
  JsonConverter* jsonConverter = nullptr;
  AudioManager* audioManager = nullptr;
  AdsManager* adsManager = nullptr;
  FirebaseManager* firebaseManager = nullptr;
  PoolerManager* poolerManager = nullptr;
  DevTool* devTool = nullptr;
  IAReview* iAReview = nullptr;
  AttPermissionRequest* attPermissionRequest = nullptr;
  GameTexts* texts = nullptr;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void FetchData();
  void InitDataGame();

  bool isDuplicate() const { return duplicate_; }

  // The save could not be written: the player hears so once a run, on the notice dialog of the scene
  // shown (now, or as soon as a scene offers one).
  void OnSaveFailed(const std::string& reason);
  // Start-up found that the data folder takes no save: this run writes none, and the player is told.
  void SaveUnavailable(const std::string& reason);
  // Each scene offers its notice dialog when it starts.
  void UseNotice(NofityPanel* notice);

 private:
  void ShowSaveNotice();

  bool duplicate_ = false;
  std::function<void()> saveRecords_;
  engine::Weak<NofityPanel> notice_;
  std::string saveProblem_;
  bool playsUnsaved_ = false;
  bool saveNoticeShown_ = false;
};

// Gathers the saving changes of one player action (a purchase, a merge, a payout with its reward...)
// into one write when the outermost batch ends. Nests; harmless without a hub.
class SaveBatch {
 public:
  SaveBatch();
  ~SaveBatch();
  SaveBatch(const SaveBatch&) = delete;
  SaveBatch& operator=(const SaveBatch&) = delete;

 private:
  engine::Weak<JsonConverter> store_;
};

}  // namespace md
