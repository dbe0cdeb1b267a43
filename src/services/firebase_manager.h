#pragma once

#include <string>

#include "platform/core/component.h"

namespace md {

// Analytics and remote configuration. Sending and fetching arrive with the analytics work; the
// level event already names itself in the log.
class FirebaseManager : public engine::Component {
 public:
  void SendLevelEvent(int Level, const std::string& mess);
};

}  // namespace md
