#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "text/language.h"

namespace md {

// One language to choose: its button (named in its own language) and the mark of the chosen one.
struct LanguageOption {
  Language language = Language::Chinese;
  engine::Button* button = nullptr;
  engine::Image* face = nullptr;       // the button's picture: the chosen one's is another colour
  engine::GameObject* mark = nullptr;  // shown on the chosen one
};

// The settings' language panel: a tap on a language shows every text in it at once and saves it.
class LanguagePanel : public engine::Component {
 public:
  static constexpr const char* kChosenArt = "art/battle/button_green.svg";
  static constexpr const char* kOtherArt = "art/battle/button_blue.svg";

  std::vector<LanguageOption> options;
  engine::Button* closeBtn = nullptr;

  void Awake() override;
  void Init();
  void OnChoose(Language language);
  void OnClose();

 private:
  void MarkChosen();
};

}  // namespace md
