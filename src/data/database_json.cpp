#include "data/database_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/json_read.h"

namespace md {
namespace {

using Json = nlohmann::json;
using Repairs = std::vector<std::string>;

// A real save is four levels deep; anything far past that is junk, and refusing it early keeps a
// hostile file from eating the heap.
constexpr int kMaxDepth = 64;

// ---- Writing ----------------------------------------------------------------------------------

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0 if it is not one. The rules
// match what the reader accepts, so whatever we write can be read back.
std::size_t Utf8Length(std::string_view s) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const auto tail = [&](std::size_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    return i < s.size() && byte(i) >= lo && byte(i) <= hi;
  };
  const unsigned char b0 = byte(0);
  if (b0 < 0x80) return 1;
  if (b0 >= 0xC2 && b0 <= 0xDF) return tail(1) ? 2 : 0;
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    const unsigned char lo = b0 == 0xE0 ? 0xA0 : 0x80;  // no overlongs
    const unsigned char hi = b0 == 0xED ? 0x9F : 0xBF;  // no surrogates
    return tail(1, lo, hi) && tail(2) ? 3 : 0;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    const unsigned char lo = b0 == 0xF0 ? 0x90 : 0x80;
    const unsigned char hi = b0 == 0xF4 ? 0x8F : 0xBF;  // nothing past U+10FFFF
    return tail(1, lo, hi) && tail(2) && tail(3) ? 4 : 0;
  }
  return 0;
}

// Builds compact JSON; commas are placed by looking at what was written last.
class Writer {
 public:
  // Writes into `out` (emptied first), whose room is reused from save to save.
  explicit Writer(std::string& out) : out_(out) { out_.clear(); }

  void Begin(char bracket) {
    Separate();
    out_ += bracket;
  }
  void End(char bracket) { out_ += bracket; }
  void Key(std::string_view key) {
    Separate();
    out_ += '"';
    out_ += key;
    out_ += "\":";
  }
  void Int(std::int64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out_.append(digits, end);
  }
  void Bool(bool value) { out_ += value ? "true" : "false"; }
  // A member whose value is an array of objects, each written by `writeOne(item)`.
  template <class Range, class WriteOne>
  void Objects(std::string_view key, const Range& items, WriteOne writeOne) {
    Key(key);
    Begin('[');
    for (const auto& item : items) {
      Begin('{');
      writeOne(item);
      End('}');
    }
    End(']');
  }
  // A member: key and value.
  void Int(std::string_view key, std::int64_t value) {
    Key(key);
    Int(value);
  }
  void Bool(std::string_view key, bool value) {
    Key(key);
    Bool(value);
  }
  void String(std::string_view s);

 private:
  void Separate() {
    if (!out_.empty() && out_.back() != '{' && out_.back() != '[' && out_.back() != ':') out_ += ',';
  }
  std::string& out_;
};

void Writer::String(std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out_ += '"';
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out_ += "\\\"";
        break;
      case '\\':
        out_ += "\\\\";
        break;
      case '\b':
        out_ += "\\b";
        break;
      case '\f':
        out_ += "\\f";
        break;
      case '\n':
        out_ += "\\n";
        break;
      case '\r':
        out_ += "\\r";
        break;
      case '\t':
        out_ += "\\t";
        break;
      default:
        if (u < 0x20) {
          out_ += "\\u00";
          out_ += kHex[u >> 4];
          out_ += kHex[u & 0xF];
        } else if (const std::size_t n = Utf8Length(s.substr(i)); n > 0) {
          out_ += s.substr(i, n);
          i += n;
          continue;
        } else {
          // A stray byte would make the whole file unreadable; losing one character is the lesser harm.
          out_ += "\xEF\xBF\xBD";
        }
    }
    ++i;
  }
  out_ += '"';
}

// ---- Reading ----------------------------------------------------------------------------------

// A value the save cannot be read past at all (not JSON, not an object, far too deep).
struct Rejected {
  std::string message;
};

std::string Member(std::string_view path, std::string_view key) {
  std::string out(path);
  if (!out.empty()) out += '.';
  out += key;
  return out;
}

std::string Element(std::string_view path, std::size_t index) {
  return std::string(path) + "[" + std::to_string(index) + "]";
}

std::string Entries(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " entry" : " entries");
}

std::string Shown(const Json& got) {
  // Numbers are shown as written so "2.5" explains itself; other values by kind.
  return got.is_number() ? got.dump() : got.type_name();
}

// What reading found wrong, for the log; a wrong type also marks the file as damaged.
struct Findings {
  Repairs& repairs;
  bool& wrongType;

  // The value is dropped and whatever the field held (its default) stays.
  void WrongType(std::string_view path, std::string_view expected, const Json& got) {
    repairs.push_back(std::string(path) + ": expected " + std::string(expected) + ", got " + Shown(got) +
                      ", using the default");
    wrongType = true;
  }
};

// The integer a JSON number stands for, saturated to int64 (values that far out fail every range
// here anyway). 3.0 and 1e2 count as integers; 2.5, NaN and infinities do not.
std::optional<std::int64_t> IntegerOf(const Json& v) {
  switch (v.type()) {
    case Json::value_t::number_integer:
      return v.get<std::int64_t>();
    case Json::value_t::number_unsigned: {
      const auto u = v.get<std::uint64_t>();
      constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
      return u > static_cast<std::uint64_t>(kMax) ? kMax : static_cast<std::int64_t>(u);
    }
    case Json::value_t::number_float: {
      const auto d = v.get<double>();
      if (!std::isfinite(d) || std::trunc(d) != d) return std::nullopt;
      constexpr double kTwo63 = 9223372036854775808.0;
      if (d >= kTwo63) return std::numeric_limits<std::int64_t>::max();
      if (d < -kTwo63) return std::numeric_limits<std::int64_t>::min();
      return static_cast<std::int64_t>(d);
    }
    default:
      return std::nullopt;
  }
}

// Bounds of a saved number; values outside are moved to the nearest bound.
struct Bounds {
  std::int32_t low = std::numeric_limits<std::int32_t>::min();
  std::int32_t high = std::numeric_limits<std::int32_t>::max();
};

// Reads the known keys of one JSON object into fields that already hold the defaults, so a key
// that is absent or of the wrong type simply leaves its default in place. Absent keys are
// remembered for the log.
class Fields {
 public:
  Fields(const Json& object, std::string path, Findings& findings)
      : object_(object), path_(std::move(path)), findings_(findings) {}

  const std::string& path() const { return path_; }
  const std::vector<std::string>& missing() const { return missing_; }

  // Without explicit bounds a value past 32 bits saturates silently: the caller range-checks it.
  void Int(const char* key, std::int32_t& out, std::optional<Bounds> bounds = std::nullopt) {
    const Json* v = Find(key);
    if (v == nullptr) return;
    const std::optional<std::int64_t> n = IntegerOf(*v);
    if (!n) return findings_.WrongType(Member(path_, key), "an integer", *v);
    const Bounds b = bounds.value_or(Bounds{});
    const std::int64_t kept = std::clamp<std::int64_t>(*n, b.low, b.high);
    out = static_cast<std::int32_t>(kept);
    if (kept != *n && bounds) {
      findings_.repairs.push_back(Member(path_, key) + " " + v->dump() + " out of range, using " +
                                  std::to_string(kept));
    }
  }

  void Bool(const char* key, bool& out) {
    const Json* v = Find(key);
    if (v == nullptr) return;
    if (!v->is_boolean()) return findings_.WrongType(Member(path_, key), "true or false", *v);
    out = v->get<bool>();
  }

  void String(const char* key, std::string& out) {
    const Json* v = Find(key);
    if (v == nullptr) return;
    if (!v->is_string()) return findings_.WrongType(Member(path_, key), "a string", *v);
    out = v->get<std::string>();
  }

  // A byte-sized setting: negative or fractional is corruption, too large is merely out of range
  // and falls back to `fallback`.
  void Byte(const char* key, std::uint8_t& out, std::uint8_t fallback) {
    const Json* v = Find(key);
    if (v == nullptr) return;
    const std::optional<std::int64_t> n = IntegerOf(*v);
    if (!n || *n < 0) return findings_.WrongType(Member(path_, key), "a non-negative integer", *v);
    if (*n > std::numeric_limits<std::uint8_t>::max()) {
      out = fallback;
      findings_.repairs.push_back(Member(path_, key) + " " + v->dump() + " out of range, using " +
                                  std::to_string(fallback));
      return;
    }
    out = static_cast<std::uint8_t>(*n);
  }

  // Null when absent or not an object (the record then keeps its defaults).
  const Json* Object(const char* key) { return Typed(key, &Json::is_object, "an object"); }
  const Json* Array(const char* key) { return Typed(key, &Json::is_array, "an array"); }

  // One line for the whole record rather than one per key.
  void NoteMissing() const {
    if (missing_.empty()) return;
    std::string line = path_ + " missing ";
    for (std::size_t i = 0; i < missing_.size(); ++i) line += (i > 0 ? ", " : "") + missing_[i];
    findings_.repairs.push_back(line + "; using defaults");
  }

 private:
  const Json* Find(const char* key) {
    const auto it = object_.find(key);
    if (it == object_.end()) {
      missing_.emplace_back(key);
      return nullptr;
    }
    return &*it;
  }

  const Json* Typed(const char* key, bool (Json::*is)() const noexcept, const char* expected) {
    const Json* v = Find(key);
    if (v == nullptr || ((*v).*is)()) return v;
    findings_.WrongType(Member(path_, key), expected, *v);
    return nullptr;
  }

  const Json& object_;
  std::string path_;
  Findings& findings_;
  std::vector<std::string> missing_;
};

// Counts absent keys across the entries of an array, so a save from an older build whose 70 skins
// all lack a field logs one line, not 70.
class MissingTally {
 public:
  void Add(const Fields& fields) {
    for (const std::string& key : fields.missing()) {
      auto it = std::find_if(counts_.begin(), counts_.end(), [&](const auto& c) { return c.first == key; });
      if (it == counts_.end()) it = counts_.insert(counts_.end(), {key, std::size_t{0}});
      ++it->second;
    }
  }
  void Note(std::string_view path, Repairs& repairs) const {
    for (const auto& [key, count] : counts_) {
      repairs.push_back(std::string(path) + ": " + key + " missing in " + Entries(count) +
                        ", using defaults");
    }
  }

 private:
  std::vector<std::pair<std::string, std::size_t>> counts_;
};

std::size_t SizeOf(int count) {
  return static_cast<std::size_t>(std::max(count, 0));
}

// Brings `items` to exactly `size` entries: extras dropped, gaps taken from the defaults at the
// same index, or fresh records past their end.
template <typename T>
void FitLength(std::vector<T>& items, std::size_t size, std::size_t had, const std::vector<T>& defaults,
               std::string_view path, Repairs& repairs) {
  if (had > size) {
    repairs.push_back(std::string(path) + " had " + Entries(had) + ", kept the first " +
                      std::to_string(size));
  } else if (had < size) {
    repairs.push_back(std::string(path) + " had " + Entries(had) + ", filled to " + std::to_string(size));
  }
  items.resize(std::min(items.size(), size));
  for (std::size_t i = items.size(); i < size; ++i) items.push_back(i < defaults.size() ? defaults[i] : T{});
}

// Keeps `value` inside [0, limit): otherwise the default, or 0 if the default is no better.
void KeepInRange(std::int32_t& value, int limit, std::int32_t fallback, const std::string& path,
                 Repairs& repairs) {
  const auto inRange = [limit](std::int32_t v) { return v >= 0 && v < limit; };
  if (inRange(value)) return;
  const std::int32_t replacement = inRange(fallback) ? fallback : 0;
  repairs.push_back(path + " " + std::to_string(value) + " out of range, using " +
                    std::to_string(replacement));
  value = replacement;
}

// Entries past the kept length are type-checked too (a mangled one means a damaged file) but not
// kept, so the work stays linear and the memory bounded by the board, whatever the array's length.
// `read(fields, entry, index, record)` reads one object's fields over its default.
template <class Record, class ReadEntry>
std::vector<Record> ReadRecords(const Json* array, const std::vector<Record>& defaults, std::size_t size,
                                const std::string& path, Findings& findings, ReadEntry read) {
  std::vector<Record> records;
  std::size_t had = defaults.size();
  if (array == nullptr) {
    records = defaults;
  } else {
    had = array->size();
    MissingTally tally;
    std::size_t index = 0;
    for (const Json& entry : *array) {
      Record record = index < defaults.size() ? defaults[index] : Record{};
      if (!entry.is_object()) {
        findings.WrongType(Element(path, index), "an object", entry);
      } else {
        Fields f(entry, Element(path, index), findings);
        read(f, entry, index, record);
        tally.Add(f);
      }
      if (index < size) records.push_back(record);
      ++index;
    }
    tally.Note(path, findings.repairs);
  }
  FitLength(records, size, had, defaults, path, findings.repairs);
  return records;
}

std::vector<SlotData> ReadSlots(const Json* array, const std::vector<SlotData>& defaults,
                                const SaveShape& shape, const std::string& path, Findings& findings) {
  Repairs& repairs = findings.repairs;
  const std::size_t size = SizeOf(shape.boardSize);
  std::vector<SlotData> slots =
      ReadRecords(array, defaults, size, path, findings,
                  [&](Fields& f, const Json& entry, std::size_t index, SlotData& slot) {
                    const bool hadId = entry.contains("SlotId");
                    f.Int("SlotId", slot.SlotId);
                    f.Bool("state", slot.state);
                    f.Int("skillType", slot.skillType);
                    f.Int("levelSkill", slot.levelSkill);
                    if (hadId && index < size && slot.SlotId != static_cast<std::int32_t>(index)) {
                      repairs.push_back(f.path() + ".SlotId " + std::to_string(slot.SlotId) +
                                        " does not match its index, using " + std::to_string(index));
                    }
                  });
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const SlotData fallback = i < defaults.size() ? defaults[i] : SlotData{};
    const std::string at = Element(path, i);
    slots[i].SlotId = static_cast<std::int32_t>(i);
    KeepInRange(slots[i].skillType, shape.skillTypes, fallback.skillType, at + ".skillType", repairs);
    KeepInRange(slots[i].levelSkill, shape.skillLevels, fallback.levelSkill, at + ".levelSkill", repairs);
  }
  return slots;
}

std::vector<SkinData> ReadSkins(const Json* array, const std::vector<SkinData>& defaults,
                                const SaveShape& shape, const std::string& path, Findings& findings) {
  return ReadRecords(array, defaults, SizeOf(shape.skinCount), path, findings,
                     [](Fields& f, const Json&, std::size_t, SkinData& skin) {
                       f.Bool("isUnlock", skin.isUnlock);
                       f.Bool("isVictoryed", skin.isVictoryed);
                     });
}

Json ParseText(std::string_view text) {
  engine::json::Parsed parsed = engine::json::Parse(text, {DatabaseJson::kMaxBytes, kMaxDepth});
  if (!parsed.ok()) throw Rejected{std::move(parsed.error)};
  return std::move(parsed.value);
}

}  // namespace

std::string DatabaseJson::ToCompactJson(const Database& database) {
  std::string out;
  ToCompactJson(database, out);
  return out;
}

void DatabaseJson::ToCompactJson(const Database& database, std::string& out) {
  Writer w(out);
  w.Begin('{');

  const PlayerInfoData& info = database.PlayerInfoData;
  w.Key("PlayerInfoData");
  w.Begin('{');
  w.Key("Name");
  w.String(info.Name);
  w.Int("Level", info.Level);
  w.Int("Coin", info.Coin);
  w.Int("RequestMeleeCoin", info.RequestMeleeCoin);
  w.Int("RequestRangedCoin", info.RequestRangedCoin);
  w.Bool("isRemovedAds", info.isRemovedAds);
  w.End('}');

  const SettingData& settings = database.SettingData;
  w.Key("SettingData");
  w.Begin('{');
  w.Bool("isMusicPlay", settings.isMusicPlay);
  w.Bool("isSfxPlay", settings.isSfxPlay);
  w.Int("languageValue", settings.languageValue);
  w.Bool("isSceenShake", settings.isSceenShake);
  w.Bool("isLowGraphic", settings.isLowGraphic);
  w.Bool("isCheckFps", settings.isCheckFps);
  w.End('}');

  w.Key("SkillSlotData");
  w.Begin('{');
  w.Objects("slotDatas", database.SkillSlotData.slotDatas, [&w](const SlotData& slot) {
    w.Int("SlotId", slot.SlotId);
    w.Bool("state", slot.state);
    w.Int("skillType", slot.skillType);
    w.Int("levelSkill", slot.levelSkill);
  });
  w.End('}');

  w.Key("SkinSlotData");
  w.Begin('{');
  w.Int("currentSkin", database.SkinSlotData.currentSkin);
  w.Objects("skinDatas", database.SkinSlotData.skinDatas, [&w](const SkinData& skin) {
    w.Bool("isUnlock", skin.isUnlock);
    w.Bool("isVictoryed", skin.isVictoryed);
  });
  w.End('}');

  w.Key("TutorialData");
  w.Begin('{');
  w.Int("step", database.TutorialData.step);
  w.End('}');

  w.End('}');
}

DatabaseParse DatabaseJson::Parse(std::string_view text, const Database& defaults, const SaveShape& shape) {
  DatabaseParse result;
  try {
    const Json root = ParseText(text);
    if (!root.is_object()) {
      throw Rejected{"top level: expected an object, got " + Shown(root)};
    }

    Database db = defaults;
    Repairs& repairs = result.repairs;
    Findings findings{repairs, result.wrongType};
    Fields top(root, "", findings);
    // A record of the wrong type was already logged as such.
    const auto recordMissing = [&](const char* name) {
      if (!root.contains(name)) repairs.push_back(std::string(name) + " missing, using defaults");
    };
    constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();

    if (const Json* j = top.Object("PlayerInfoData")) {
      PlayerInfoData& info = db.PlayerInfoData;
      Fields f(*j, "PlayerInfoData", findings);
      f.String("Name", info.Name);
      // The level is shown as level + 1, so the largest one leaves room for that.
      f.Int("Level", info.Level, Bounds{0, PlayerInfoData::kMaxLevel});
      f.Int("Coin", info.Coin, Bounds{0, kMaxInt});
      f.Int("RequestMeleeCoin", info.RequestMeleeCoin, Bounds{0, kMaxInt});
      f.Int("RequestRangedCoin", info.RequestRangedCoin, Bounds{0, kMaxInt});
      f.Bool("isRemovedAds", info.isRemovedAds);
      f.NoteMissing();
    } else {
      recordMissing("PlayerInfoData");
    }

    if (const Json* j = top.Object("SettingData")) {
      SettingData& settings = db.SettingData;
      Fields f(*j, "SettingData", findings);
      f.Bool("isMusicPlay", settings.isMusicPlay);
      f.Bool("isSfxPlay", settings.isSfxPlay);
      f.Byte("languageValue", settings.languageValue, defaults.SettingData.languageValue);
      f.Bool("isSceenShake", settings.isSceenShake);
      f.Bool("isLowGraphic", settings.isLowGraphic);
      f.Bool("isCheckFps", settings.isCheckFps);
      f.NoteMissing();
    } else {
      recordMissing("SettingData");
    }

    // The board and the skins are fitted to the shape even when absent: the defaults may not fit it.
    const Json* slots = nullptr;
    if (const Json* j = top.Object("SkillSlotData")) {
      Fields f(*j, "SkillSlotData", findings);
      slots = f.Array("slotDatas");
      f.NoteMissing();
    } else {
      recordMissing("SkillSlotData");
    }
    db.SkillSlotData.slotDatas =
        ReadSlots(slots, defaults.SkillSlotData.slotDatas, shape, "SkillSlotData.slotDatas", findings);

    const Json* skins = nullptr;
    if (const Json* j = top.Object("SkinSlotData")) {
      Fields f(*j, "SkinSlotData", findings);
      f.Int("currentSkin", db.SkinSlotData.currentSkin);
      skins = f.Array("skinDatas");
      f.NoteMissing();
    } else {
      recordMissing("SkinSlotData");
    }
    db.SkinSlotData.skinDatas =
        ReadSkins(skins, defaults.SkinSlotData.skinDatas, shape, "SkinSlotData.skinDatas", findings);
    KeepInRange(db.SkinSlotData.currentSkin, shape.skinCount, defaults.SkinSlotData.currentSkin,
                "SkinSlotData.currentSkin", repairs);

    if (const Json* j = top.Object("TutorialData")) {
      Fields f(*j, "TutorialData", findings);
      f.Int("step", db.TutorialData.step, Bounds{0, kLastTutorialStep});
      f.NoteMissing();
    } else {
      recordMissing("TutorialData");
    }

    result.database = std::move(db);
    result.ok = true;
    return result;
  } catch (const Rejected& e) {
    result.error = e.message;
  } catch (const Json::parse_error& e) {
    // Drop the library's "[json.exception.parse_error.101] " tag; the rest reads fine.
    std::string_view what = e.what();
    if (const auto tag = what.find("] "); tag != std::string_view::npos) what.remove_prefix(tag + 2);
    result.error = "not valid JSON: " + std::string(what);
  } catch (const std::exception& e) {
    result.error = std::string("could not read the save: ") + e.what();
  } catch (...) {
    result.error = "could not read the save";
  }
  result.ok = false;
  result.wrongType = false;
  result.database = Database{};
  result.repairs.clear();
  return result;
}

}  // namespace md
