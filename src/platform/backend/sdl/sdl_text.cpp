#include "platform/backend/sdl/sdl_text.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace engine {
namespace {

constexpr int kEvictAfterFrames = 180;
constexpr int kMaxPixelSize = 400;

}  // namespace

std::string SdlText::FindFont(int* faceIndex) {
  *faceIndex = 0;
  if (const char* env = std::getenv("MD_FONT"); env && *env && std::filesystem::exists(env)) return env;
  std::string found;
  if (FcInit()) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("WenQuanYi Micro Hei"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
      FcChar8* file = nullptr;
      FcChar8* family = nullptr;
      int index = 0;
      // Only take the match if it really is the font we asked for.
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
          FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
          std::string(reinterpret_cast<char*>(family)).find("WenQuanYi") != std::string::npos) {
        found = reinterpret_cast<char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) *faceIndex = index;
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcFini();  // nothing else uses fontconfig; let it free its caches
  }
  if (found.empty()) {
    const char* debian = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    if (std::filesystem::exists(debian)) found = debian;
  }
  return found;
}

SdlText::SdlText(SDL_Renderer* renderer, Log& log) : renderer_(renderer), log_(log) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    log_.Error(std::string("text: ") + TTF_GetError());
    return;
  }
  fontPath_ = FindFont(&faceIndex_);
  if (fontPath_.empty())
    log_.Error("text: WenQuanYi Micro Hei not found (install fonts-wqy-microhei or set MD_FONT)");
}

SdlText::~SdlText() {
  for (auto& [key, entry] : cache_) SDL_DestroyTexture(entry.texture);
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  if (TTF_WasInit()) TTF_Quit();
}

TTF_Font* SdlText::Font(int size, int outline) {
  const auto key = std::make_pair(size, outline);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* font = TTF_OpenFontIndex(fontPath_.c_str(), size, faceIndex_);
  if (!font) {
    if (!warned_) log_.Error(std::string("text: ") + TTF_GetError());
    warned_ = true;
    return nullptr;
  }
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  if (outline > 0) TTF_SetFontOutline(font, outline);
  fonts_[key] = font;
  return font;
}

SdlText::Entry* SdlText::Rendered(const std::string& text, int size, int outline) {
  std::string key = std::to_string(size) + ":" + std::to_string(outline) + ":" + text;
  if (auto it = cache_.find(key); it != cache_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  TTF_Font* font = Font(size, outline);
  if (!font) return nullptr;
  TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
  SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
  if (!surface) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  Entry entry{texture, surface->w, surface->h, frame_};
  SDL_FreeSurface(surface);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return &cache_.emplace(std::move(key), entry).first->second;
}

void SdlText::Draw(const TextDraw& draw) {
  if (!ready() || !draw.text || draw.text->empty()) return;
  int size = std::clamp(static_cast<int>(std::lround(draw.pixelSize)), 4, kMaxPixelSize);
  Entry* body = Rendered(*draw.text, size, 0);
  if (!body) return;
  // Too wide for its box: render smaller rather than spill over.
  if (draw.rect.width > 0 && static_cast<float>(body->width) > draw.rect.width * 1.02f) {
    size = std::max(
        4, static_cast<int>(static_cast<float>(size) * draw.rect.width / static_cast<float>(body->width)));
    body = Rendered(*draw.text, size, 0);
    if (!body) return;
  }
  const int outline = draw.outline ? std::max(1, size / 14) : 0;
  auto place = [&](const Entry& e, float grow) {
    const float w = static_cast<float>(e.width), h = static_cast<float>(e.height);
    float x = draw.rect.x + (draw.rect.width - w) / 2;
    if (draw.alignment == TextAlignment::Left) x = draw.rect.x - grow;
    if (draw.alignment == TextAlignment::Right) x = draw.rect.x + draw.rect.width - w + grow;
    const float y = draw.rect.y + (draw.rect.height - h) / 2;
    return SDL_FRect{x, y, w, h};
  };
  auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  if (outline > 0) {
    if (Entry* ring = Rendered(*draw.text, size, outline)) {
      const SDL_FRect dst = place(*ring, static_cast<float>(outline));
      SDL_SetTextureColorMod(ring->texture, byte(draw.outlineColor.r), byte(draw.outlineColor.g),
                             byte(draw.outlineColor.b));
      SDL_SetTextureAlphaMod(ring->texture, byte(draw.outlineColor.a * draw.color.a));
      SDL_RenderCopyF(renderer_, ring->texture, nullptr, &dst);
    }
    body = Rendered(*draw.text, size, 0);  // the ring may have rehashed the cache
    if (!body) return;
  }
  const SDL_FRect dst = place(*body, 0);
  SDL_SetTextureColorMod(body->texture, byte(draw.color.r), byte(draw.color.g), byte(draw.color.b));
  SDL_SetTextureAlphaMod(body->texture, byte(draw.color.a));
  SDL_RenderCopyF(renderer_, body->texture, nullptr, &dst);
}

void SdlText::EndFrame() {
  ++frame_;
  if (frame_ % 60 != 0) return;
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (frame_ - it->second.lastUsed > kEvictAfterFrames) {
      SDL_DestroyTexture(it->second.texture);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
