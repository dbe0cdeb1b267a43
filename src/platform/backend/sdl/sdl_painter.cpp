#include "platform/backend/sdl/sdl_painter.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

constexpr float kFeather = 1.0f;  // soft edge, pixels
constexpr uint64_t kEvictAfterFrames = 300;

SDL_Color ToSdl(Color c) {
  auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

SDL_Vertex Vertex(Vector2 p, SDL_Color color, Vector2 uv = {}) {
  return {{p.x, p.y}, color, {uv.x, uv.y}};
}

Vector2 Normalized(Vector2 v) {
  const float length = v.Length();
  return length > 0 ? v / length : Vector2{0, 0};
}

bool IsOpaque(SDL_Surface* surface) {
  if (!surface->format->Amask) return true;
  if (SDL_LockSurface(surface) != 0) return false;
  bool opaque = true;
  for (int y = 0; y < surface->h && opaque; ++y) {
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < surface->w; ++x) {
      Uint32 pixel = 0;
      std::memcpy(&pixel, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
      if ((pixel & surface->format->Amask) != surface->format->Amask) {
        opaque = false;
        break;
      }
    }
  }
  SDL_UnlockSurface(surface);
  return opaque;
}

}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer, std::string contentFolder, Log& log)
    : renderer_(renderer), contentFolder_(std::move(contentFolder)), log_(&log), text_(renderer, log) {}

SdlPainter::~SdlPainter() {
  for (auto& [key, future] : pending_) SDL_FreeSurface(future.get());
  for (auto& [key, sprite] : sprites_) SDL_DestroyTexture(sprite.texture);
}

void SdlPainter::BeginFrame(Vector2 viewportSize) {
  viewport_ = viewportSize;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlPainter::EndFrame() {
  ++frame_;
  text_.EndFrame();
  if (frame_ % 60 != 0) return;
  for (auto it = sprites_.begin(); it != sprites_.end();) {
    if (frame_ - it->second.lastUsed > kEvictAfterFrames) {
      SDL_DestroyTexture(it->second.texture);
      it = sprites_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlPainter::Clear(Color color) {
  const SDL_Color c = ToSdl(color);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
  const SDL_FRect all{0, 0, viewport_.x, viewport_.y};
  SDL_RenderFillRectF(renderer_, &all);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlPainter::SetClip(const PixelRect* rect) {
  if (!rect) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const SDL_Rect clip{static_cast<int>(std::floor(rect->x)), static_cast<int>(std::floor(rect->y)),
                      static_cast<int>(std::ceil(rect->width)), static_cast<int>(std::ceil(rect->height))};
  SDL_RenderSetClipRect(renderer_, &clip);
}

void SdlPainter::Flush(SDL_Texture* texture) {
  if (indices_.empty()) return;
  SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                     indices_.data(), static_cast<int>(indices_.size()));
  vertices_.clear();
  indices_.clear();
}

// A fan over the inside and a ring that fades to transparent just outside the edge.
void SdlPainter::FillConvex(const std::vector<Vector2>& outline, Color color) {
  const size_t n = outline.size();
  if (n < 3) return;
  float area = 0;
  Vector2 centre;
  for (size_t i = 0; i < n; ++i) {
    const Vector2 a = outline[i], b = outline[(i + 1) % n];
    area += a.x * b.y - b.x * a.y;
    centre = centre + a;
  }
  centre = centre / static_cast<float>(n);
  const float outward = area > 0 ? -1.0f : 1.0f;  // screen y points down
  const SDL_Color solid = ToSdl(color);
  SDL_Color clear = solid;
  clear.a = 0;
  const int base = static_cast<int>(vertices_.size());
  vertices_.push_back(Vertex(centre, solid));
  for (size_t i = 0; i < n; ++i) {
    const Vector2 prev = outline[(i + n - 1) % n], p = outline[i], next = outline[(i + 1) % n];
    const Vector2 e1 = Normalized(p - prev), e2 = Normalized(next - p);
    const Vector2 n1{e1.y * outward, -e1.x * outward}, n2{e2.y * outward, -e2.x * outward};
    const Vector2 normal = Normalized(n1 + n2);
    vertices_.push_back(Vertex(p, solid));
    vertices_.push_back(Vertex(p + normal * kFeather, clear));
  }
  for (size_t i = 0; i < n; ++i) {
    const int inner = base + 1 + static_cast<int>(i) * 2, outer = inner + 1;
    const int nextInner = base + 1 + static_cast<int>((i + 1) % n) * 2, nextOuter = nextInner + 1;
    indices_.insert(indices_.end(),
                    {base, inner, nextInner, inner, outer, nextOuter, inner, nextOuter, nextInner});
  }
  Flush(nullptr);
}

void SdlPainter::FillRoundedRect(PixelRect rect, float radius, Color color) {
  // On whole pixels: the body's rectangles and the corner fans then meet without a seam or an
  // overlap (which shows as a line on translucent shapes).
  const float left = std::round(rect.x), top = std::round(rect.y);
  rect = {left, top, std::round(rect.x + rect.width) - left, std::round(rect.y + rect.height) - top};
  radius = std::round(std::clamp(radius, 0.0f, std::min(rect.width, rect.height) / 2));
  // A pixel row (and column) of body between opposite corners: fans that meet overlap by a row.
  radius = std::max(0.0f, std::min(radius, std::floor((std::min(rect.width, rect.height) - 1) / 2)));
  // The software renderer pays for each triangle's bounding box, so the body goes in as plain
  // rectangles and only the corners and the soft edge as geometry.
  const SDL_Color c = ToSdl(color);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  const float x = rect.x, y = rect.y, w = rect.width, h = rect.height, r = radius;
  const SDL_FRect body[3] = {
      {x + r, y, w - 2 * r, h}, {x, y + r, r, h - 2 * r}, {x + w - r, y + r, r, h - 2 * r}};
  if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);  // opaque: a plain fill
  SDL_RenderFillRectsF(renderer_, body, r > 0 ? 3 : 1);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

  SDL_Color clear = c;
  clear.a = 0;
  const int steps = r < 0.5f ? 0 : std::clamp(static_cast<int>(r / 3), 3, 16);
  const Vector2 centres[4] = {{x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}};
  // Outline points clockwise from the top of the right edge, each with its outward normal.
  outline_.clear();
  std::vector<Vector2>& normals = normals_;
  normals.clear();
  for (int corner = 0; corner < 4; ++corner) {
    const float start = -kPi / 2 + static_cast<float>(corner) * kPi / 2;
    for (int k = 0; k <= steps; ++k) {
      const float a = start + (steps ? static_cast<float>(k) / static_cast<float>(steps) : 0.5f) * kPi / 2;
      const Vector2 n{std::cos(a), std::sin(a)};
      outline_.push_back(centres[corner] + n * r);
      normals.push_back(
          steps ? n
                : Normalized(Vector2{corner < 2 ? 1.0f : -1.0f, corner == 1 || corner == 2 ? 1.0f : -1.0f}));
      if (!steps) break;
    }
    // Corner fan.
    if (steps) {
      const int base = static_cast<int>(vertices_.size());
      vertices_.push_back(Vertex(centres[corner], c));
      for (int k = 0; k <= steps; ++k)
        vertices_.push_back(
            Vertex(outline_[outline_.size() - static_cast<size_t>(steps) - 1 + static_cast<size_t>(k)], c));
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

void SdlPainter::FillCircle(Vector2 center, float radius, Color color) {
  if (radius <= 0) return;
  const int steps = std::clamp(static_cast<int>(radius * 0.8f), 12, 96);
  outline_.clear();
  for (int s = 0; s < steps; ++s) {
    const float a = static_cast<float>(s) / static_cast<float>(steps) * 2 * kPi;
    outline_.push_back(center + Vector2{std::cos(a), std::sin(a)} * radius);
  }
  FillConvex(outline_, color);
}

void SdlPainter::FillPolygon(std::span<const Vector2> points, Color color) {
  outline_.assign(points.begin(), points.end());
  FillConvex(outline_, color);
}

void SdlPainter::StrokePolyline(std::span<const Vector2> points, float startWidth, float endWidth,
                                Color color) {
  if (points.size() < 2) return;
  float total = 0;
  for (size_t i = 1; i < points.size(); ++i) total += (points[i] - points[i - 1]).Length();
  const SDL_Color solid = ToSdl(color);
  SDL_Color clear = solid;
  clear.a = 0;
  float along = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    if (i > 0) along += (points[i] - points[i - 1]).Length();
    const Vector2 dir =
        Normalized(i + 1 < points.size() ? points[i + 1] - points[i] : points[i] - points[i - 1]);
    const Vector2 side{-dir.y, dir.x};
    const float t = total > 0 ? along / total : 0;
    const float half = std::max(0.0f, Lerp(startWidth, endWidth, t) / 2);
    const Vector2 p = points[i];
    vertices_.push_back(Vertex(p + side * (half + kFeather), clear));
    vertices_.push_back(Vertex(p + side * half, solid));
    vertices_.push_back(Vertex(p - side * half, solid));
    vertices_.push_back(Vertex(p - side * (half + kFeather), clear));
    if (i == 0) continue;
    const int b = static_cast<int>(vertices_.size()) - 8;
    for (int k = 0; k < 3; ++k)
      indices_.insert(indices_.end(), {b + k, b + k + 1, b + k + 4, b + k + 1, b + k + 5, b + k + 4});
  }
  Flush(nullptr);
}

// Runs on worker threads too: touches nothing shared.
SDL_Surface* Rasterise(const std::string& full, bool svg, int width, int height) {
  SDL_RWops* file = SDL_RWFromFile(full.c_str(), "rb");
  if (!file) return nullptr;
  SDL_Surface* surface = svg ? IMG_LoadSizedSVG_RW(file, width, height) : IMG_Load_RW(file, 0);
  SDL_RWclose(file);
  return surface;
}

SDL_Texture* SdlPainter::MakeTexture(const std::string& key, const std::string& path, SDL_Surface* surface) {
  if (!surface) {
    log_->Error("cannot load picture " + contentFolder_ + "/" + path);
    missing_[path] = true;
    return nullptr;
  }
  const bool opaque = IsOpaque(surface);
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  if (!texture) {
    log_->Error("cannot make a texture of " + path + ": " + SDL_GetError());
    missing_[path] = true;  // not retried every frame, like a picture that cannot load
    return nullptr;
  }
  // Opaque pictures (full-screen backgrounds) skip blending, which software drawing pays for per pixel.
  SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  sprites_[key] = {texture, frame_};
  return texture;
}

SDL_Texture* SdlPainter::SpriteTexture(const std::string& path, int width, int height) {
  const std::string key = path + "@" + std::to_string(width) + "x" + std::to_string(height);
  if (auto it = sprites_.find(key); it != sprites_.end()) {
    it->second.lastUsed = frame_;
    return it->second.texture;
  }
  if (missing_.count(path)) return nullptr;
  if (auto it = pending_.find(key); it != pending_.end()) {
    if (it->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return nullptr;
    SDL_Surface* surface = it->second.get();
    pending_.erase(it);
    return MakeTexture(key, path, surface);
  }
  const std::string full = contentFolder_.empty() ? path : contentFolder_ + "/" + path;
  const bool svg = path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
  if (async_) {
    pending_.emplace(key, std::async(std::launch::async, Rasterise, full, svg, width, height));
    return nullptr;
  }
  return MakeTexture(key, path, Rasterise(full, svg, width, height));
}

void SdlPainter::FinishLoads() {
  for (auto& [key, future] : pending_) {
    const std::string path = key.substr(0, key.rfind('@'));
    MakeTexture(key, path, future.get());
  }
  pending_.clear();
}

void SdlPainter::DrawSprite(const SpriteDraw& sprite) {
  if (!sprite.path || sprite.rect.width < 1 || sprite.rect.height < 1) return;
  const int w = static_cast<int>(std::lround(sprite.rect.width));
  const int h = static_cast<int>(std::lround(sprite.rect.height));
  SDL_Texture* texture = SpriteTexture(*sprite.path, w, h);
  if (!texture) return;
  const SDL_Color tint = ToSdl(sprite.tint);
  SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(texture, tint.a);
  int tw = 0, th = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  const float fill = std::clamp(sprite.fillAmount, 0.0f, 1.0f);
  const PixelRect& r = sprite.rect;
  const SDL_RendererFlip flip = sprite.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
  switch (sprite.fillMethod) {
    case FillMethod::None: {
      if (sprite.angleDegrees == 0 && flip == SDL_FLIP_NONE && tw == w && th == h) {
        // Whole pixels at the texture's own size take the unscaled copy. (A picture drawn at
        // another shape than its own rasterises to fit inside the rectangle, and is stretched.)
        const SDL_Rect dst{static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)), tw, th};
        SDL_RenderCopy(renderer_, texture, nullptr, &dst);
        return;
      }
      const SDL_FRect dst{r.x, r.y, r.width, r.height};
      SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, sprite.angleDegrees, nullptr, flip);
      return;
    }
    case FillMethod::Horizontal: {
      if (fill <= 0) return;
      const SDL_Rect src{0, 0, std::max(1, static_cast<int>(static_cast<float>(tw) * fill)), th};
      if (flip == SDL_FLIP_NONE) {
        const SDL_FRect dst{r.x, r.y, r.width * fill, r.height};
        SDL_RenderCopyF(renderer_, texture, &src, &dst);
        return;
      }
      // Mirrored, the filled part hangs from the right end.
      const SDL_FRect dst{r.x + r.width * (1 - fill), r.y, r.width * fill, r.height};
      SDL_RenderCopyExF(renderer_, texture, &src, &dst, 0, nullptr, flip);
      return;
    }
    case FillMethod::Vertical: {
      if (fill <= 0) return;
      const int shown = std::max(1, static_cast<int>(static_cast<float>(th) * fill));
      const SDL_Rect src{0, th - shown, tw, shown};
      const SDL_FRect dst{r.x, r.y + r.height * (1 - fill), r.width, r.height * fill};
      SDL_RenderCopyF(renderer_, texture, &src, &dst);
      return;
    }
    case FillMethod::Radial360: {
      if (fill <= 0) return;
      // A fan from the centre, clockwise from twelve o'clock, through the rectangle's edge.
      const Vector2 c{r.x + r.width / 2, r.y + r.height / 2};
      const float hw = r.width / 2, hh = r.height / 2;
      std::vector<float> angles;
      const int steps = 48;
      for (int s = 0; s <= steps; ++s) angles.push_back(static_cast<float>(s) / steps * fill * 2 * kPi);
      const float cornerAngle = std::atan2(hw, hh);
      for (float corner : {cornerAngle, kPi - cornerAngle, kPi + cornerAngle, 2 * kPi - cornerAngle})
        if (corner < fill * 2 * kPi) angles.push_back(corner);
      std::sort(angles.begin(), angles.end());
      const SDL_Color white{tint.r, tint.g, tint.b, tint.a};
      vertices_.push_back(Vertex(c, white, {0.5f, 0.5f}));
      for (float a : angles) {
        const Vector2 dir{std::sin(a), -std::cos(a)};
        const float t = std::min(std::abs(dir.x) > 1e-6f ? hw / std::abs(dir.x) : 1e9f,
                                 std::abs(dir.y) > 1e-6f ? hh / std::abs(dir.y) : 1e9f);
        const Vector2 p = c + dir * t;
        vertices_.push_back(Vertex(p, white, {(p.x - r.x) / r.width, (p.y - r.y) / r.height}));
      }
      for (int i = 1; i + 1 < static_cast<int>(vertices_.size()); ++i)
        indices_.insert(indices_.end(), {0, i, i + 1});
      SDL_SetTextureColorMod(texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(texture, 255);
      Flush(texture);
      return;
    }
  }
}

}  // namespace engine
