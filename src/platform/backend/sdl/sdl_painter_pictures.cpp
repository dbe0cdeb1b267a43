// The painter's pictures: rasterising (on the workers or at once), the build's prerendered rasters,
// borrowing a cached size, and handing finished surfaces to the texture cache.
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/backend/sdl/prerendered_raster.h"
#include "platform/backend/sdl/sdl_painter.h"
#include "platform/backend/sdl/sprite_keys.h"

namespace engine {
namespace {

using sprite_keys::IsSvg;
using sprite_keys::SpriteKey;

// A picture whose size changes from frame to frame (a tween, a zoom) borrows one cached at a size
// this close; one held at a size for two frames gets its own.
constexpr float kNearSize = 1.25f;

// A picture held at a size but not yet settled is still drifting (a camera's slow zoom changes a
// sprite by a pixel every few frames): it is made at a step of sizes about 6 % apart and drawn
// scaled down, so one load serves the whole drift. Settled, it gets its own size.
constexpr int kFirstStep = 32;  // smaller sizes are their own steps
constexpr auto kSizeSteps = [] {
  std::array<int, 128> steps{};
  int size = kFirstStep;
  for (int& step : steps) {
    step = size;
    size += std::max(1, (size * 6 + 99) / 100);
  }
  return steps;
}();
int SizeStep(int size) {
  if (size <= kFirstStep) return size;
  const auto step = std::lower_bound(kSizeSteps.begin(), kSizeSteps.end(), size);
  return step == kSizeSteps.end() ? size : *step;
}

// Opaque: no pixel shows less than half, and only a few (a picture rasterised to fit its size
// covers its last row and column in part; seams where the art's shapes meet) show less than all.
// Drawn without blending, those show their own colour in full.
constexpr double kMostPartlyCovered = 0.01;
bool IsOpaque(SDL_Surface* surface) {
  if (!surface->format->Amask) return true;
  if (SDL_LockSurface(surface) != 0) return false;
  const Uint32 mask = surface->format->Amask, half = (mask >> 1) & mask;
  const auto most = static_cast<long>(kMostPartlyCovered * surface->w * surface->h);
  long partly = 0;
  bool opaque = true;
  for (int y = 0; y < surface->h && opaque; ++y) {
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < surface->w; ++x) {
      Uint32 pixel = 0;
      std::memcpy(&pixel, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
      const Uint32 alpha = pixel & mask;
      if (alpha == mask) continue;
      if (alpha <= half || ++partly > most) {
        opaque = false;
        break;
      }
    }
  }
  SDL_UnlockSurface(surface);
  return opaque;
}

// Names a surface whose bytes MarkOpaque put in the screen's order (its format still says not).
void* ScreenOrder() {
  static const char tag = 0;
  return const_cast<char*>(&tag);
}

// Marks an opaque picture by turning its blending off (worked out here, on the worker, rather than
// when the picture reaches the screen; a picture without alpha is marked so already).
SDL_Surface* MarkOpaque(SDL_Surface* surface) {
  if (!surface || !surface->format->Amask || !IsOpaque(surface)) return surface;
  SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
  // The rasteriser writes red first; the screen wants blue first. Swapped in place here, the
  // bytes go to the screen's format as they are.
  const SDL_PixelFormat& f = *surface->format;
  if (f.BytesPerPixel == 4 && f.Rmask == 0xffu && f.Gmask == 0xff00u && f.Bmask == 0xff0000u &&
      SDL_LockSurface(surface) == 0) {
    for (int y = 0; y < surface->h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
      for (int x = 0; x < surface->w; ++x)
        row[x] = (row[x] & 0xff00ff00u) | (row[x] & 0xffu) << 16 | (row[x] >> 16 & 0xffu);
    }
    SDL_UnlockSurface(surface);
    surface->userdata = ScreenOrder();
  }
  return surface;
}

bool InScreenOrder(const SDL_Surface* surface) {
  const SDL_PixelFormat& f = *surface->format;
  return surface->userdata == ScreenOrder() ||
         (f.BytesPerPixel == 4 && f.Rmask == 0xff0000u && f.Gmask == 0xff00u && f.Bmask == 0xffu);
}

// A large translucent picture on a software renderer stays readable (a streaming texture), so that
// its tinted copies can be blended straight into the screen on the band drawers (see
// SdlPainter::BlendDirect).
bool KeptReadable(SDL_Renderer* renderer, SDL_Surface* surface, bool opaque) {
  const Uint32 format = surface->format->format;
  SDL_RendererInfo info;
  const bool large =
      static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h) * 4 >= SdlPainter::kLargePicture;
  return !opaque && large && !SDL_MUSTLOCK(surface) &&
         (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_ABGR8888) &&
         SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// The texture of a picture; an opaque one in the screen's own format, which a software copy moves
// row by row without converting pixels (opaque ARGB pixels are those bytes already).
SDL_Texture* TextureOf(SDL_Renderer* renderer, SDL_Surface* surface, bool opaque) {
  const Uint32 format = surface->format->format;
  if (KeptReadable(renderer, surface, opaque)) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
    if (texture && SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch) == 0) return texture;
    if (texture) SDL_DestroyTexture(texture);
  }
  if (opaque && InScreenOrder(surface) && !SDL_MUSTLOCK(surface)) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, surface->w, surface->h);
    if (texture && SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch) == 0) return texture;
    if (texture) SDL_DestroyTexture(texture);
  }
  if (surface->userdata == ScreenOrder()) return nullptr;  // its bytes no longer match its format
  return SDL_CreateTextureFromSurface(renderer, surface);
}

bool IsOpaqueMarked(SDL_Surface* surface) {
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  return SDL_GetSurfaceBlendMode(surface, &blend) == 0 && blend == SDL_BLENDMODE_NONE;
}

bool IsLarge(const SDL_Surface* surface) {
  return static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h) * 4 >= SdlPainter::kLargePicture;
}

// Rows per band of a large opaque picture in the screen's order (a band's texture some 4 MB), or 0
// for one texture.
constexpr long kBandPixels = 1L << 20;
int BandRows(SDL_Surface* surface) {
  if (!IsLarge(surface) || !IsOpaqueMarked(surface) || !InScreenOrder(surface) || SDL_MUSTLOCK(surface))
    return 0;
  const long pixels = static_cast<long>(surface->w) * surface->h;
  const long bands = std::min<long>(CachedTexture::kMostBands, (pixels + kBandPixels - 1) / kBandPixels);
  if (bands < 2) return 0;
  return static_cast<int>((surface->h + bands - 1) / bands);
}

// A large picture drawn over more than this many screens (a background under a close-up) is
// rasterised at this area and drawn scaled up: no more of it than a screen ever shows, and its
// pixels would otherwise grow with the square of the zoom.
constexpr double kMostScreens = 2;

}  // namespace

// The build's raster of an SVG (see cmake/prerender.cmake), when it is newer than the SVG and
// at least the size asked for: scaled down to that size if larger. Null otherwise.
SDL_Surface* Prerendered(const std::string& png, const std::string& svg, int width, int height) {
  const auto fresh = [&svg](const std::string& file) {
    std::error_code error;
    const auto made = std::filesystem::last_write_time(file, error);
    return !error && !(made < std::filesystem::last_write_time(svg, error)) && !error;
  };
  // At a size the build made it at too (the default window's), a quarter of the pixels to decode.
  if (const std::string sized = SizedRaster(png, width, height); fresh(sized))
    if (SDL_Surface* surface = IMG_Load(sized.c_str())) {
      if (surface->w == width && surface->h == height) return MarkOpaque(surface);
      SDL_FreeSurface(surface);
    }
  if (!fresh(png)) return nullptr;
  SDL_Surface* surface = IMG_Load(png.c_str());
  if (!surface) return nullptr;
  if (std::abs(surface->w - width) <= 1 && std::abs(surface->h - height) <= 1) return MarkOpaque(surface);
  // Fitted like the SVG would be: the largest size of its shape inside the rectangle.
  SDL_Surface* scaled = FitDown(surface, width, height);
  SDL_FreeSurface(surface);
  return MarkOpaque(scaled);
}

namespace {

// The SVG's text with its root element showing only `box` of its user space, at that size: the
// rasteriser then makes pixels for that part alone.
std::string ShowingOnly(std::string svg, const sprite_keys::ViewBox& box) {
  size_t root = svg.find("<svg");
  while (root != std::string::npos && root + 4 < svg.size() &&
         !std::isspace(static_cast<unsigned char>(svg[root + 4])))
    root = svg.find("<svg", root + 4);
  if (root == std::string::npos) return svg;
  size_t end = svg.find('>', root);
  if (end == std::string::npos) return svg;
  if (svg[end - 1] == '/') --end;
  // The root's own size and view give way to the part's.
  for (const std::string_view name : {"width", "height", "viewBox"}) {
    for (size_t at = root; (at = svg.find(name, at + 1)) != std::string::npos && at < end;) {
      size_t value = at + name.size();
      while (value < end && std::isspace(static_cast<unsigned char>(svg[value]))) ++value;
      if (!std::isspace(static_cast<unsigned char>(svg[at - 1])) || value >= end || svg[value] != '=')
        continue;
      ++value;
      while (value < end && std::isspace(static_cast<unsigned char>(svg[value]))) ++value;
      if (value >= end || (svg[value] != '"' && svg[value] != '\'')) continue;
      const size_t close = svg.find(svg[value], value + 1);
      if (close == std::string::npos || close >= end) continue;
      svg.erase(at, close + 1 - at);
      end -= close + 1 - at;
      at -= 1;
    }
  }
  char part[160];
  std::snprintf(part, sizeof part, " width=\"%g\" height=\"%g\" viewBox=\"%g %g %g %g\"", box.width,
                box.height, box.x, box.y, box.width, box.height);
  svg.insert(end, part);
  return svg;
}

SDL_Surface* RasteriseSvgPart(const std::string& file, const sprite_keys::ViewBox& box, int width,
                              int height) {
  size_t size = 0;
  void* data = SDL_LoadFile(file.c_str(), &size);
  if (!data) return nullptr;
  const std::string text = ShowingOnly(std::string(static_cast<const char*>(data), size), box);
  SDL_free(data);
  SDL_RWops* memory = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
  if (!memory) return nullptr;
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(memory, width, height);
  SDL_RWclose(memory);
  return MarkOpaque(surface);
}

}  // namespace

// Runs on worker threads too: touches nothing shared.
SDL_Surface* Rasterise(const std::string& full, bool svg, int width, int height,
                       const std::string& prerendered) {
  if (svg && !prerendered.empty())
    if (SDL_Surface* ready = Prerendered(prerendered, full, width, height)) return ready;
  if (sprite_keys::ViewBox box; svg && sprite_keys::FragmentViewBox(full, box))
    return RasteriseSvgPart(std::string(sprite_keys::FilePart(full)), box, width, height);
  SDL_RWops* file = SDL_RWFromFile(full.c_str(), "rb");
  if (!file) return nullptr;
  SDL_Surface* surface = svg ? IMG_LoadSizedSVG_RW(file, width, height) : IMG_Load_RW(file, 0);
  SDL_RWclose(file);
  return MarkOpaque(surface);
}

SDL_Surface* SdlPainter::MakePicture(const PictureRequest& request) {
  if (request.toFree) {
    SDL_FreeSurface(request.toFree);
    return nullptr;
  }
  if (request.trimOnly) {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    return nullptr;
  }
  return Rasterise(request.file, request.svg, request.width, request.height, request.prerendered);
}

void SdlPainter::PrerenderedPath(const std::string& path, std::string& out) {
  out.clear();
  // The build rasterises whole pictures only, and only a few: listed once, so that a picture first
  // drawn in a fight asks nothing of the file system.
  if (prerenderedFolder_.empty() || path.find('#') != std::string::npos) return;
  if (!prerenderedListed_) {
    prerenderedListed_ = true;
    std::error_code error;
    const std::filesystem::path folder(prerenderedFolder_);
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (!it->is_regular_file(error) || it->path().extension() != ".png") continue;
      std::string picture = it->path().lexically_relative(folder).generic_string();
      picture.resize(picture.size() - 4);
      hasPrerendered_[picture] = true;
    }
  }
  if (!hasPrerendered_.Find(path)) return;
  out.assign(prerenderedFolder_).append("/").append(path).append(".png");
}

void SdlPainter::MakeRoomForLoads() {
  constexpr size_t kAskedAtOnce = 256, kKeyRoom = 128;
  request_.file.reserve(PictureWorkers::kPathRoom);
  request_.prerendered.reserve(PictureWorkers::kPathRoom);
  spriteKey_.reserve(kKeyRoom);
  nearKey_.reserve(kKeyRoom);
  stepKey_.reserve(kKeyRoom);
  upload_.key.reserve(kKeyRoom);
  upload_.path.reserve(PictureWorkers::kPathRoom);
  std::string name(kKeyRoom, '~');
  for (size_t i = 0; i < kAskedAtOnce; ++i) {
    std::snprintf(name.data(), name.size(), "%zu", i);
    asked_[name] = {};
    if (i < PictureWorkers::kSlots) pending_[name] = -1;
  }
  asked_.EraseIf([](const std::string&, const Asked&) { return true; });
  pending_.EraseIf([](const std::string&, int) { return true; });
  if (upload_.surface) FinishUpload();
}

const PictureRequest& SdlPainter::Request(const std::string& path, bool svg, int width, int height) {
  request_.file.clear();
  if (!contentFolder_.empty()) request_.file.assign(contentFolder_).append("/");
  request_.file.append(path);
  PrerenderedPath(path, request_.prerendered);
  request_.svg = svg;
  request_.width = width;
  request_.height = height;
  request_.trimOnly = false;
  return request_;
}

// Big pixel buffers go back to the system as they are freed (see texture_cache.cpp), but making a
// large picture leaves the rasteriser's working memory in the workers' own pools, some megabytes
// that would stay with the process. Handing them back takes milliseconds, so a worker does it.
void SdlPainter::ReturnFreedMemory() {
#if defined(__GLIBC__)
  PictureRequest trim;
  trim.trimOnly = true;
  // With every slot busy, the next large picture freed asks again.
  workers_.RunDetached(trim);
#endif
}

// A size of `path` is being rasterised or put on the screen.
bool SdlPainter::Loading(const std::string& path) const {
  for (const auto& [key, slot] : pending_)
    if (key.size() > path.size() && key[path.size()] == '@' && key.compare(0, path.size(), path) == 0)
      return true;
  return upload_.surface && upload_.path == path;
}

void SdlPainter::FreeSurface(SDL_Surface* surface) {
  if (!surface) return;
  if (IsLarge(surface)) {
    PictureRequest free;
    free.toFree = surface;
    if (workers_.RunDetached(free)) return;
  }
  SDL_FreeSurface(surface);
}

const CachedTexture* SdlPainter::MakeTexture(const std::string& key, const std::string& path,
                                             SDL_Surface* surface) {
  if (!surface) {
    log_->Error("cannot load picture " + contentFolder_ + "/" + path);
    missing_[path] = true;
    return nullptr;
  }
  const bool opaque = IsOpaqueMarked(surface);
  CachedTexture made;
  made.width = surface->w;
  made.height = surface->h;
  const int rows = BandRows(surface);
  if (rows == 0 || !MakeBands(surface, rows, 0, (surface->h + rows - 1) / rows, made)) {
    made = {};
    made.width = surface->w;
    made.height = surface->h;
    made.texture = TextureOf(Makes(), surface, opaque);
  }
  const bool large = IsLarge(surface);
  FreeSurface(surface);
  if (large) ReturnFreedMemory();
  if (!made.texture) {
    log_->Error("cannot make a texture of " + path + ": " + SDL_GetError());
    missing_[path] = true;  // not retried every frame, like a picture that cannot load
    return nullptr;
  }
  if (made.bandRows == 0) {
    // Opaque pictures (full-screen backgrounds) skip blending, which software drawing pays for per pixel.
    SDL_SetTextureBlendMode(made.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(made.texture, SDL_ScaleModeLinear);
  }
  return KeepTexture(key, path, made);
}

const CachedTexture* SdlPainter::KeepTexture(const std::string& key, const std::string& path,
                                             CachedTexture made) {
  if (!IsSvg(path)) return &textures_.Insert(key, made);
  // The size asked for names it; the picture itself may be smaller to keep its shape.
  made.askedWidth = made.width;
  made.askedHeight = made.height;
  if (const size_t at = key.rfind('@'); at != std::string::npos)
    std::sscanf(key.c_str() + at + 1, "%dx%d", &made.askedWidth, &made.askedHeight);
  sizes_[path].emplace_back(made.askedWidth, made.askedHeight);
  made.path = sizes_.Kept(path);
  return &textures_.Insert(key, made);
}

void SdlPainter::FitScreens(int& width, int& height) const {
  const double most =
      std::max(kMostScreens * static_cast<double>(viewport_.x) * static_cast<double>(viewport_.y),
               static_cast<double>(kLargePicture / 4));
  const double area = static_cast<double>(width) * static_cast<double>(height);
  if (!(most > 0) || area <= most) return;
  const double scale = std::sqrt(most / area);
  width = std::max(1, static_cast<int>(static_cast<double>(width) * scale));
  height = std::max(1, static_cast<int>(static_cast<double>(height) * scale));
}

const CachedTexture* SdlPainter::NearSprite(const std::string& path, int width, int height) {
  const PictureSizes::Sizes* sizes = sizes_.Find(path);
  if (!sizes) return nullptr;
  const auto ratio = [](int a, int b) {
    return static_cast<float>(std::max(a, b)) / static_cast<float>(std::max(1, std::min(a, b)));
  };
  const std::pair<int, int>* best = nullptr;
  float bestRatio = kNearSize;
  for (const auto& size : *sizes) {
    const float r = std::max(ratio(size.first, width), ratio(size.second, height));
    if (r <= bestRatio) {
      bestRatio = r;
      best = &size;
    }
  }
  return best ? textures_.Find(SpriteKey(nearKey_, path, best->first, best->second)) : nullptr;
}

uint64_t SdlPainter::MarkAsked(const std::string& key) {
  Asked& asked = asked_[key];
  if (asked.last + 1 != frame_ && asked.last != frame_) asked.since = frame_;
  asked.last = frame_;
  return frame_ - asked.since + 1;
}

const CachedTexture* SdlPainter::StepSprite(const std::string& path, int width, int height) {
  const std::string& key = SpriteKey(stepKey_, path, width, height);
  if (const CachedTexture* found = textures_.Find(key)) return found;
  MarkAsked(key);
  if (const int* load = pending_.Find(key)) {
    if (!workers_.Ready(*load)) return nullptr;
    SDL_Surface* surface = workers_.Take(*load);
    pending_.Erase(key);
    return MakeTexture(key, path, surface);
  }
  if (async_) {
    if (!Loading(path)) StartLoad(key, path, true, width, height);
    return nullptr;
  }
  return MakeTexture(key, path, MakePicture(Request(path, true, width, height)));
}

const CachedTexture* SdlPainter::SpriteTexture(const std::string& path, int width, int height) {
  const bool svg = IsSvg(path);
  if (svg) FitScreens(width, height);
  // A PNG has one size of its own, whatever size it is drawn at.
  const std::string& key = svg ? SpriteKey(spriteKey_, path, width, height) : path;
  if (const CachedTexture* found = textures_.Find(key)) return found;
  if (missing_.count(path)) return nullptr;
  if (upload_.surface && upload_.key == key) return ContinueUpload(path, width, height);
  if (const int* load = pending_.Find(key)) {
    MarkAsked(key);  // still wanted: not dropped on arrival
    if (!workers_.Ready(*load)) return NearSprite(path, width, height);
    SDL_Surface* surface = workers_.Take(*load);
    pending_.Erase(key);
    if (const int rows = surface && async_ ? BandRows(surface) : 0; rows > 0) {
      if (upload_.surface) FinishUpload();  // two at once: the first goes whole
      StartUpload(key, path, surface, rows);
      return ContinueUpload(path, width, height);
    }
    // Kept readable, in two frames as well (see sdl_painter_bands.cpp).
    if (surface && async_ && KeptReadable(Makes(), surface, IsOpaqueMarked(surface))) {
      if (upload_.surface) FinishUpload();
      StartUpload(key, path, surface, 0);
      return ContinueUpload(path, width, height);
    }
    DropLargeSizes(path);
    const bool large = surface && IsLarge(surface);
    const CachedTexture* made = MakeTexture(key, path, surface);
    // A large picture's texture is new memory, which costs its frame milliseconds to make: it shows
    // from the next frame, so that frame's drawing of it does not add to them. Screenshots take it at once.
    if (large && !exactSizes_) return nullptr;
    return made;
  }
  const uint64_t run = MarkAsked(key);
  const bool held = run >= 2;
  if (!held && !exactSizes_)
    if (const CachedTexture* near = NearSprite(path, width, height)) return near;
  // Held a few frames but still drifting (a slow zoom): a step of sizes, until it settles.
  if (held && run < kSettleFrames && !exactSizes_ && svg &&
      static_cast<size_t>(width) * static_cast<size_t>(height) * 4 < kLargePicture &&
      (SizeStep(width) != width || SizeStep(height) != height)) {
    if (const CachedTexture* step = StepSprite(path, SizeStep(width), SizeStep(height))) return step;
    return NearSprite(path, width, height);
  }
  if (async_) {
    // A size that changes every frame (a tween) waits for the load of this picture on its way:
    // the steps it would start are gone before they arrive.
    if (held || !Loading(path)) StartLoad(key, path, svg, width, height);
    return NearSprite(path, width, height);
  }
  DropLargeSizes(path);
  return MakeTexture(key, path, MakePicture(Request(path, svg, width, height)));
}

bool SdlPainter::StartLoad(const std::string& key, const std::string& path, bool svg, int width, int height) {
  // One size of a large picture at a time: each is megabytes while it is made.
  if (static_cast<size_t>(width) * static_cast<size_t>(height) * 4 >= kLargePicture && Loading(path))
    return false;
  const int slot = workers_.Run(Request(path, svg, width, height));
  if (slot < 0) return false;  // every worker slot busy: asked again next frame
  pending_[key] = slot;
  return true;
}

// A large picture (a background) keeps one size: the others were only borrowed while its size
// changed, and holding them while the new one is made would double its memory.
void SdlPainter::DropLargeSizes(const std::string& path) {
  const PictureSizes::Sizes* sizes = sizes_.Find(path);
  if (!sizes) return;
  largeSizes_.clear();
  for (const auto& [w, h] : *sizes)  // erasing edits that list
    if (static_cast<size_t>(w) * static_cast<size_t>(h) * 4 >= kLargePicture) largeSizes_.emplace_back(w, h);
  for (const auto& [w, h] : largeSizes_) textures_.Erase(SpriteKey(nearKey_, path, w, h));
}

void SdlPainter::DropUnwantedLoads() {
  pending_.EraseIf([this](const std::string& key, int slot) {
    const Asked* ask = asked_.Find(key);
    const bool wanted = ask && ask->last + 2 >= frame_;
    if (wanted || !workers_.Ready(slot)) return false;
    SDL_Surface* surface = workers_.Take(slot);
    if (surface && IsLarge(surface)) trimDue_ = true;
    FreeSurface(surface);
    return true;
  });
  if (upload_.surface) {
    const Asked* ask = asked_.Find(upload_.key);
    if (!ask || ask->last + 2 < frame_) DropUpload();
  }
}

bool SdlPainter::PictureShows(const std::string& path, int width, int height) {
  if (missing_.count(path)) return true;  // nothing to wait for
  if (!IsSvg(path)) return textures_.Find(path) != nullptr;
  FitScreens(width, height);
  return textures_.Find(SpriteKey(spriteKey_, path, width, height)) || NearSprite(path, width, height);
}

void SdlPainter::FinishLoads() {
  for (auto& [key, slot] : pending_) {
    const std::string path = key.substr(0, key.rfind('@'));
    MakeTexture(key, path, workers_.Take(slot));
  }
  pending_.EraseIf([](const std::string&, int) { return true; });
  if (upload_.surface) FinishUpload();
}
}  // namespace engine
