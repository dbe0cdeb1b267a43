#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "text/text_id.h"

namespace md {

// A value for a text's placeholder: a number (written the table's way) or a text as it is.
struct TextArg {
  std::string name;
  long long number = 0;
  std::string text;
  bool isNumber = true;

  static TextArg Number(std::string name, long long value) { return {std::move(name), value, {}, true}; }
  static TextArg Text(std::string name, std::string value) {
    return {std::move(name), 0, std::move(value), false};
  }
};

// One language's texts, looked up by TextId. A table names every text of text_id.h with exactly
// its placeholders ({name}); what a table lacks shows as its key, never as nothing.
class TextTable {
 public:
  TextTable();
  // Every fault of the table (a missing or unknown key, placeholders that differ) goes to `errors`.
  static TextTable Parse(const std::string& json, const std::string& source,
                         std::vector<std::string>& errors);
  static TextTable Load(const std::string& path, std::vector<std::string>& errors);

  const std::string& Get(TextId id) const { return texts_[static_cast<size_t>(id)]; }
  std::string Format(TextId id, std::span<const TextArg> args) const;
  // Decimal digits in groups of three with the table's separator (none: as they are).
  std::string Number(long long value) const;

 private:
  std::array<std::string, kTextCount> texts_;
  std::string digitGroup_;
};

// The placeholder names of a text, in order of appearance ("{a} {b}" -> a, b).
std::vector<std::string> PlaceholdersOf(const std::string& text);

}  // namespace md
