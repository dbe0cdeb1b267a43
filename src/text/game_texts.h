#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "text/language.h"
#include "text/text_table.h"

namespace md {

class SettingData;

// The hub's texts: both tables, the language shown, and the switch between them.
class GameTexts : public engine::Component {
 public:
  // Reads content/text/<code>.json for every language; each fault goes to the log and to `errors()`.
  void Load(const LanguageLaunch& launch);
  // The lobby's labels were made before the hub was found: they take their texts now.
  void Awake() override;
  const std::vector<std::string>& errors() const { return errors_; }

  Language language() const { return language_; }
  const TextTable& table() const { return Table(language_); }
  const TextTable& Table(Language language) const { return tables_[static_cast<size_t>(language)]; }

  // Every localized label, shown or not, takes `language` at once.
  void Show(Language language);
  // A new save (no file yet) speaks the system's language, when it names one.
  void AdoptSystemLanguage(SettingData& settings) const;
  // The save is in force: its language, unless this run was started with --lang.
  void ShowSaved(const SettingData& settings);
  // The player's choice: saved at once (one write when it changes) and shown.
  void Choose(Language language, SettingData& settings);

 private:
  std::array<TextTable, kLanguageCount> tables_;
  std::vector<std::string> errors_;
  LanguageLaunch launch_;
  Language language_ = Language::Chinese;
};

}  // namespace md
