#include "platform/backend/sdl/sdl_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/backend/sdl/sdl_draw.h"
#include "platform/backend/sdl/sprite_keys.h"
#include "platform/storage/storage.h"

namespace engine {
namespace {

using sprite_keys::IsSvg;
using sprite_keys::SpriteKey;

using sdl_draw::kSolidVertexBytes;
using sdl_draw::ToSdl;
using sdl_draw::Vertex;

}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer, std::string contentFolder, Log& log)
    : gate_(renderer),
      contentFolder_(std::move(contentFolder)),
      log_(&log),
      textures_(
          kTextureBudget,
          [this](const std::string&, CachedTexture& entry) {
            if (static_cast<size_t>(entry.width) * static_cast<size_t>(entry.height) * 4 >= kLargePicture)
              trimDue_ = true;
            if (entry.path.empty()) return;
            auto& sizes = sizes_[entry.path];
            std::erase(sizes, std::make_pair(entry.askedWidth, entry.askedHeight));
            if (sizes.empty()) sizes_.erase(entry.path);
          }),
      text_(renderer, log, textures_) {
#ifdef MD_PRERENDERED_DIR
  // Only for the content the build made them from.
  if (contentFolder_ == MD_SOURCE_CONTENT_DIR) prerenderedFolder_ = MD_PRERENDERED_DIR;
#endif
  // An installed game carries them inside its content.
  if (const std::string installed = Storage::Join(contentFolder_, "prerendered");
      prerenderedFolder_.empty() && Storage::Exists(installed))
    prerenderedFolder_ = installed;
  MakeRoomForLoads();
  // A radial fill's fan (a cooldown over an item): the first one, drawn in a fight, allocates nothing.
  fanAngles_.reserve(64);
  profile_.alpha.reserve(pixel_fills::RoundProfile::kRoomForReach * 8);  // the first glow comes mid-fight
  vertices_.reserve(64);
  indices_.reserve(192);
  // A GPU draws triangles for next to nothing; a software renderer pays for each one's box.
  SDL_RendererInfo info{};
  geometry_ = SDL_GetRendererInfo(Makes(), &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
}

SdlPainter::~SdlPainter() {
  // Surfaces of loads still pending will never become textures, so they are taken back and freed
  // here.
  for (auto& [key, slot] : pending_) SDL_FreeSurface(workers_.Take(slot));
  DropUpload();
  ReleaseLayer();
  text_.Release();
  textures_.Clear();
}

void SdlPainter::SetDirectTarget(SDL_Surface* surface, SDL_Rect viewport) {
  FlushShapes();
  direct_ = nullptr;
  batch_.Attach(nullptr, 0, {});
  if (!surface || surface->format->BytesPerPixel != 4 || SDL_MUSTLOCK(surface)) return;
  const Uint32 format = surface->format->format;
  if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888) return;
  if (viewport.x < 0 || viewport.y < 0 || viewport.x + viewport.w > surface->w ||
      viewport.y + viewport.h > surface->h)
    return;
  directRgb_ = format == SDL_PIXELFORMAT_RGB888;
  directPitch_ = surface->pitch / 4;
  direct_ = static_cast<uint32_t*>(surface->pixels) + static_cast<ptrdiff_t>(viewport.y) * directPitch_ +
            viewport.x;
  directSize_ = {0, 0, viewport.w, viewport.h};
  batch_.Attach(direct_, directPitch_, directSize_);
}

void SdlPainter::SetShapeGeometry(bool on) {
  FlushShapes();
  geometry_ = on;
}

void SdlPainter::BeginFrame(Vector2 viewportSize) {
  viewport_ = viewportSize;
  if (direct_ || geometry_) {
    if (layerTexture_) ReleaseLayer();  // shapes go straight onto the screen, or as triangles
  } else {
    EnsureLayer();
  }
  text_.BeginFrame(frame_ + 1, exactSizes_);
  SDL_SetRenderDrawBlendMode(Sets(), SDL_BLENDMODE_BLEND);
}

bool SdlPainter::EnsureLayer() {
  const int w = static_cast<int>(std::lround(viewport_.x)), h = static_cast<int>(std::lround(viewport_.y));
  if (w <= 0 || h <= 0) return false;
  if (layerTexture_ && w == layerWidth_ && h == layerHeight_) return true;
  FlushShapes();
  ReleaseLayer();
  layerTexture_ = SDL_CreateTexture(Makes(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (!layerTexture_) return false;
  SDL_SetTextureBlendMode(layerTexture_, SDL_BLENDMODE_BLEND);
  layerWidth_ = w;
  layerHeight_ = h;
  // A software renderer's texture is plain memory that keeps what is written into it: the layer
  // draws straight into it. Other renderers get a copy of the dirty part.
  SDL_RendererInfo info;
  layerInTexture_ = SDL_GetRendererInfo(Makes(), &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  void* pixels = nullptr;
  int pitch = 0;
  if (layerInTexture_ && SDL_LockTexture(layerTexture_, nullptr, &pixels, &pitch) == 0) {
    for (int y = 0; y < h; ++y)
      std::memset(static_cast<uint8_t*>(pixels) + y * pitch, 0, static_cast<size_t>(w) * 4);
    SDL_UnlockTexture(layerTexture_);
  } else {
    layerInTexture_ = false;
    layerPixels_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  }
  return true;
}

void SdlPainter::ReleaseLayer() {
  // A locked texture is unlocked and the layer detached before the memory they point to goes away.
  if (layerLocked_) SDL_UnlockTexture(layerTexture_);
  layerLocked_ = false;
  layer_.Detach();
  if (layerTexture_) SDL_DestroyTexture(layerTexture_);
  layerTexture_ = nullptr;
  layerPixels_.clear();
  layerPixels_.shrink_to_fit();
  cleared_ = {};
}

bool SdlPainter::LayerReady() {
  if (picture_) return false;
  // A layer that is already attached keeps the clip it was attached with, which is why SetClip
  // flushes before changing it.
  if (layer_.attached()) return true;
  if (!layerTexture_) return false;
  // Shapes are rasterised only inside the clip: a redraw of part of the screen pays for that part.
  PixelBox all{0, 0, layerWidth_, layerHeight_};
  if (clipped_) all = Intersection(all, clip_);
  if (!layerInTexture_) {
    layer_.Attach(layerPixels_.data(), layerWidth_, all);
    return true;
  }
  // Locking waits for the copy of the last run to be drawn; then its pixels can go.
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(layerTexture_, nullptr, &pixels, &pitch) != 0) return false;
  layerLocked_ = true;
  layer_.Attach(static_cast<uint32_t*>(pixels), pitch / 4, all);
  // Wipes what the previous run left. Doing it at that run's flush would have erased pixels the
  // renderer had yet to copy.
  layer_.ClearBox(cleared_);
  cleared_ = {};
  return true;
}

void SdlPainter::FlushMesh() {
  if (mesh_.empty()) return;
  static_assert(sizeof(ShapeMesh::Rgba) == sizeof(SDL_Color));
  const std::vector<ShapeMesh::Vertex>& v = mesh_.vertices();
  const std::vector<int>& i = mesh_.indices();
  constexpr int kStride = sizeof(ShapeMesh::Vertex);
  SDL_RenderGeometryRaw(gate_, nullptr, &v.front().x, kStride,
                        reinterpret_cast<const SDL_Color*>(&v.front().color), kStride, nullptr, 0,
                        static_cast<int>(v.size()), i.data(), static_cast<int>(i.size()), sizeof(int));
  uploadedVertices_ += i.size() * kSolidVertexBytes;
  mesh_.Clear();
}

SDL_Renderer* SdlPainter::Draws() {
  FlushShapes();
  return gate_;
}

SDL_Renderer* SdlPainter::Sets() {
  FlushMesh();
  FlushLayer();
  return gate_;
}

void SdlPainter::FlushShapes() {
  FlushMesh();
  if (!batch_.empty()) {
    SDL_RenderFlush(gate_);  // what the renderer was given before lies below
    batch_.Run();
  }
  FlushLayer();
}

void SdlPainter::FlushLayer() {
  if (!layer_.attached()) return;
  if (layer_.dirty().Empty()) {
    if (layerLocked_) SDL_UnlockTexture(layerTexture_);
    layerLocked_ = false;
    layer_.Detach();
    return;
  }
  const PixelBox box = layer_.Take();
  const SDL_Rect rect{box.x, box.y, box.width, box.height};
  uploadedPixels_ += static_cast<uint64_t>(box.Area()) * 4;
  if (layerInTexture_) {
    SDL_UnlockTexture(layerTexture_);
    layerLocked_ = false;
    layer_.Detach();
    cleared_ = box;  // cleared at the next lock, once this copy has been drawn
  } else {
    SDL_UpdateTexture(layerTexture_, &rect,
                      layerPixels_.data() + static_cast<size_t>(box.y) * static_cast<size_t>(layerWidth_) +
                          static_cast<size_t>(box.x),
                      layerWidth_ * 4);
    layer_.ClearBox(box);
    layer_.Detach();
  }
  SDL_RenderCopy(gate_, layerTexture_, &rect, &rect);
}

void SdlPainter::EndFrame() {
  FlushShapes();
  textures_.EndFrame();
  text_.EndFrame();
  DropUnwantedLoads();
  if (trimDue_) ReturnFreedMemory();
  trimDue_ = false;
  ++frame_;
  if (frame_ % 60 != 0) return;
  // Once every 60 frames, drops requests not repeated lately: at frame 60 one last made in frame
  // 57 goes, one from frame 58 stays.
  asked_.EraseIf([this](const std::string&, const Asked& asked) { return asked.last + 2 < frame_; });
}

void SdlPainter::Clear(Color color) {
  const SDL_Color c = ToSdl(color);
  SDL_SetRenderDrawBlendMode(Sets(), SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(Sets(), c.r, c.g, c.b, 255);
  const SDL_FRect all{0, 0, viewport_.x, viewport_.y};
  SDL_RenderFillRectF(Draws(), &all);
  SDL_SetRenderDrawBlendMode(Sets(), SDL_BLENDMODE_BLEND);
}

void SdlPainter::SetClip(const PixelRect* rect) {
  clipped_ = rect != nullptr;
  if (!rect) {
    SDL_RenderSetClipRect(Sets(), nullptr);
    return;
  }
  const SDL_Rect clip{static_cast<int>(std::floor(rect->x)), static_cast<int>(std::floor(rect->y)),
                      static_cast<int>(std::ceil(rect->width)), static_cast<int>(std::ceil(rect->height))};
  clip_ = {clip.x, clip.y, clip.w, clip.h};
  SDL_RenderSetClipRect(Sets(), &clip);
}

Painter::DrawNotes SdlPainter::TakeDrawNotes() {
  // Hands over the notes gathered since the last call and starts a fresh set.
  return std::exchange(notes_, {});
}

void SdlPainter::Flush(SDL_Texture* texture) {
  if (indices_.empty()) return;
  uploadedVertices_ += indices_.size() * (texture ? sizeof(SDL_Vertex) : kSolidVertexBytes);
  SDL_RenderGeometry(Draws(), texture, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                     static_cast<int>(indices_.size()));
  vertices_.clear();
  indices_.clear();
}

void SdlPainter::FillCircle(Vector2 center, float radius, Color color) {
  if (radius <= 0) return;
  const int steps = std::clamp(static_cast<int>(radius * 0.8f), 12, 96);
  outline_.clear();
  for (int s = 0; s < steps; ++s) {
    const float a = static_cast<float>(s) / static_cast<float>(steps) * 2 * kPi;
    outline_.push_back(center + Vector2{std::cos(a), std::sin(a)} * radius);
  }
  FillPolygon(outline_, color);
}

// Onto the software screen into the batch; else into the layer when shapes are rasterised and it can
// be had; else as triangles (the GPU's way, and the fallback into a picture or without a layer).
void SdlPainter::FillPolygon(std::span<const Vector2> points, Color color) {
  if (Direct())
    batch_.Convex(points, color, DirectClip());
  else if (!Meshed() && LayerReady())
    layer_.FillConvex(points, color);
  else
    mesh_.Convex(points, color);
}

void SdlPainter::StrokePolyline(std::span<const Vector2> points, float startWidth, float endWidth,
                                Color color) {
  if (points.size() < 2) return;
  if (Direct())
    batch_.Stroke(points, startWidth, endWidth, color, DirectClip());
  else if (!Meshed() && LayerReady())
    layer_.StrokePolyline(points, startWidth, endWidth, color);
  else
    mesh_.Stroke(points, startWidth, endWidth, color);
}

void SdlPainter::DrawText(const TextDraw& text) {
  Draws();  // the text renderer copies the label through its own handle of the renderer
  TextDraw placed = text;
  placed.rect = WholePixels(text.rect);
  const DrawNotes notes = text_.Draw(placed);
  notes_.standIn |= notes.standIn;
  notes_.scaled |= notes.scaled;
}

bool SdlPainter::BlendDirect(const CachedTexture& cached, SDL_Color tint, const SDL_Rect& at) {
  // Only where SDL's own copy is its tinted blend, whose arithmetic BlendPicture repeats: a tint
  // that changes something, onto an RGB888 screen.
  if (!Direct() || !directRgb_ || (tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255))
    return false;
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  Uint32 format = 0;
  if (SDL_GetTextureBlendMode(cached.texture, &blend) != 0 || blend != SDL_BLENDMODE_BLEND ||
      SDL_QueryTexture(cached.texture, &format, nullptr, nullptr, nullptr) != 0 ||
      (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_ABGR8888))
    return false;
  void* pixels = nullptr;
  int pitch = 0;
  // Only readable (streaming) textures lock; a software renderer's lock is its own pixels, kept.
  if (SDL_LockTexture(cached.texture, nullptr, &pixels, &pitch) != 0) return false;
  SDL_UnlockTexture(cached.texture);
  batch_.Picture({at.x, at.y, cached.width, cached.height}, DirectClip(),
                 {static_cast<const uint32_t*>(pixels), pitch / 4, format == SDL_PIXELFORMAT_ABGR8888},
                 tint.r, tint.g, tint.b, tint.a);
  return true;
}

void SdlPainter::DrawSprite(const SpriteDraw& sprite) {
  // Whole pixels, so that a place drifting by a fraction draws the same pixels.
  const PixelRect r = WholePixels(sprite.rect);
  if (!sprite.path || r.width < 1 || r.height < 1) return;
  const int w = static_cast<int>(r.width), h = static_cast<int>(r.height);
  const CachedTexture* cached = SpriteTexture(*sprite.path, w, h);
  if (!cached) {
    if (!missing_.count(*sprite.path)) notes_.standIn = true;  // still on its way
    return;
  }
  // Another size of it, borrowed until its own is made (a large one's own may be smaller).
  if (IsSvg(*sprite.path)) {
    int ownWidth = w, ownHeight = h;
    FitScreens(ownWidth, ownHeight);
    if (cached->askedWidth != ownWidth || cached->askedHeight != ownHeight) notes_.standIn = true;
  }
  if (cached->bandRows > 0) {
    DrawBands(*cached, sprite, r);
    return;
  }
  SDL_Texture* texture = cached->texture;
  const SDL_Color tint = ToSdl(sprite.tint);
  SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(texture, tint.a);
  const int tw = cached->width, th = cached->height;
  const float fill = std::clamp(sprite.fillAmount, 0.0f, 1.0f);
  const SDL_RendererFlip flip = sprite.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
  switch (sprite.fillMethod) {
    case FillMethod::None: {
      if (sprite.angleDegrees == 0 && flip == SDL_FLIP_NONE && std::abs(tw - w) <= 1 &&
          std::abs(th - h) <= 1) {
        // Whole pixels at the texture's own size (within the pixel that fitting the picture's
        // shape may lose) take the unscaled copy. (A picture drawn at another shape than its own
        // rasterises to fit inside the rectangle, and is stretched.)
        const SDL_Rect dst{static_cast<int>(r.x), static_cast<int>(r.y), tw, th};
        if (BlendDirect(*cached, tint, dst)) return;
        SDL_RenderCopy(Draws(), texture, nullptr, &dst);
        return;
      }
      notes_.scaled = true;
      const SDL_FRect dst{r.x, r.y, r.width, r.height};
      SDL_RenderCopyExF(Draws(), texture, nullptr, &dst, static_cast<double>(sprite.angleDegrees), nullptr,
                        flip);
      return;
    }
    case FillMethod::Horizontal: {
      if (fill <= 0) return;
      notes_.scaled = true;
      const SDL_Rect src{0, 0, std::max(1, static_cast<int>(static_cast<float>(tw) * fill)), th};
      if (flip == SDL_FLIP_NONE) {
        const SDL_FRect dst{r.x, r.y, r.width * fill, r.height};
        SDL_RenderCopyF(Draws(), texture, &src, &dst);
        return;
      }
      // Mirrored, the filled part hangs from the right end.
      const SDL_FRect dst{r.x + r.width * (1 - fill), r.y, r.width * fill, r.height};
      SDL_RenderCopyExF(Draws(), texture, &src, &dst, 0, nullptr, flip);
      return;
    }
    case FillMethod::Vertical: {
      if (fill <= 0) return;
      notes_.scaled = true;
      const int shown = std::max(1, static_cast<int>(static_cast<float>(th) * fill));
      const SDL_Rect src{0, th - shown, tw, shown};
      const SDL_FRect dst{r.x, r.y + r.height * (1 - fill), r.width, r.height * fill};
      SDL_RenderCopyF(Draws(), texture, &src, &dst);
      return;
    }
    case FillMethod::Radial360: {
      if (fill <= 0) return;
      notes_.scaled = true;
      // Clockwise from twelve o'clock about the centre, a quarter of the rectangle for each quarter
      // turn. Whole quarters are plain copies; only the quarter the fill ends in goes as a fan,
      // which the software renderer draws slowly (per pixel, and per triangle's bounding box).
      const float cx = r.x + std::floor(r.width / 2), cy = r.y + std::floor(r.height / 2);
      const float right = r.x + r.width, bottom = r.y + r.height;
      const SDL_FRect quarters[4] = {{cx, r.y, right - cx, cy - r.y},
                                     {cx, cy, right - cx, bottom - cy},
                                     {r.x, cy, cx - r.x, bottom - cy},
                                     {r.x, r.y, cx - r.x, cy - r.y}};
      const int whole = std::min(4, static_cast<int>(fill * 4 + 1e-5f));
      for (int q = 0; q < whole; ++q) {
        const SDL_FRect& dst = quarters[q];
        if (dst.w <= 0 || dst.h <= 0) continue;
        const auto at = [](float v, float from, float length, int size) {
          return static_cast<int>(std::lround((v - from) / length * static_cast<float>(size)));
        };
        const int sx = at(dst.x, r.x, r.width, tw), sy = at(dst.y, r.y, r.height, th);
        const SDL_Rect src{sx, sy, at(dst.x + dst.w, r.x, r.width, tw) - sx,
                           at(dst.y + dst.h, r.y, r.height, th) - sy};
        SDL_RenderCopyF(Draws(), texture, &src, &dst);
      }
      const float from = static_cast<float>(whole) * kPi / 2, to = fill * 2 * kPi;
      if (whole == 4 || to - from < 1e-5f) return;
      const Vector2 c{cx, cy};
      const float up = cy - r.y, down = bottom - cy, leftward = cx - r.x, rightward = right - cx;
      std::vector<float>& angles = fanAngles_;  // room kept from frame to frame
      angles.clear();
      angles.push_back(from);
      angles.push_back(to);
      for (float corner : {std::atan2(rightward, up), kPi - std::atan2(rightward, down),
                           kPi + std::atan2(leftward, down), 2 * kPi - std::atan2(leftward, up)})
        if (corner > from && corner < to) angles.push_back(corner);
      std::sort(angles.begin(), angles.end());
      const SDL_Color white{tint.r, tint.g, tint.b, tint.a};
      vertices_.push_back(Vertex(c, white, {(c.x - r.x) / r.width, (c.y - r.y) / r.height}));
      for (float a : angles) {
        const Vector2 dir{std::sin(a), -std::cos(a)};
        const float reachX = dir.x > 0 ? rightward : leftward, reachY = dir.y > 0 ? down : up;
        const float t = std::min(std::abs(dir.x) > 1e-6f ? reachX / std::abs(dir.x) : 1e9f,
                                 std::abs(dir.y) > 1e-6f ? reachY / std::abs(dir.y) : 1e9f);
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
