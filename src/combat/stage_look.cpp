#include "combat/stage_look.h"

#include "platform/render/sprite_renderer.h"
#include "settings/graphics_switches.h"

namespace md {

void StageLook::Update() {
  const bool plainWanted = LowGraphicsOn();
  if (!picture || (shown_ && plainWanted == plainShown_)) return;
  picture->sprite = plainWanted ? plain : art;
  shown_ = true;
  plainShown_ = plainWanted;
}

}  // namespace md
