/*
 * Keeps one text table per language and pushes the chosen one into the labels below the engine's
 * roots. Load fills the tables and picks a provisional language, Awake shows it, and ShowSaved
 * replaces it once the settings can be read. Show sets language_ first, because table() and the ad
 * overlay's code must already follow the new language when the labels are rewritten.
 */
#include "text/game_texts.h"

#include "data/database.h"
#include "platform/core/engine.h"
#include "text/localized_text.h"

namespace md {
namespace {

void RefreshTree(engine::GameObject& object, const TextTable& table) {
  // A destroyed object is skipped together with everything below it.
  if (object.IsDestroyed()) return;
  if (auto* localized = object.GetComponent<LocalizedText>()) localized->Refresh(table);
  for (const auto& child : object.children()) RefreshTree(*child, table);
}

}  // namespace

void GameTexts::Load(const LanguageLaunch& launch) {
  launch_ = launch;
  errors_.clear();
  for (int i = 0; i < kLanguageCount; ++i) {
    const auto language = static_cast<Language>(i);
    const std::string path = engine().ContentPath(std::string("text/") + LanguageCode(language) + ".json");
    tables_[static_cast<size_t>(i)] = TextTable::Load(path, errors_);
  }
  for (const std::string& error : errors_) engine().log.Error("texts: " + error);
  // Until the save is read: this run's language, or the system's, or the default save's.
  language_ = launch_.forced.value_or(launch_.system.value_or(Language::Chinese));
}

void GameTexts::Awake() {
  Show(language_);
}

void GameTexts::Show(Language language) {
  language_ = language;
  engine().ads().SetLanguage(LanguageCode(language));  // its overlay's own words
  for (const auto& root : engine().roots()) RefreshTree(*root, table());
}

void GameTexts::AdoptSystemLanguage(SettingData& settings) const {
  if (launch_.system) settings.AdoptValue_Language(static_cast<uint8_t>(*launch_.system));
}

void GameTexts::ShowSaved(const SettingData& settings) {
  Show(launch_.forced.value_or(LanguageOfSave(settings.GetValue_Language())));
}

void GameTexts::Choose(Language language, SettingData& settings) {
  // A forced language left in place would win over this choice at the next ShowSaved.
  launch_.forced.reset();
  if (settings.GetValue_Language() != static_cast<uint8_t>(language))
    settings.OverrideValue_Language(static_cast<uint8_t>(language));
  Show(language);
}

}  // namespace md
