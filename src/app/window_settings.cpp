#include "app/window_settings.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/storage/storage.h"

namespace md {
namespace {

constexpr size_t kMostBytes = 4096;  // a handful of numbers; anything larger is not this file

// The whole number at `key` when it lies within [least, most]; otherwise nothing, and a line says so.
std::optional<int> Number(const nlohmann::json& file, const char* key, int least, int most,
                          const std::string& path, engine::Log& log) {
  if (!file.contains(key)) return std::nullopt;
  const nlohmann::json& value = file[key];
  if (value.is_number_integer() && value.get<long long>() >= least && value.get<long long>() <= most)
    return value.get<int>();
  log.Info(path + ": " + key + " " + value.dump() + " is not a whole number from " + std::to_string(least) +
           " to " + std::to_string(most) + "; left out");
  return std::nullopt;
}

}  // namespace

WindowSettings LoadWindowSettings(const std::string& path, engine::Log& log) {
  WindowSettings settings;
  if (!engine::Storage::Exists(path)) return settings;
  const engine::Storage::BoundedRead read = engine::Storage::ReadRegularFile(path, kMostBytes);
  const nlohmann::json file =
      read.text ? nlohmann::json::parse(*read.text, nullptr, false) : nlohmann::json();
  if (!file.is_object()) {
    log.Info(path + ": not the window's settings; the window opens as it would the first time");
    return settings;
  }
  settings.width = Number(file, "width", WindowSettings::kLeast, WindowSettings::kMost, path, log);
  settings.height = Number(file, "height", WindowSettings::kLeast, WindowSettings::kMost, path, log);
  if (!settings.width || !settings.height) settings.width = settings.height = std::nullopt;
  settings.x = Number(file, "x", -WindowSettings::kFarthest, WindowSettings::kFarthest, path, log);
  settings.y = Number(file, "y", -WindowSettings::kFarthest, WindowSettings::kFarthest, path, log);
  if (!settings.x || !settings.y) settings.x = settings.y = std::nullopt;
  if (file.contains("fullScreen")) {
    if (file["fullScreen"].is_boolean())
      settings.fullScreen = file["fullScreen"].get<bool>();
    else
      log.Info(path + ": fullScreen is not true or false; left out");
  }
  return settings;
}

bool SaveWindowSettings(const std::string& path, const WindowSettings& settings, std::string* error) {
  nlohmann::ordered_json file;
  if (settings.width && settings.height) {
    file["width"] = *settings.width;
    file["height"] = *settings.height;
  }
  if (settings.x && settings.y) {
    file["x"] = *settings.x;
    file["y"] = *settings.y;
  }
  file["fullScreen"] = settings.fullScreen;
  std::string why;
  if (engine::Storage::WriteAtomic(path, file.dump(1) + "\n", &why)) return true;
  if (error) *error = why.find(path) == std::string::npos ? path + ": " + why : why;
  return false;
}

}  // namespace md
