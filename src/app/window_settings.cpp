/*
 * Reads and writes the window's size, place and full-screen state as a small JSON file. Loading
 * starts from the defaults and replaces only what passes its check, so a missing or damaged file
 * still gives usable settings. Faults in single values gather in one list of problems and are
 * logged together at the end.
 */
#include "app/window_settings.h"

#include <nlohmann/json.hpp>

#include "platform/core/json_read.h"
#include "platform/core/log.h"
#include "platform/storage/storage.h"

namespace md {
namespace {

constexpr size_t kMostBytes = 4096;  // a handful of numbers; anything larger is not this file

// The whole number at `key` when it lies within [least, most]; otherwise nothing, and a line says so.
std::optional<int> Number(const engine::json::Value& file, const char* key, int least, int most) {
  const engine::json::Value value = file[key];
  // A missing key is no fault and is not reported; only a value that is there and wrong is.
  if (!value.present()) return std::nullopt;
  const nlohmann::json& number = *value.json();
  // Compared as long long before it is narrowed to int, so a number too large for int is refused
  // instead of being cut down into the range.
  if (number.is_number_integer() && number.get<long long>() >= least && number.get<long long>() <= most)
    return number.get<int>();
  value.Report(number.dump() + " is not a whole number from " + std::to_string(least) + " to " +
               std::to_string(most));
  return std::nullopt;
}

}  // namespace

WindowSettings LoadWindowSettings(const std::string& path, engine::Log& log) {
  WindowSettings settings;
  if (!engine::Storage::Exists(path)) return settings;
  const engine::json::Parsed parsed =
      engine::json::ReadFile(path, {kMostBytes, engine::json::kContentLimits.maxDepth});
  if (!parsed.ok() || !parsed.value.is_object()) {
    log.Info(path + ": not the window's settings; the window opens as it would the first time");
    return settings;
  }
  engine::json::Problems problems(path);
  const engine::json::Value file(parsed.value, problems);
  settings.width = Number(file, "width", WindowSettings::kLeast, WindowSettings::kMost);
  settings.height = Number(file, "height", WindowSettings::kLeast, WindowSettings::kMost);
  // Half a size is of no use: with width 800 and height 50, the height is below the least, so both
  // are dropped. The place below follows the same rule, but apart from the size.
  if (!settings.width || !settings.height) settings.width = settings.height = std::nullopt;
  settings.x = Number(file, "x", -WindowSettings::kFarthest, WindowSettings::kFarthest);
  settings.y = Number(file, "y", -WindowSettings::kFarthest, WindowSettings::kFarthest);
  if (!settings.x || !settings.y) settings.x = settings.y = std::nullopt;
  settings.fullScreen = file.Optional<bool>("fullScreen", settings.fullScreen);
  // Each value at fault is left out alone.
  for (const std::string& line : problems.lines()) log.Info(line + "; left out");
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
  // The path is put in front only when the reason does not already contain it.
  if (error) *error = why.find(path) == std::string::npos ? path + ": " + why : why;
  return false;
}

}  // namespace md
