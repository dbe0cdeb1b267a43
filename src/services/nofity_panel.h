#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "text/text_table.h"

namespace md {

// The battle's one-button notice dialog.
class NofityPanel : public engine::Component {
 public:
  engine::Text* mess = nullptr;
  engine::Button* confirm = nullptr;
  // The box that opens out sideways; the panel's own object when unset.
  engine::Transform* dialog = nullptr;

  void Awake() override;
  void ShowDialog(TextId text, std::vector<TextArg> args = {});
  void DisableDialog();
};

}  // namespace md
