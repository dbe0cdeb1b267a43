#pragma once

#include <cstdio>
#include <string>

namespace engine::sprite_keys {

inline bool IsSvg(const std::string& path) {
  return path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
}

// Writes "path@WxH" into `out`, whose capacity is kept from frame to frame.
inline const std::string& SpriteKey(std::string& out, const std::string& path, int width, int height) {
  char size[32];
  const int n = std::snprintf(size, sizeof size, "@%dx%d", width, height);
  out.assign(path);
  out.append(size, static_cast<size_t>(n));
  return out;
}

inline std::string SpriteKey(const std::string& path, int width, int height) {
  std::string key;
  return SpriteKey(key, path, width, height);
}

}  // namespace engine::sprite_keys
