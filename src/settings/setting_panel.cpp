/*
 * Shows the player's settings as sliding switches and saves each change. Init opens the panel and
 * brings every switch to its saved state; a tap on a switch plays a click, flips the saved value
 * and hands the new state to Animate, which moves the knobs. The saved settings belong to the hub,
 * so without one the switches do nothing.
 */
#include "settings/setting_panel.h"

#include "audio/sound_index.h"
#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "hub/database_controler.h"
#include "hub/hub_services.h"
#include "platform/core/engine.h"
#include "services/nofity_panel.h"
#include "settings/language_panel.h"

namespace md {
namespace {

// Distance of a resting knob from the middle: the on knob rests at 55, the off knob at -55.
constexpr float kKnobX = 55;
constexpr float kSlideSeconds = 0.1f;

SettingData* Settings() {
  DatabaseControler* hub = DatabaseControler::instance;
  return hub ? &hub->Database.SettingData : nullptr;
}

void Click() {
  if (DatabaseControler* hub = DatabaseControler::instance; hub && hub->audioManager)
    hub->audioManager->PlaySFX(sound::kMerge, 1);
}

}  // namespace

void SettingPanel::Awake() {
  auto bind = [this](engine::Button* button, void (SettingPanel::*handler)()) {
    if (button) button->AddListener([this, handler] { (this->*handler)(); });
  };
  bind(music.btn, &SettingPanel::OnClickMusic);
  bind(sfx.btn, &SettingPanel::OnClickSFX);
  bind(screenShake.btn, &SettingPanel::OnClickSceenShake);
  bind(lowgraphic.btn, &SettingPanel::OnClickLowGraphic);
  bind(closeBtn, &SettingPanel::OnClose);
  bind(gdprBtn, &SettingPanel::ManageExistingPrivacySetting);
}

void SettingPanel::Init() {
  gameObject().SetActive(true);
  const SettingData* settings = Settings();
  if (!settings) return;
  OnSwitchMusic(settings->GetState_Music());
  OnSwitchSFX(settings->GetState_SFX());
  OnSwitchSceenShake(settings->GetState_ScreenShake());
  OnSwitchLowGraphic(settings->GetState_LowGraphic());
}

void SettingPanel::OnClickMusic() {
  SettingData* settings = Settings();
  if (!settings) return;
  Click();
  AudioManager* audio = DatabaseControler::Hub().audioManager;
  // Read before the change, since both the sound and the new value depend on the old state.
  const bool on = settings->GetState_Music();
  if (audio) {
    if (on)
      audio->SetVolume_BackgroundAudio(0);
    else
      audio->TurnOn_BackgroundAudio();
  }
  settings->OverrideState_Music(!on);
  OnSwitchMusic(!on);
}

// The click comes before the flip: switching sound effects off is heard, switching them on is not.
void SettingPanel::OnClickSFX() {
  SettingData* settings = Settings();
  if (!settings) return;
  Click();
  settings->OverrideState_SFX(!settings->GetState_SFX());
  OnSwitchSFX(settings->GetState_SFX());
}

void SettingPanel::OnClickSceenShake() {
  SettingData* settings = Settings();
  if (!settings) return;
  Click();
  settings->OverrideState_ScreenShake(!settings->GetState_ScreenShake());
  OnSwitchSceenShake(settings->GetState_ScreenShake());
}

void SettingPanel::OnClickLowGraphic() {
  SettingData* settings = Settings();
  if (!settings) return;
  Click();
  settings->OverrideState_LowGraphic(!settings->GetState_LowGraphic());
  OnSwitchLowGraphic(settings->GetState_LowGraphic());
}

void SettingPanel::OnSwitchMusic(bool turnOn) {
  Animate(music, turnOn);
}
void SettingPanel::OnSwitchSFX(bool turnOn) {
  Animate(sfx, turnOn);
}
void SettingPanel::OnSwitchSceenShake(bool turnOn) {
  Animate(screenShake, turnOn);
}
void SettingPanel::OnSwitchLowGraphic(bool turnOn) {
  Animate(lowgraphic, turnOn);
}

// Each switch has two knobs, of which one is shown at rest. The visible one slides to the other
// side, is put back at its own resting place and hidden, and the other knob appears where the
// slide ended. Turning on, the off knob goes from -55 to 55, returns unseen to -55, and the on
// knob shows at 55. A switch that lacks a part is skipped.
void SettingPanel::Animate(SettingFeature& feature, bool turnOn) {
  if (!feature.switchOn || !feature.switchOff || !feature.fill) return;
  engine::Transform& onKnob = feature.switchOn->transform;
  engine::Transform& offKnob = feature.switchOff->transform;
  // A slide still running finishes first, so quick taps end on the last state asked for.
  engine().tweens.Kill(&onKnob, true);
  engine().tweens.Kill(&offKnob, true);
  engine::GameObject* on = feature.switchOn;
  engine::GameObject* off = feature.switchOff;
  engine::GameObject* fill = feature.fill;
  if (turnOn) {
    engine()
        .tweens.MoveLocal(offKnob, {kKnobX, offKnob.LocalPosition().y, 0}, kSlideSeconds)
        .OnComplete([on, off, fill] {
          off->transform.SetLocalPosition({-kKnobX, 0, 0});
          off->SetActive(false);
          on->SetActive(true);
          fill->SetActive(true);
        });
  } else {
    // The fill goes at the start of the slide when turning off, but comes at its end when turning
    // on.
    fill->SetActive(false);
    engine()
        .tweens.MoveLocal(onKnob, {-kKnobX, onKnob.LocalPosition().y, 0}, kSlideSeconds)
        .OnComplete([on, off] {
          on->transform.SetLocalPosition({kKnobX, 0, 0});
          on->SetActive(false);
          off->SetActive(true);
        });
  }
}

void SettingPanel::OnHitLanguage() {
  if (!languagePanel) {
    engine().log.Error("the settings have no language panel");
    return;
  }
  languagePanel->Init();
}

void SettingPanel::OnClose() {
  if (DatabaseControler* hub = DatabaseControler::instance; hub && hub->audioManager)
    hub->audioManager->PlaySFX(sound::kClick, 1);
  gameObject().SetActive(false);
}

// Opens the consent flow where the ads manager reports a GDPR region; otherwise a battle shows a
// notice, and outside a battle nothing happens.
void SettingPanel::ManageExistingPrivacySetting() {
  DatabaseControler* hub = DatabaseControler::instance;
  if (hub && hub->adsManager && hub->adsManager->IsGDPRRegion()) {
    hub->adsManager->LoadAndShowCMPFlow();
    return;
  }
  if (GameManager* game = GameManager::instance)
    game->Panels().nofityPanel->ShowDialog(TextId::SettingsNoPrivacy);
}

}  // namespace md
