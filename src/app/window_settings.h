#pragma once

#include <optional>
#include <string>

namespace engine {
class Log;
}

namespace md {

// The window as the player left it, kept between runs in a small file of its own in the data folder
// (not in the save, so that neither can spoil the other).
struct WindowSettings {
  static constexpr const char* kFileName = "window.json";
  static constexpr int kLeast = 90, kMost = 8192;  // pixels either way, as --window takes them
  static constexpr int kFarthest = 100000;         // a position beyond is no desktop's

  std::optional<int> width, height;  // the window's size out of full screen
  std::optional<int> x, y;           // and its place on the desktop
  bool fullScreen = false;
};

// What `path` remembers: nothing without a file; a broken file, or values out of range, are logged
// and left out.
WindowSettings LoadWindowSettings(const std::string& path, engine::Log& log);
// Writes the settings to `path` at once and whole; false with the reason naming the file.
bool SaveWindowSettings(const std::string& path, const WindowSettings& settings, std::string* error);

}  // namespace md
