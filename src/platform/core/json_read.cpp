/*
 * Parses JSON text under size and depth limits, then lets loaders read typed values out of the
 * result. Parse runs its cheap linear checks before the recursive parser and returns a Fault with
 * a message when the text is refused. A Value pairs a pointer into the parsed document with the
 * path that led there, so the document and its Problems must outlive it. Lookups never report; the
 * typed reads do, through Expect and Report, and then give nothing.
 */
#include "platform/core/json_read.h"

#include <cmath>
#include <limits>

#include "platform/storage/storage.h"

namespace engine::json {
namespace {

using Json = nlohmann::json;

// One pass over the text before the parser recurses (the library's per-value callback would cost
// time quadratic in the length of an array).
bool NestedDeeperThan(std::string_view text, int limit) {
  // With a limit of 2, "[[[" is refused at the third bracket. Stray closers can take the depth
  // below zero, which hides nothing, since the parser stops at the first of them.
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Steps over the escaped character, so that \" does not end the string and expose brackets
      // inside it to the count.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

Parsed Refused(Fault fault, std::string error) {
  Parsed parsed;
  parsed.fault = fault;
  parsed.error = std::move(error);
  return parsed;
}

// Decides how a key is shown in a path: "damage" becomes $.damage, while "2x" becomes $["2x"].
bool IsName(std::string_view key) {
  if (key.empty() || (key[0] >= '0' && key[0] <= '9')) return false;
  for (const char c : key)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  return true;
}

}  // namespace

Parsed Parse(std::string_view text, const Limits& limits) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";  // some editors add one on save
  if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
  // Size is checked first, as it bounds the work of the two scans below. The byte-order mark is
  // already gone and does not count.
  if (text.size() > limits.maxBytes)
    return Refused(Fault::TooLarge, "more than " + std::to_string(limits.maxBytes) + " bytes");
  // The library stops reading at a NUL as if the text ended there, which would accept a document
  // followed by junk. No NUL belongs anywhere in JSON text.
  if (const auto nul = text.find('\0'); nul != std::string_view::npos)
    return Refused(Fault::NotJson, "not valid JSON: NUL byte at offset " + std::to_string(nul));
  if (NestedDeeperThan(text, limits.maxDepth))
    return Refused(Fault::TooDeep, "nested deeper than " + std::to_string(limits.maxDepth) + " levels");
  Parsed parsed;
  try {
    parsed.value = Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    // Drop the library's "[json.exception.parse_error.101] " tag; the rest reads fine.
    std::string_view what = e.what();
    if (const auto tag = what.find("] "); tag != std::string_view::npos) what.remove_prefix(tag + 2);
    return Refused(Fault::NotJson, "not valid JSON: " + std::string(what));
  }
  return parsed;
}

Parsed ReadFile(const std::string& path, const Limits& limits) {
  Storage::BoundedRead read = Storage::ReadRegularFile(path, limits.maxBytes);
  if (!read.text)
    return Refused(read.refusal == Storage::Refusal::TooLarge ? Fault::TooLarge : Fault::Unreadable,
                   std::move(read.error));
  return Parse(*read.text, limits);
}

Value Value::operator[](std::string_view key) const {
  // The path is built even when the member is absent. A chain such as v["a"]["b"] can thus run
  // through missing levels, and the read at its end reports "$.a.b: missing".
  std::string path =
      IsName(key) ? path_ + "." + std::string(key) : path_ + "[" + Json(std::string(key)).dump() + "]";
  const Json* member = nullptr;
  if (IsObject()) {
    const auto it = json_->find(key);
    if (it != json_->end()) member = &*it;
  }
  return Value(member, std::move(path), problems_);
}

Value Value::operator[](std::size_t index) const {
  const Json* element = IsArray() && index < json_->size() ? &(*json_)[index] : nullptr;
  return Value(element, path_ + "[" + std::to_string(index) + "]", problems_);
}

bool Value::Expect(bool is, const char* what) const {
  if (is) return true;
  // A JSON null is present, so it is reported as the wrong kind and not as missing.
  Report(present() ? what : "missing");
  return false;
}

template <>
std::optional<bool> Value::As<bool>() const {
  if (!Expect(json_ && json_->is_boolean(), "expected true or false")) return std::nullopt;
  return json_->get<bool>();
}

template <>
std::optional<std::int64_t> Value::As<std::int64_t>() const {
  // The library keeps 3.0 as a floating-point number, so it is refused here although its value is
  // whole.
  if (!Expect(json_ && json_->is_number_integer(), "expected a whole number")) return std::nullopt;
  // Values above 9223372036854775807 are held as unsigned and would turn negative in the
  // conversion below.
  if (json_->is_number_unsigned() &&
      json_->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    Report("out of range");
    return std::nullopt;
  }
  return json_->get<std::int64_t>();
}

template <>
std::optional<int> Value::As<int>() const {
  // The wider read has already reported its own failure, so returning quietly keeps it to one line
  // per fault.
  const std::optional<std::int64_t> wide = As<std::int64_t>();
  if (!wide) return std::nullopt;
  if (*wide < std::numeric_limits<int>::min() || *wide > std::numeric_limits<int>::max()) {
    Report("out of range");
    return std::nullopt;
  }
  return static_cast<int>(*wide);
}

template <>
std::optional<double> Value::As<double>() const {
  if (!Expect(json_ && json_->is_number(), "expected a number")) return std::nullopt;
  const auto number = json_->get<double>();
  if (!std::isfinite(number)) {
    Report("not a finite number");
    return std::nullopt;
  }
  return number;
}

template <>
std::optional<float> Value::As<float>() const {
  const std::optional<double> wide = As<double>();
  if (!wide) return std::nullopt;
  // Checked again after narrowing: 1e39 is finite as a double but becomes infinity as a float.
  const auto number = static_cast<float>(*wide);
  if (!std::isfinite(number)) {
    Report("not a finite number");
    return std::nullopt;
  }
  return number;
}

template <>
std::optional<std::string> Value::As<std::string>() const {
  if (!Expect(json_ && json_->is_string(), "expected a string")) return std::nullopt;
  return json_->get<std::string>();
}

}  // namespace engine::json
