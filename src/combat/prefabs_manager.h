#pragma once

#include "platform/core/component.h"
#include "platform/core/object_template.h"

namespace md {

// The battle's effect templates (filled in with the effect pool work).
class PrefabsManager : public engine::Component {
 public:
  engine::ObjectTemplate slotItem;
};

}  // namespace md
