#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace md {

// The languages the game speaks; the value is what the save keeps (SettingData.languageValue).
enum class Language : uint8_t { Chinese = 0, English = 1 };
inline constexpr int kLanguageCount = 2;

// The table of each language: content/text/<code>.json, and the --lang word.
const char* LanguageCode(Language language);
std::optional<Language> LanguageFromCode(std::string_view code);
// A saved value: 1 is English; 0 and values this version does not know show Chinese.
Language LanguageOfSave(uint8_t value);

// The language a locale name asks for ("zh_CN.UTF-8": Chinese, "en_GB": English); none for an
// empty, "C" or "POSIX" locale.
std::optional<Language> LanguageOfLocale(std::string_view locale);
// The locale that decides messages: the first of LC_ALL, LC_MESSAGES and LANG that is set.
std::optional<Language> LanguageOfEnvironment(const char* lcAll, const char* lcMessages, const char* lang);
// The system's, from the process environment (in a browser the runtime sets LANG from the
// browser's language).
std::optional<Language> SystemLanguage();

// How a run chooses its language: `forced` (--lang) for this run only, else the save's; a new save
// takes `system` when it names one.
struct LanguageLaunch {
  std::optional<Language> forced;
  std::optional<Language> system;
};

}  // namespace md
