#pragma once

#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/services/service_event.h"

namespace md {

// Analytics events and the remote configuration that paces interstitials.
class FirebaseManager : public engine::Component {
 public:
  static constexpr const char* kDistanceTimeAdsKey = "DistanceTimeAds";
  static constexpr const char* kCurrentLevelShowAdsKey = "CurrentLevelShowAds";

  bool fristSession = false;  // the tutorial began at its first step in this run
  int Step = 0;               // the highest tutorial step reported in this run
  int64_t distanceTimeAdsRemote = 30;
  float timeBetweenShowInter = 30;
  int currentLevelShowInter = 1;

  void Start() override;  // the first frame fetches the remote configuration

  void FetchDataAsync();
  void FetchComplete(const engine::ServiceTask& fetchTask);
  void SendEventStep(int STEP, const std::string& mess);
  void SentEvent(const std::string& mess);
  void SendLevelEvent(int Level, const std::string& mess);

 private:
  void ApplyRemoteValues();
};

}  // namespace md
