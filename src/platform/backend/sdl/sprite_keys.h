#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace engine::sprite_keys {

// A content path may name a part of an SVG the way SVG's own fragments do:
// "art/stage.svg#svgView(viewBox(160,420,920,1500))" is that rectangle of the picture, in its user
// units, drawn (and rasterised) alone.
inline std::string_view FilePart(std::string_view path) {
  return path.substr(0, path.find('#'));
}

inline bool IsSvg(std::string_view path) {
  return FilePart(path).ends_with(".svg") && FilePart(path).size() > 4;
}

struct ViewBox {
  double x = 0, y = 0, width = 0, height = 0;
};

// The part of the picture a path names; false for the whole picture (or a part not understood).
inline bool FragmentViewBox(std::string_view path, ViewBox& box) {
  constexpr std::string_view kView = "#svgView(viewBox(";
  const size_t at = path.find(kView);
  if (at == std::string_view::npos || !IsSvg(path)) return false;
  const std::string numbers(path.substr(at + kView.size()));
  char close[3] = {};
  ViewBox read;
  // Commas or spaces between the numbers, as SVG allows.
  if (std::sscanf(numbers.c_str(), "%lf%*[ ,]%lf%*[ ,]%lf%*[ ,]%lf%2[)]", &read.x, &read.y, &read.width,
                  &read.height, close) != 5 ||
      std::string_view(close) != "))" || !(read.width > 0) || !(read.height > 0))
    return false;
  box = read;
  return true;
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
