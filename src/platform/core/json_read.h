#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::json {

// How much text a parse takes. Hostile text is refused before it costs deep recursion or much memory.
struct Limits {
  std::size_t maxBytes;
  int maxDepth;
};
// Authored content: the largest file (the fighter's rig) is a few hundred kilobytes, seven levels deep.
inline constexpr Limits kContentLimits{16u << 20, 64};

enum class Fault { None, Unreadable, TooLarge, TooDeep, NotJson };

struct Parsed {
  nlohmann::json value;  // null unless ok()
  Fault fault = Fault::None;
  std::string error;  // why not: "more than N bytes", "nested deeper than N levels", "not valid JSON: ..."
  bool ok() const { return fault == Fault::None; }
};

// Parses `text` (a leading byte-order mark is skipped; a NUL anywhere refuses it).
Parsed Parse(std::string_view text, const Limits& limits);
// Reads `path`, a regular file within the limits, and parses it. Errors of the read name the file.
Parsed ReadFile(const std::string& path, const Limits& limits);

// What was wrong in one document, one line each: "source: $.melee[3].damage: expected a number".
class Problems {
 public:
  explicit Problems(std::string source) : source_(std::move(source)) {}
  void Add(const std::string& path, const std::string& what) {
    lines_.push_back(source_ + ": " + path + ": " + what);
  }
  const std::string& source() const { return source_; }
  const std::vector<std::string>& lines() const { return lines_; }
  bool empty() const { return lines_.empty(); }

 private:
  std::string source_;
  std::vector<std::string> lines_;
};

// A place in a parsed document: the value there (or none) and the path that leads to it. Reads
// report what is wrong to the document's Problems and give nothing, so a loader can go on with
// its defaults and name every fault at once.
class Value {
 public:
  Value(const nlohmann::json& root, Problems& problems) : json_(&root), path_("$"), problems_(&problems) {}

  const std::string& path() const { return path_; }
  bool present() const { return json_ != nullptr; }
  const nlohmann::json* json() const { return json_; }
  bool IsObject() const { return json_ && json_->is_object(); }
  bool IsArray() const { return json_ && json_->is_array(); }
  // Entries of an array or object; 0 for anything else.
  std::size_t size() const { return IsObject() || IsArray() ? json_->size() : 0; }
  bool Has(std::string_view key) const { return (*this)[key].present(); }

  // The member or element; not present when there is none (or this is not an object or array).
  Value operator[](std::string_view key) const;
  Value operator[](std::size_t index) const;

  // Reported unless the value is there and of that kind.
  bool ExpectObject() const { return Expect(IsObject(), "expected an object"); }
  bool ExpectArray() const { return Expect(IsArray(), "expected an array"); }

  // The value as T (bool, int, int64_t, float, double, std::string): missing or of another type is
  // reported and gives nothing. Numbers must fit T; floats must be finite.
  template <class T>
  std::optional<T> As() const;
  // The member `key` as T; its absence is a fault.
  template <class T>
  std::optional<T> Required(std::string_view key) const {
    return (*this)[key].template As<T>();
  }
  // The member `key` as T, or `fallback` when absent; a value of another type is reported and
  // gives the fallback too.
  template <class T>
  T Optional(std::string_view key, T fallback) const {
    const Value member = (*this)[key];
    if (!member.present()) return fallback;
    return member.template As<T>().value_or(std::move(fallback));
  }

  // The member `key` as T, or nothing when absent; a value of another type is reported.
  template <class T>
  std::optional<T> Optional(std::string_view key) const {
    const Value member = (*this)[key];
    return member.present() ? member.template As<T>() : std::nullopt;
  }

  void Report(const std::string& what) const { problems_->Add(path_, what); }

 private:
  Value(const nlohmann::json* json, std::string path, Problems* problems)
      : json_(json), path_(std::move(path)), problems_(problems) {}
  bool Expect(bool is, const char* what) const;

  const nlohmann::json* json_;
  std::string path_;
  Problems* problems_;
};

template <>
std::optional<bool> Value::As<bool>() const;
template <>
std::optional<int> Value::As<int>() const;
template <>
std::optional<std::int64_t> Value::As<std::int64_t>() const;
template <>
std::optional<float> Value::As<float>() const;
template <>
std::optional<double> Value::As<double>() const;
template <>
std::optional<std::string> Value::As<std::string>() const;

}  // namespace engine::json
