#pragma once

#include "data/database.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace md {

class AdsManager;
class AttPermissionRequest;
class AudioManager;
class DevTool;
class FirebaseManager;
class IAReview;
class JsonConverter;
class Lobby_UIManager;
class PoolerManager;

// The service hub: lives from launch to exit, holds the save and the long-lived services,
// and drives start-up (loading screen, save file, services, play button).
class DatabaseControler : public engine::Component {
 public:
  static inline DatabaseControler* instance = nullptr;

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

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void FetchData();
  void InitDataGame();

  bool isDuplicate() const { return duplicate_; }

 private:
  bool duplicate_ = false;
};

}  // namespace md
