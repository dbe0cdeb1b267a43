#pragma once

#include "platform/core/component.h"

namespace md {

// The battle's effect templates (filled in with the effect pool work).
class PrefabsManager : public engine::Component {};

}  // namespace md
