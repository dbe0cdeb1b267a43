// Large opaque pictures (backgrounds) in bands of rows, a texture each. Making a texture of a
// picture the size of two screens costs a frame some ten milliseconds (most of it the fresh memory's
// first touch); a band a frame costs a few, while the size being replaced keeps showing.
// A large translucent picture kept readable comes the same way, in two steps.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/backend/sdl/sdl_draw.h"
#include "platform/backend/sdl/sdl_painter.h"

namespace engine {

using sdl_draw::ToSdl;

bool SdlPainter::MakeBands(SDL_Surface* surface, int rows, int from, int to, CachedTexture& made) {
  for (int band = from; band < to; ++band) {
    const int y = band * rows, height = std::min(rows, surface->h - y);
    SDL_Texture* texture =
        SDL_CreateTexture(Makes(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, surface->w, height);
    if (texture &&
        SDL_UpdateTexture(texture, nullptr, static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch,
                          surface->pitch) != 0) {
      SDL_DestroyTexture(texture);
      texture = nullptr;
    }
    if (!texture) {
      for (SDL_Texture*& other : made.bands) {
        if (other) SDL_DestroyTexture(other);
        other = nullptr;
      }
      made.texture = nullptr;
      return false;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    made.bands[static_cast<size_t>(band)] = texture;
  }
  made.texture = made.bands[0];
  made.bandRows = rows;
  return true;
}

namespace {

// A large translucent picture kept readable (rows 0: see TextureOf) goes in two frames: its
// texture's fresh memory (most of the cost), then its pixels; it shows from the frame after.
constexpr int kReadableSteps = 2;

// Steps `from` to `to` (not included) of such a picture: false, and nothing made, if one fails.
bool ReadableSteps(SDL_Renderer* renderer, SDL_Surface* surface, int from, int to, CachedTexture& made) {
  for (int step = from; step < to; ++step) {
    if (step == 0) {
      made.texture = SDL_CreateTexture(renderer, surface->format->format, SDL_TEXTUREACCESS_STREAMING,
                                       surface->w, surface->h);
      if (!made.texture) return false;
      continue;
    }
    if (SDL_UpdateTexture(made.texture, nullptr, surface->pixels, surface->pitch) != 0) {
      SDL_DestroyTexture(made.texture);
      made.texture = nullptr;
      return false;
    }
    SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(made.texture, SDL_ScaleModeLinear);
  }
  return true;
}

}  // namespace

void SdlPainter::StartUpload(const std::string& key, const std::string& path, SDL_Surface* surface,
                             int rows) {
  upload_.key.assign(key);
  upload_.path.assign(path);
  upload_.surface = surface;
  upload_.made = {};
  upload_.rows = rows;
  upload_.count = rows > 0 ? (surface->h + rows - 1) / rows : kReadableSteps;
  upload_.done = 0;
}

const CachedTexture* SdlPainter::ContinueUpload(const std::string& path, int width, int height) {
  MarkAsked(upload_.key);  // still wanted
  if (upload_.done == 0 || upload_.frame != frame_) {
    const bool made =
        upload_.rows > 0
            ? MakeBands(upload_.surface, upload_.rows, upload_.done, upload_.done + 1, upload_.made)
            : ReadableSteps(Makes(), upload_.surface, upload_.done, upload_.done + 1, upload_.made);
    if (!made) {
      // Not in steps, then: the whole picture at once, or its error.
      SDL_Surface* surface = std::exchange(upload_.surface, nullptr);
      DropLargeSizes(upload_.path);
      return MakeTexture(upload_.key, upload_.path, surface);
    }
    ++upload_.done;
    upload_.frame = frame_;
  }
  if (upload_.done < upload_.count) return NearSprite(path, width, height);
  const bool readable = upload_.rows == 0;
  const CachedTexture* finished = FinishUpload();
  return readable ? nullptr : finished;  // drawn from the next frame: this one filled it
}

const CachedTexture* SdlPainter::FinishUpload() {
  const bool made =
      upload_.done >= upload_.count ||
      (upload_.rows > 0 ? MakeBands(upload_.surface, upload_.rows, upload_.done, upload_.count, upload_.made)
                        : ReadableSteps(Makes(), upload_.surface, upload_.done, upload_.count, upload_.made));
  if (!made) {
    SDL_Surface* surface = std::exchange(upload_.surface, nullptr);
    DropLargeSizes(upload_.path);
    return MakeTexture(upload_.key, upload_.path, surface);
  }
  CachedTexture texture = upload_.made;
  texture.width = upload_.surface->w;
  texture.height = upload_.surface->h;
  FreeSurface(std::exchange(upload_.surface, nullptr));
  upload_.made = {};
  DropLargeSizes(upload_.path);
  ReturnFreedMemory();
  return KeepTexture(upload_.key, upload_.path, texture);
}

void SdlPainter::DropUpload() {
  if (!upload_.surface) return;
  for (SDL_Texture* band : upload_.made.bands)
    if (band) SDL_DestroyTexture(band);
  if (upload_.rows == 0 && upload_.made.texture) SDL_DestroyTexture(upload_.made.texture);
  upload_.made = {};
  FreeSurface(std::exchange(upload_.surface, nullptr));
  trimDue_ = true;
}

// As DrawSprite draws one texture, band by band: each band's rows land where they would in the
// whole, their edges on whole pixels (unless turned) so that bands meet without a seam.
void SdlPainter::DrawBands(const CachedTexture& cached, const SpriteDraw& sprite, const PixelRect& r) {
  const int tw = cached.width, th = cached.height;
  const float fill = std::clamp(sprite.fillAmount, 0.0f, 1.0f);
  SDL_RendererFlip flip = sprite.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
  double angle = static_cast<double>(sprite.angleDegrees);
  // The picture's rows from `first` on are shown, `srcWidth` of its columns, over this rectangle.
  int first = 0, srcWidth = tw;
  float left = r.x, top = r.y, width = r.width, height = r.height;
  switch (sprite.fillMethod) {
    case FillMethod::Horizontal:
      if (fill <= 0) return;
      srcWidth = std::max(1, static_cast<int>(static_cast<float>(tw) * fill));
      width = r.width * fill;
      if (flip != SDL_FLIP_NONE) left = r.x + r.width * (1 - fill);  // hangs from the right end
      angle = 0;
      break;
    case FillMethod::Vertical: {
      if (fill <= 0) return;
      first = th - std::max(1, static_cast<int>(static_cast<float>(th) * fill));
      top = r.y + r.height * (1 - fill);
      height = r.height * fill;
      angle = 0;
      flip = SDL_FLIP_NONE;
      break;
    }
    default:  // a radial fill of a background is not drawn: such a picture shows whole
      break;
  }
  const bool unscaled = sprite.fillMethod == FillMethod::None && angle == 0 && flip == SDL_FLIP_NONE &&
                        std::abs(tw - static_cast<int>(r.width)) <= 1 &&
                        std::abs(th - static_cast<int>(r.height)) <= 1;
  if (!unscaled) notes_.scaled = true;
  const SDL_Color tint = ToSdl(sprite.tint);
  const float shown = static_cast<float>(th - first);
  for (size_t band = 0; band < cached.bands.size() && cached.bands[band]; ++band) {
    const int start = static_cast<int>(band) * cached.bandRows;
    const int from = std::max(first, start), to = std::min(th, start + cached.bandRows);
    if (to <= from) continue;
    SDL_Texture* texture = cached.bands[band];
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    if (unscaled) {
      const SDL_Rect src{0, from - start, tw, to - from};
      const SDL_Rect dst{static_cast<int>(r.x), static_cast<int>(r.y) + from, tw, to - from};
      SDL_RenderCopy(Draws(), texture, &src, &dst);
      continue;
    }
    float a = top + height * static_cast<float>(from - first) / shown;
    float z = top + height * static_cast<float>(to - first) / shown;
    if (angle == 0) {
      a = std::round(a);
      z = std::round(z);
    }
    const SDL_Rect src{0, from - start, srcWidth, to - from};
    const SDL_FRect dst{left, a, width, z - a};
    const SDL_FPoint centre{r.x + r.width / 2 - left, r.y + r.height / 2 - a};  // the whole's
    SDL_RenderCopyExF(Draws(), texture, &src, &dst, angle, &centre, flip);
  }
}

}  // namespace engine
