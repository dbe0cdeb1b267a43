#pragma once

#include "platform/core/component.h"

namespace md {

// Analytics and remote configuration. Not built yet: it sends and fetches nothing until that work lands.
class FirebaseManager : public engine::Component {};

}  // namespace md
