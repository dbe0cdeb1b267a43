/*
 * Sends analytics events and fetches the remote values that pace interstitials. Start begins the
 * fetch, FetchComplete checks its outcome and activates the values, and ApplyRemoteValues copies
 * them into the fields that AdsManager reads. If any step fails, the fields not yet written keep
 * their defaults.
 */
#include "services/firebase_manager.h"

#include "platform/core/engine.h"

namespace md {

void FirebaseManager::Start() {
  FetchDataAsync();
}

void FirebaseManager::FetchDataAsync() {
  engine().log.Info("Fetching data...");
  // A cache age of zero: values kept from an earlier fetch never stand in for this one.
  engine().remoteConfig().FetchAsync(
      0, engine::BindTo(this, [this](const engine::ServiceTask& task) { FetchComplete(task); }));
}

void FirebaseManager::FetchComplete(const engine::ServiceTask& fetchTask) {
  if (!fetchTask.isCompleted) {
    engine().log.Error("Retrieval hasn't finished.");
    return;
  }
  // A completed task may still have failed, so the fetch status is asked for separately.
  engine::RemoteConfigClient& config = engine().remoteConfig();
  if (config.lastFetchStatus() != engine::LastFetchStatus::Success) {
    engine().log.Error("FetchComplete was unsuccessful\nLastFetchStatus: " +
                       std::string(engine::LastFetchStatusName(config.lastFetchStatus())));
    return;
  }
  // Fetched values can be read only once they are activated, so the reading waits for this
  // callback.
  config.ActivateAsync(engine::BindTo(this, [this](const engine::ServiceTask&) { ApplyRemoteValues(); }));
}

void FirebaseManager::ApplyRemoteValues() {
  // A value that cannot be read ends the routine; what was stored before it stays.
  const engine::RemoteConfigClient& config = engine().remoteConfig();
  const engine::ConfigLong distance = config.GetLong(kDistanceTimeAdsKey);
  if (!distance.value) return;
  distanceTimeAdsRemote = *distance.value;
  const engine::ConfigLong level = config.GetLong(kCurrentLevelShowAdsKey);
  if (!level.value) return;
  // Keeps the low 32 bits: 4294967301, which is 2^32 + 5, becomes 5.
  currentLevelShowInter = static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(*level.value)));
  // Restarts the running countdown with the new distance.
  timeBetweenShowInter = static_cast<float>(distanceTimeAdsRemote);
}

// Reports progress only forwards: after step 5, another 5 or a late 4 is dropped, while 6 is sent.
void FirebaseManager::SendEventStep(int STEP, const std::string& mess) {
  if (!fristSession || Step >= STEP) return;
  const std::string name = "STEP_" + std::to_string(STEP) + "_" + mess;
  engine().analytics().LogEvent(name);
  Step = STEP;
  engine().log.Info(name);
}

void FirebaseManager::SentEvent(const std::string& mess) {
  engine().analytics().LogEvent(mess);
}

void FirebaseManager::SendLevelEvent(int Level, const std::string& mess) {
  const std::string name = "LEVEL_" + std::to_string(Level) + "_" + mess;
  engine().analytics().LogEvent(name);
  engine().log.Info(name);
}

}  // namespace md
