/*
 * Shows a notice with one confirm button, which hides it again; ShowDialog can be called while the
 * notice is already open.
 */
#include "services/nofity_panel.h"

#include "platform/core/engine.h"
#include "text/localized_text.h"

namespace md {

void NofityPanel::Awake() {
  if (confirm) confirm->AddListener([this] { DisableDialog(); });
}

void NofityPanel::ShowDialog(TextId text, std::vector<TextArg> args) {
  if (mess) SetText(*mess, text, std::move(args));
  gameObject().SetActive(true);
  engine::Transform& t = dialog ? *dialog : transform();
  // Stops the tween of an earlier call, so that two do not write the same scale; the new one
  // starts from the width reached.
  engine().tweens.Kill(&gameObject());
  engine()
      .tweens
      .Value(&gameObject(), t.LocalScale().x, 1, 0.3f,
             [&t](float x) {
               const engine::Vector3 scale = t.LocalScale();
               t.SetLocalScale({x, scale.y, scale.z});
             })
      .SetEase(engine::Ease::OutFlash);
}

void NofityPanel::DisableDialog() {
  gameObject().SetActive(false);
}

}  // namespace md
