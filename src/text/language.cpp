/*
 * Turns locale names, codes and saved bytes into a Language, and a Language back into its code.
 * SystemLanguage passes three environment variables to LanguageOfEnvironment, which gives the
 * first non-empty one to LanguageOfLocale.
 */
#include "text/language.h"

#include <cstdlib>
#include <string>

namespace md {

const char* LanguageCode(Language language) {
  return language == Language::English ? "en" : "zh";
}

std::optional<Language> LanguageFromCode(std::string_view code) {
  if (code == "zh") return Language::Chinese;
  if (code == "en") return Language::English;
  return std::nullopt;
}

Language LanguageOfSave(uint8_t value) {
  return value == static_cast<uint8_t>(Language::English) ? Language::English : Language::Chinese;
}

std::optional<Language> LanguageOfLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]
  const std::string_view language = locale.substr(0, locale.find_first_of("_.@-"));
  if (language.empty() || language == "C" || language == "POSIX") return std::nullopt;
  if (language == "zh" || language == "ZH" || language == "Zh") return Language::Chinese;
  // Any other language falls to English: "fr_FR.UTF-8" is cut to "fr" and ends here.
  return Language::English;
}

std::optional<Language> LanguageOfEnvironment(const char* lcAll, const char* lcMessages, const char* lang) {
  // Only null or empty values are passed over: LC_ALL="C" ends the search with no language, even
  // when LANG is "zh_CN".
  for (const char* value : {lcAll, lcMessages, lang})
    if (value && *value) return LanguageOfLocale(value);
  return std::nullopt;
}

std::optional<Language> SystemLanguage() {
  return LanguageOfEnvironment(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

}  // namespace md
