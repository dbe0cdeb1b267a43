#pragma once

// What the painter's files share: colours and vertices in SDL's terms, and the soft edge.
#include <SDL.h>

#include <algorithm>
#include <cstddef>

#include "platform/core/math.h"

namespace engine::sdl_draw {

constexpr float kFeather = 1.0f;  // soft edge, pixels
// What GPU renderers keep of an untextured vertex (position and colour), for every corner of every
// triangle.
constexpr size_t kSolidVertexBytes = 2 * sizeof(float) + 4;

inline SDL_Color ToSdl(Color c) {
  auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

inline SDL_Vertex Vertex(Vector2 p, SDL_Color color, Vector2 uv = {}) {
  return {{p.x, p.y}, color, {uv.x, uv.y}};
}

inline Vector2 Normalized(Vector2 v) {
  const float length = v.Length();
  return length > 0 ? v / length : Vector2{0, 0};
}

}  // namespace engine::sdl_draw
