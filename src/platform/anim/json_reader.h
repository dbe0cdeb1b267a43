#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/math.h"

namespace engine {

// Reads authored JSON and reports each problem as "file: json/path: what".
class JsonReader {
 public:
  JsonReader(const std::string& source, Log& log) : source_(source), log_(log) {}

  // Reads and parses a whole file; false (reported) when it cannot.
  static bool ReadFile(const std::string& path, Log& log, nlohmann::json& out);
  static const nlohmann::json* Member(const nlohmann::json& object, const char* key);

  void Error(const std::string& path, const std::string& what) const;
  // A finite number; false (reported) otherwise.
  bool Number(const nlohmann::json& value, const std::string& path, float& out) const;
  // Keeps `out` when the member is absent or unusable.
  void OptionalNumber(const nlohmann::json& object, const char* key, const std::string& path,
                      float& out) const;
  bool Point(const nlohmann::json& value, const std::string& path, Vector2& out) const;
  // The string member, or empty (reported) when missing.
  std::string String(const nlohmann::json& object, const char* key, const std::string& path) const;

 private:
  const std::string& source_;
  Log& log_;
};

}  // namespace engine
