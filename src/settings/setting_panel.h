#pragma once

#include "platform/core/component.h"
#include "platform/ui/button.h"

namespace md {

class LanguagePanel;

// One on/off switch: a knob for each position and the coloured track shown while on.
struct SettingFeature {
  engine::Button* btn = nullptr;
  engine::GameObject* switchOn = nullptr;   // rests at local x = 55
  engine::GameObject* switchOff = nullptr;  // rests at local x = -55
  engine::GameObject* fill = nullptr;
};

// The battle's settings: four switches saved at once, language, privacy and close buttons.
class SettingPanel : public engine::Component {
 public:
  SettingFeature music;
  SettingFeature sfx;
  SettingFeature screenShake;
  SettingFeature lowgraphic;
  engine::Button* languageBtn = nullptr;
  LanguagePanel* languagePanel = nullptr;
  engine::Button* closeBtn = nullptr;
  engine::Button* gdprBtn = nullptr;

  void Awake() override;

  void Init();
  void OnClickMusic();
  void OnClickSFX();
  void OnClickSceenShake();
  void OnClickLowGraphic();
  void OnSwitchMusic(bool turnOn);
  void OnSwitchSFX(bool turnOn);
  void OnSwitchSceenShake(bool turnOn);
  void OnSwitchLowGraphic(bool turnOn);
  void OnHitLanguage();
  void OnClose();
  void ManageExistingPrivacySetting();

 private:
  void Animate(SettingFeature& feature, bool turnOn);
};

}  // namespace md
