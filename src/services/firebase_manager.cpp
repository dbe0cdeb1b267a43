#include "services/firebase_manager.h"

#include "platform/core/engine.h"

namespace md {

void FirebaseManager::SendLevelEvent(int Level, const std::string& mess) {
  const std::string name = "LEVEL_" + std::to_string(Level) + "_" + mess;
  engine().log.Info(name);
}

}  // namespace md
