/*
 * Lets the player choose the game's language. Init opens the panel and marks the current language;
 * a tap passes the choice to the hub's texts, which also receive the saved settings, and then the
 * marks are redrawn.
 */
#include "settings/language_panel.h"

#include "audio/sound_index.h"
#include "hub/hub_services.h"
#include "platform/core/engine.h"
#include "text/game_texts.h"
#include "text/localized_text.h"

namespace md {

void LanguagePanel::Awake() {
  for (const LanguageOption& option : options)
    if (option.button) {
      // Copied by value, because the listener runs long after this loop has ended.
      const Language language = option.language;
      option.button->AddListener([this, language] { OnChoose(language); });
    }
  if (closeBtn) closeBtn->AddListener([this] { OnClose(); });
}

void LanguagePanel::Init() {
  gameObject().SetActive(true);
  MarkChosen();
}

void LanguagePanel::OnChoose(Language language) {
  DatabaseControler* hub = DatabaseControler::instance;
  if (!hub || !hub->texts) return;
  if (hub->audioManager) hub->audioManager->PlaySFX(sound::kClick, 1);
  hub->texts->Choose(language, hub->Database.SettingData);
  MarkChosen();
}

void LanguagePanel::OnClose() {
  if (DatabaseControler* hub = DatabaseControler::instance; hub && hub->audioManager)
    hub->audioManager->PlaySFX(sound::kClick, 1);
  gameObject().SetActive(false);
}

// Takes the language from the texts rather than from the tap, so the mark shows what is in use;
// without texts it falls on Chinese.
void LanguagePanel::MarkChosen() {
  const GameTexts* texts = Texts();
  const Language shown = texts ? texts->language() : Language::Chinese;
  for (const LanguageOption& option : options) {
    const bool chosen = option.language == shown;
    if (option.face) option.face->sprite = chosen ? kChosenArt : kOtherArt;
    if (option.mark) option.mark->SetActive(chosen);
  }
}

}  // namespace md
