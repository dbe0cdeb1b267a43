#pragma once

#include "platform/core/component.h"

namespace md {

// Screens whose work comes later; the battle already holds them.

// The level reward skin panel (level reward work).
class UnlockSkinPanel : public engine::Component {};
// The notice dialog (ads work).
class NofityPanel : public engine::Component {};

}  // namespace md
