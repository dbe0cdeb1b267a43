#pragma once

#include "combat/effect_template_names.h"
#include "platform/core/component.h"
#include "platform/core/object_template.h"

namespace md {

// The battle's effect templates, in one place for the fighters' event handlers and the board.
// Copies made from them end themselves; the melee impact is pooled on the hub instead.
class PrefabsManager : public engine::Component {
 public:
  engine::ObjectTemplate slotItem;  // the board item
#define MD_MEMBER(member, ...) engine::ObjectTemplate member;
  MD_EFFECT_TEMPLATES(MD_MEMBER)
#undef MD_MEMBER
};

}  // namespace md
