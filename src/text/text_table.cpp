/*
 * Reads a language's JSON file into an array indexed by TextId and builds the strings to show from
 * it. Load reads the file and passes it to Parse, which starts from a table filled with keys and
 * overwrites each text it finds, so a fault is reported and the table still answers for every id.
 * Format then replaces the {name} marks by matching arguments, and sends numbers through Number
 * for the table's separator.
 */
#include "text/text_table.h"

#include <algorithm>
#include <optional>
#include <set>
#include <sstream>

#include "platform/core/json_read.h"
#include "platform/storage/storage.h"

namespace md {
namespace {

constexpr size_t kMaxTableBytes = 1 << 20;
constexpr int kMaxTableDepth = engine::json::kContentLimits.maxDepth;

std::set<std::string> Declared(const char* placeholders) {
  std::set<std::string> names;
  std::istringstream words(placeholders);
  for (std::string word; words >> word;) names.insert(word);
  return names;
}

}  // namespace

TextTable::TextTable() {
  for (int i = 0; i < kTextCount; ++i) texts_[static_cast<size_t>(i)] = kTextInfo[i].key;
}

std::vector<std::string> PlaceholdersOf(const std::string& text) {
  std::vector<std::string> names;
  for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
    const size_t close = text.find('}', open);
    if (close == std::string::npos) break;
    names.push_back(text.substr(open + 1, close - open - 1));
  }
  return names;
}

TextTable TextTable::Parse(const std::string& json, const std::string& source,
                           std::vector<std::string>& errors) {
  TextTable table;
  const engine::json::Parsed parsed = engine::json::Parse(json, {kMaxTableBytes, kMaxTableDepth});
  engine::json::Problems problems(source);
  const engine::json::Value root(parsed.value, problems);
  const engine::json::Value texts = root["texts"];
  if (!texts.IsObject()) {
    errors.push_back(source + ": " + (parsed.ok() ? "" : parsed.error + "; ") +
                     "not a text table (an object with \"texts\")");
    return table;
  }
  table.digitGroup_ = root.Optional<std::string>("digitGroup", table.digitGroup_);
  for (int i = 0; i < kTextCount; ++i) {
    const TextInfo& info = kTextInfo[i];
    const engine::json::Value found = texts[info.key];
    if (!found.present()) {
      errors.push_back(source + ": no text for " + info.key);
      continue;
    }
    std::optional<std::string> text = found.As<std::string>();
    if (!text) continue;
    const std::vector<std::string> used = PlaceholdersOf(*text);
    const std::set<std::string> declared = Declared(info.placeholders);
    if (std::set<std::string>(used.begin(), used.end()) != declared)
      errors.push_back(source + ": " + info.key + " must use the placeholders {" + info.placeholders + "}");
    // Kept even when its placeholders differ: a name that gets no argument is shown as written,
    // braces included.
    table.texts_[static_cast<size_t>(i)] = std::move(*text);
  }
  // The loop above starts from the known keys, so a name that only the file has, such as a
  // misspelt one, is found here.
  for (const auto& item : texts.json()->items()) {
    const std::string& key = item.key();
    const bool known = std::any_of(std::begin(kTextInfo), std::end(kTextInfo),
                                   [&key](const TextInfo& info) { return key == info.key; });
    if (!known) errors.push_back(source + ": unknown text " + key);
  }
  errors.insert(errors.end(), problems.lines().begin(), problems.lines().end());
  return table;
}

TextTable TextTable::Load(const std::string& path, std::vector<std::string>& errors) {
  const engine::Storage::BoundedRead read = engine::Storage::ReadRegularFile(path, kMaxTableBytes);
  if (!read.text) {
    errors.push_back("cannot read " + path + ": " + read.error);
    // The default table, with each key as its own text.
    return {};
  }
  return Parse(*read.text, path, errors);
}

// With "Lv {level}!" and level 12, the loop copies "Lv ", adds "12" and moves `at` past the brace;
// the last append adds "!". Only the pattern is searched, so braces inside an argument's text come
// out unchanged.
std::string TextTable::Format(TextId id, std::span<const TextArg> args) const {
  const std::string& pattern = Get(id);
  std::string out;
  size_t at = 0;
  for (size_t open = pattern.find('{'); open != std::string::npos; open = pattern.find('{', at)) {
    const size_t close = pattern.find('}', open);
    // An opening brace without a closing one ends the search, and the rest is copied as it stands.
    if (close == std::string::npos) break;
    out.append(pattern, at, open - at);
    const std::string_view name(pattern.data() + open + 1, close - open - 1);
    const auto arg =
        std::find_if(args.begin(), args.end(), [name](const TextArg& a) { return a.name == name; });
    if (arg == args.end())
      out.append(pattern, open, close + 1 - open);
    else
      out += arg->isNumber ? Number(arg->number) : arg->text;
    at = close + 1;
  }
  out.append(pattern, at);
  return out;
}

std::string TextTable::Number(long long value) const {
  const std::string digits = std::to_string(value);
  if (digitGroup_.empty()) return digits;
  const size_t sign = value < 0 ? 1 : 0;
  std::string out = digits.substr(0, sign);
  for (size_t i = sign; i < digits.size(); ++i) {
    // A separator goes in where the digits left are a multiple of three: 1234567 gets one at i = 1
    // (6 left) and i = 4 (3 left). For -123456 the test i > sign prevents one right after the
    // minus, where 6 are left.
    if (i > sign && (digits.size() - i) % 3 == 0) out += digitGroup_;
    out += digits[i];
  }
  return out;
}

}  // namespace md
