/*
 * Reads JSON files and checked values out of them, reporting each problem to the log rather than
 * throwing it at the caller. The value readers go through Member and Number, which leave the
 * output untouched on failure, so a caller's default survives. Callers build the path as they
 * descend, and it serves only for messages.
 */
#include "platform/anim/json_reader.h"

#include <cmath>

#include "platform/core/json_read.h"

namespace engine {

bool JsonReader::ReadFile(const std::string& path, Log& log, nlohmann::json& out) {
  json::Parsed parsed = json::ReadFile(path, json::kContentLimits);
  if (parsed.fault == json::Fault::Unreadable) {
    log.Error(path + ": cannot read: " + parsed.error);
    return false;
  }
  if (!parsed.ok()) {
    log.Error(path + ": " + parsed.error);
    return false;
  }
  // Reached only after a clean parse, so `out` keeps its old value on failure.
  out = std::move(parsed.value);
  return true;
}

const nlohmann::json* JsonReader::Member(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  // Points into `object`, so it lasts only while that does. A member holding JSON null still gives
  // a non-null pointer.
  return it == object.end() ? nullptr : &*it;
}

void JsonReader::Error(const std::string& path, const std::string& what) const {
  log_.Error(path.empty() ? source_ + ": " + what : source_ + ": " + path + ": " + what);
}

bool JsonReader::Number(const nlohmann::json& value, const std::string& path, float& out) const {
  if (!value.is_number()) {
    Error(path, "expected a number");
    return false;
  }
  const auto number = static_cast<float>(value.get<double>());
  // Checked after narrowing: 1e39 is finite as a double but too large for a float.
  if (!std::isfinite(number)) {
    Error(path, "not a finite number");
    return false;
  }
  out = number;
  return true;
}

void JsonReader::OptionalNumber(const nlohmann::json& object, const char* key, const std::string& path,
                                float& out) const {
  if (const nlohmann::json* value = Member(object, key)) Number(*value, path + "/" + key, out);
}

bool JsonReader::Point(const nlohmann::json& value, const std::string& path, Vector2& out) const {
  if (!value.is_array() || value.size() != 2) {
    Error(path, "expected [x, y]");
    return false;
  }
  // Filled first so that [1, "a"] fails without changing `out.x`.
  Vector2 p;
  if (!Number(value[0], path + "/0", p.x) || !Number(value[1], path + "/1", p.y)) return false;
  out = p;
  return true;
}

std::string JsonReader::String(const nlohmann::json& object, const char* key, const std::string& path) const {
  const nlohmann::json* value = Member(object, key);
  // A member that is present but "" passes unreported, so an empty result alone does not prove an
  // error.
  if (!value || !value->is_string()) {
    Error(path + "/" + key, "expected a name");
    return {};
  }
  return value->get<std::string>();
}

}  // namespace engine
