// The painter's round shapes and rounded rectangles: their pictures (made once, tinted and scaled
// at draw) and, with a software renderer, drawn straight into the screen's pixels.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "platform/backend/sdl/round_pictures.h"
#include "platform/backend/sdl/sdl_draw.h"
#include "platform/backend/sdl/sdl_painter.h"
#include "platform/render/pixel_fills.h"

namespace engine {
namespace {

using sdl_draw::kFeather;
using sdl_draw::Normalized;
using sdl_draw::ToSdl;
using sdl_draw::Vertex;

// Round pictures: radii in steps of 2^(1/4) from here on, up to the largest kept.
constexpr int kRoundExact = 8, kRoundLargest = 256;
constexpr int kGlowLevels = 8;  // opacities a glow picture is made for
// Ellipses whose axes are this far from square to each other are drawn as shapes.
constexpr float kMaxSkew = 0.01f;

// The radius of the round picture drawn for a shape of `radius` pixels: itself while small, then
// the next of steps of 2^(1/4), at most the largest kept (drawn larger).
int RoundStep(float radius) {
  const int exact = static_cast<int>(std::ceil(radius));
  if (exact <= kRoundExact) return std::max(1, exact);
  const float steps = std::ceil(std::log2(radius / kRoundExact) * 4);
  return std::min(kRoundLargest, static_cast<int>(std::ceil(kRoundExact * std::exp2(steps / 4))));
}

float Degrees(float radians) {
  return radians * 180 / kPi;
}

// Each of a glow's layers' opacity, for layers adding up to this level's in the middle.
float GlowLayer(int level) {
  const float top = static_cast<float>(level) / kGlowLevels;
  return 1 - std::pow(1 - std::min(top, 0.999f), 1.0f / 12);
}

// A rounded rectangle's corner steps, and its corners' centres clockwise from the top right.
int CornerSteps(float radius) {
  return radius < 0.5f ? 0 : std::clamp(static_cast<int>(radius / 3), 3, 16);
}

std::array<Vector2, 4> CornerCentres(PixelRect rect, float r) {
  const float x = rect.x, y = rect.y, w = rect.width, h = rect.height;
  return {{{x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}}};
}

// Its outline clockwise from the top of the right edge, `steps + 1` points a corner (one, on the
// diagonal, without steps), and each point's outward direction when `normals` is given.
void RoundedOutline(PixelRect rect, float r, int steps, std::vector<Vector2>& points,
                    std::vector<Vector2>* normals) {
  const std::array<Vector2, 4> centres = CornerCentres(rect, r);
  points.clear();
  if (normals) normals->clear();
  for (int corner = 0; corner < 4; ++corner) {
    const float start = -kPi / 2 + static_cast<float>(corner) * kPi / 2;
    for (int k = 0; k <= steps; ++k) {
      const float a = start + (steps ? static_cast<float>(k) / static_cast<float>(steps) : 0.5f) * kPi / 2;
      const Vector2 n{std::cos(a), std::sin(a)};
      points.push_back(centres[static_cast<size_t>(corner)] + n * r);
      if (normals)
        normals->push_back(steps ? n
                                 : Normalized(Vector2{corner < 2 ? 1.0f : -1.0f,
                                                      corner == 1 || corner == 2 ? 1.0f : -1.0f}));
      if (!steps) break;
    }
  }
}

}  // namespace

SDL_Texture* SdlPainter::BeginPicture(int width, int height) {
  SDL_Texture* texture =
      SDL_CreateTexture(Makes(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!texture) return nullptr;
  if (SDL_SetRenderTarget(Draws(), texture) != 0) {
    SDL_DestroyTexture(texture);
    return nullptr;
  }
  picture_ = true;
  SDL_SetRenderDrawBlendMode(Sets(), SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(Sets(), 255, 255, 255, 0);
  SDL_RenderClear(Draws());
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return texture;
}

void SdlPainter::EndPicture() {
  SDL_SetRenderTarget(Draws(), nullptr);  // brings back the screen's viewport and clip
  picture_ = false;
  SDL_SetRenderDrawBlendMode(Sets(), SDL_BLENDMODE_BLEND);
}

const CachedTexture* SdlPainter::RoundTexture(RoundFill fill, int radius, int level) {
  char name[48];
  if (fill == RoundFill::Glow)
    std::snprintf(name, sizeof name, "glow:%d:%d", level, radius);
  else
    std::snprintf(name, sizeof name, "disc:%d", radius);
  roundKey_.assign(name);
  if (const CachedTexture* found = textures_.Find(roundKey_)) return found;
  const std::string key = roundKey_;  // drawing the picture may look up others
  const float layer = GlowLayer(level);
  SDL_Surface* surface = fill == RoundFill::Glow ? MakeGlowPicture(radius, layer) : MakeDiscPicture(radius);
  if (!surface) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(Makes(), surface);
  const int size = surface->w;
  SDL_FreeSurface(surface);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return &textures_.Insert(key, {texture, {}, size, size});
}

void SdlPainter::FillRound(Vector2 centre, Vector2 axisX, Vector2 axisY, RoundFill fill, Color color) {
  const float rx = axisX.Length(), ry = axisY.Length();
  if (rx <= 0 || ry <= 0 || color.a <= 0) return;
  if (Meshed() && fill == RoundFill::Solid) {
    mesh_.Ellipse(centre, axisX, axisY, color);
    return;
  }
  // Only ellipses whose axes are square to each other fit a scaled, turned picture.
  if (std::fabs(axisX.x * axisY.x + axisX.y * axisY.y) > kMaxSkew * rx * ry) {
    Painter::FillRound(centre, axisX, axisY, fill, color);
    return;
  }
  const int level =
      fill == RoundFill::Glow
          ? std::clamp(static_cast<int>(std::ceil(color.a * kGlowLevels - 1e-4f)), 1, kGlowLevels)
          : kGlowLevels;
  const float alpha = fill == RoundFill::Glow ? color.a * kGlowLevels / static_cast<float>(level) : color.a;
  if (Direct()) {
    // Straight into the screen, each pixel's opacity from its distance: no scaled copy.
    const float longer = std::max(rx, ry), layer = GlowLayer(level);
    if (fill == RoundFill::Glow)
      profile_.Make(pixel_fills::RoundFillReach(axisX, axisY),
                    [&](float d) { return GlowOpacity(d, longer, layer) * alpha; });
    else
      profile_.Make(pixel_fills::RoundFillReach(axisX, axisY),
                    [&](float d) { return DiscOpacity(d, longer) * alpha; });
    const SDL_Color c = ToSdl(color);
    batch_.Round(centre, axisX, axisY, profile_, c.r, c.g, c.b, DirectClip());
    return;
  }
  const int radius = RoundStep(std::max(rx, ry));
  const CachedTexture* picture = RoundTexture(fill, radius, level);
  if (!picture) {
    Painter::FillRound(centre, axisX, axisY, fill, color);
    return;
  }
  const SDL_Color c = ToSdl(color);
  SDL_SetTextureColorMod(picture->texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(picture->texture, ToSdl({1, 1, 1, alpha}).a);
  notes_.scaled = true;
  const float size = static_cast<float>(picture->width), r = static_cast<float>(radius);
  const float w = size * rx / r, h = size * ry / r;
  const SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
  // A circle looks the same at any angle, and turning is the dear part of a software copy.
  if (std::fabs(rx - ry) < 0.5f) {
    SDL_RenderCopyF(Draws(), picture->texture, nullptr, &dst);
    return;
  }
  SDL_RenderCopyExF(Draws(), picture->texture, nullptr, &dst,
                    static_cast<double>(Degrees(std::atan2(axisX.y, axisX.x))), nullptr, SDL_FLIP_NONE);
}

// The body as plain rectangles and the corners from a picture of a small rectangle with the same
// corners: its edges stretch along the sides.
void SdlPainter::FillRoundedRect(PixelRect rect, float radius, Color color) {
  SnapRoundedRect(rect, radius);
  if (rect.width < 1 || rect.height < 1) return;
  if (Direct()) {
    RoundedRectDirect(rect, radius, color);
    return;
  }
  if (Meshed()) {
    // The same outline and soft edge as straight into the screen.
    if (radius < 0.5f) {
      mesh_.Box(rect.x, rect.y, rect.width, rect.height, color);
      return;
    }
    RoundedOutline(rect, radius, CornerSteps(radius), outline_, nullptr);
    mesh_.Convex(outline_, color, kFeather / 2);
    return;
  }
  const CachedTexture* corners = RoundedRectTexture(static_cast<int>(radius));
  if (!corners) {
    FillRoundedRectShapes(rect, radius, color);
    return;
  }
  const SDL_Color c = ToSdl(color);
  const float x = rect.x, y = rect.y, w = rect.width, h = rect.height, r = radius;
  const SDL_FRect body{x + r, y + r, w - 2 * r, h - 2 * r};
  SDL_SetRenderDrawColor(Sets(), c.r, c.g, c.b, c.a);
  if (c.a == 255) SDL_SetRenderDrawBlendMode(Sets(), SDL_BLENDMODE_NONE);  // opaque: a plain fill
  SDL_RenderFillRectF(Draws(), &body);
  SDL_SetRenderDrawBlendMode(Sets(), SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(corners->texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(corners->texture, c.a);
  // The picture: the rounded rectangle (2r + 3) square at (1, 1), its soft edge around it.
  const int cr = static_cast<int>(r), k = cr + 1, m = corners->width;
  const float fk = static_cast<float>(k);
  const auto copy = [&](int sx, int sy, int sw, int sh, float dx, float dy, float dw, float dh) {
    if (dw <= 0 || dh <= 0) return;
    const SDL_Rect src{sx, sy, sw, sh};
    SDL_FRect dst{dx, dy, dw, dh};
    // The edges are one pixel of the picture stretched along a side. Cut by the clip here: the
    // renderer would resample a cut stretch and can lose that pixel altogether. (Corners are copied
    // at their own size, which the renderer cuts exactly.)
    if (clipped_ && !picture_) {
      const float left = std::max(dst.x, static_cast<float>(clip_.x));
      const float top = std::max(dst.y, static_cast<float>(clip_.y));
      const float right = std::min(dst.x + dst.w, static_cast<float>(clip_.right()));
      const float bottom = std::min(dst.y + dst.h, static_cast<float>(clip_.bottom()));
      if (right <= left || bottom <= top) return;
      if (sw == 1) dst.x = left, dst.w = right - left;
      if (sh == 1) dst.y = top, dst.h = bottom - top;
    }
    SDL_RenderCopyF(Draws(), corners->texture, &src, &dst);
  };
  const float left = x - 1, top = y - 1, right = x + w - r, bottom = y + h - r;
  const float across = w + 2 - 2 * fk, down = h + 2 - 2 * fk;
  copy(0, 0, k, k, left, top, fk, fk);
  copy(m - k, 0, k, k, right, top, fk, fk);
  copy(0, m - k, k, k, left, bottom, fk, fk);
  copy(m - k, m - k, k, k, right, bottom, fk, fk);
  copy(k, 0, 1, k, left + fk, top, across, fk);
  copy(k, m - k, 1, k, left + fk, bottom, across, fk);
  copy(0, k, k, 1, left, top + fk, fk, down);
  copy(m - k, k, k, 1, right, top + fk, fk, down);
}

const CachedTexture* SdlPainter::RoundedRectTexture(int radius) {
  char name[32];
  std::snprintf(name, sizeof name, "rounded:%d", radius);
  roundKey_.assign(name);
  if (const CachedTexture* found = textures_.Find(roundKey_)) return found;
  const std::string key = roundKey_;  // drawing the picture may look up others
  const int size = 2 * radius + 5;
  SDL_Texture* texture = BeginPicture(size, size);
  if (!texture) return nullptr;
  const float body = static_cast<float>(2 * radius + 3);
  FillRoundedRectShapes({1, 1, body, body}, static_cast<float>(radius), Color::White());
  EndPicture();
  return &textures_.Insert(key, {texture, {}, size, size});
}

void SdlPainter::FillRoundedRectShapes(PixelRect rect, float radius, Color color) {
  // The software renderer pays for each triangle's bounding box, so the body goes in as plain
  // rectangles and only the corners and the soft edge as geometry.
  const SDL_Color c = ToSdl(color);
  SDL_SetRenderDrawColor(Sets(), c.r, c.g, c.b, c.a);
  const float x = rect.x, y = rect.y, w = rect.width, h = rect.height, r = radius;
  const SDL_FRect body[3] = {
      {x + r, y, w - 2 * r, h}, {x, y + r, r, h - 2 * r}, {x + w - r, y + r, r, h - 2 * r}};
  if (c.a == 255) SDL_SetRenderDrawBlendMode(Sets(), SDL_BLENDMODE_NONE);  // opaque: a plain fill
  SDL_RenderFillRectsF(Draws(), body, r > 0 ? 3 : 1);
  if (!picture_) SDL_SetRenderDrawBlendMode(Sets(), SDL_BLENDMODE_BLEND);

  SDL_Color clear = c;
  clear.a = 0;
  const int steps = CornerSteps(r);
  // Outline points clockwise from the top of the right edge, each with its outward normal.
  std::vector<Vector2>& normals = normals_;
  RoundedOutline(rect, r, steps, outline_, &normals);
  // Corner fans.
  if (steps) {
    const std::array<Vector2, 4> centres = CornerCentres(rect, r);
    for (size_t corner = 0; corner < 4; ++corner) {
      const int base = static_cast<int>(vertices_.size());
      vertices_.push_back(Vertex(centres[corner], c));
      for (int k = 0; k <= steps; ++k)
        vertices_.push_back(
            Vertex(outline_[corner * static_cast<size_t>(steps + 1) + static_cast<size_t>(k)], c));
      for (int k = 0; k < steps; ++k) indices_.insert(indices_.end(), {base, base + 1 + k, base + 2 + k});
    }
  }
  // Soft edge all around.
  const int n = static_cast<int>(outline_.size());
  const int base = static_cast<int>(vertices_.size());
  for (int i = 0; i < n; ++i) {
    vertices_.push_back(Vertex(outline_[static_cast<size_t>(i)], c));
    vertices_.push_back(
        Vertex(outline_[static_cast<size_t>(i)] + normals[static_cast<size_t>(i)] * kFeather, clear));
  }
  for (int i = 0; i < n; ++i) {
    const int a = base + 2 * i, b = base + 2 * ((i + 1) % n);
    indices_.insert(indices_.end(), {a, a + 1, b + 1, a, b + 1, b});
  }
  Flush(nullptr);
}

// Straight into the screen: the outline with the same soft pixel outside it as the corner picture.
void SdlPainter::RoundedRectDirect(PixelRect rect, float radius, Color color) {
  const float x = rect.x, y = rect.y, w = rect.width, h = rect.height, r = radius;
  if (r < 0.5f) {  // square corners: a box
    const SDL_Color c = ToSdl(color);
    batch_.Box(
        Intersection({static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)},
                     DirectClip()),
        c.r, c.g, c.b, c.a);
    return;
  }
  RoundedOutline(rect, r, CornerSteps(r), outline_, nullptr);
  batch_.Convex(outline_, color, DirectClip(), kFeather / 2);
}

}  // namespace engine
