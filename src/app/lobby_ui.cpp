/*
 * Shows the language panel by activating its game object.
 */
#include "app/lobby_ui.h"

#include "platform/core/game_object.h"

namespace md {

void LanguagePanel::Init() {
  gameObject().SetActive(true);
}

}  // namespace md
