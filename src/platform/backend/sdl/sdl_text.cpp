/*
 * Draws each label as one cached texture, its outline already underneath. The constructor finds a
 * font file and makes a measure for it; without a font file, drawing does nothing. For each draw
 * the text is first fitted to its box, then a render size is chosen from what recent frames asked
 * for, and the texture is looked up or rendered at that size. The result is placed and scaled in
 * the box, with the overall opacity applied last. Fits and textures are both kept under names
 * built from what they depend on, so a new input that changes the result must go into the name
 * too.
 */
#include "platform/backend/sdl/sdl_text.h"

// A browser has no fontconfig: the font comes from Debian's path among the files it was given.
#if !defined(__EMSCRIPTEN__)
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace engine {
namespace {}  // namespace

std::string SdlText::FindFont(int* faceIndex) {
  *faceIndex = 0;
  // A path from the environment wins if the file exists, and its face index stays 0, so a
  // collection given this way opens at its first face.
  if (const char* env = std::getenv("MD_FONT"); env && *env && std::filesystem::exists(env)) return env;
  std::string found;
#if !defined(__EMSCRIPTEN__)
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
        // The strings belong to the match, so the path is copied before the pattern is destroyed.
        found = reinterpret_cast<char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) *faceIndex = index;
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcFini();  // nothing else uses fontconfig; let it free its caches
  }
#endif
  if (found.empty()) {
    const char* debian = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    if (std::filesystem::exists(debian)) found = debian;
  }
  return found;
}

SdlText::SdlText(SDL_Renderer* renderer, Log& log, TextureCache& textures)
    : renderer_(renderer), log_(&log), textures_(textures), fitSlots_(kFits) {
  for (FitSlot& slot : fitSlots_) {
    slot.key.reserve(kFitRoom);
    slot.fitted.text.reserve(kFitRoom);
  }
  fits_.Reserve(kFits, kFitRoom);
  fitKey_.reserve(kFitRoom);
  // Counted: every painter's text holds the library open until it is gone.
  if (TTF_Init() != 0) {
    log_->Error(std::string("text: ") + TTF_GetError());
    return;
  }
  // Set only after TTF_Init succeeds, so the destructor's TTF_Quit is matched to it. On failure
  // the font path stays empty and ready() stays false.
  opened_ = true;
  fontPath_ = FindFont(&faceIndex_);
  if (fontPath_.empty())
    log_->Error("text: WenQuanYi Micro Hei not found (install fonts-wqy-microhei or set MD_FONT)");
  else
    measure_ = std::make_unique<TtfMeasure>(fontPath_, faceIndex_);
}

// Fonts must be closed while the library is still open, so the measure and both faces go before
// TTF_Quit.
SdlText::~SdlText() {
  measure_.reset();
  Release();
  if (opened_) TTF_Quit();
}

// Each face is reset to empty after closing, so a second call does nothing and a later Font()
// opens it afresh.
void SdlText::Release() {
  for (Face* face : {&fill_, &ring_}) {
    if (face->font) TTF_CloseFont(face->font);
    *face = {};
  }
}

void SdlText::EndFrame() {
  // Nothing to trim: the sizes asked for keep one slot each.
}

// The name holds the rounded box, both sizes and the outline flag, then the text:
// "120:30:24:12:1:Play". The text comes last, so colons inside it cannot be mistaken for
// separators. The returned reference points into a slot and holds only until a later call reuses
// that slot.
const FittedText& SdlText::Fit(const TextDraw& draw, int size, int minSize) {
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, "%d:%d:%d:%d:%d:", static_cast<int>(std::lround(draw.rect.width)),
                static_cast<int>(std::lround(draw.rect.height)), size, minSize, draw.outline ? 1 : 0);
  fitKey_.assign(numbers);
  fitKey_.append(*draw.text);
  if (const size_t* found = fits_.Find(fitKey_)) {
    FitSlot& slot = fitSlots_[*found];
    slot.used = frame_;
    return slot.fitted;
  }
  FitSlot& slot = FreeFitSlot();
  slot.key.assign(fitKey_);
  slot.used = frame_;
  fits_[fitKey_] = static_cast<size_t>(&slot - fitSlots_.data());
  FittedText& fitted = slot.fitted;
  if (measure_ && measure_->ready()) {
    FitTextInto(fitted, *draw.text, {std::round(draw.rect.width), std::round(draw.rect.height)}, size,
                minSize, draw.outline, *measure_);
  } else {
    // With nothing to measure by, the text passes unchanged at the full size, and the width check
    // in Draw shrinks it if needed.
    fitted.text.assign(*draw.text);
    fitted.pixelSize = size;
    fitted.size = {};
    fitted.fits = true;
  }
  return fitted;
}

// Hands out untouched slots first, then the one with the smallest last-used frame. Its old name is
// erased here, while slot.key still holds it; Fit overwrites the key next.
SdlText::FitSlot& SdlText::FreeFitSlot() {
  if (fitSlotsTaken_ < fitSlots_.size()) return fitSlots_[fitSlotsTaken_++];
  FitSlot* oldest = &fitSlots_.front();
  for (FitSlot& slot : fitSlots_)
    if (slot.used < oldest->used) oldest = &slot;
  fits_.Erase(oldest->key);
  return *oldest;
}

int SdlText::SizeStep(int pixelSize) {
  // Steps of about 4%: too small to see in a label's size, few enough to share textures.
  if (pixelSize <= 24) return pixelSize;
  // Rounds to the nearest multiple of 2, then 4, then 8, halves going up: 25 gives 26, 53 gives
  // 52, 54 gives 56, 100 gives 104.
  if (pixelSize <= 48) return (pixelSize + 1) / 2 * 2;
  if (pixelSize <= 96) return (pixelSize + 2) / 4 * 4;
  return (pixelSize + 4) / 8 * 8;
}

// Width 0 uses the fill face, anything above it the ring face. After one failed opening no further
// opening is tried, so the error is logged once.
TTF_Font* SdlText::Font(int size, int outline) {
  Face& face = outline > 0 ? ring_ : fill_;
  if (!face.font) {
    if (warned_) return nullptr;
    face.font = TTF_OpenFontIndex(fontPath_.c_str(), size, faceIndex_);
    if (!face.font) {
      log_->Error(std::string("text: ") + TTF_GetError());
      warned_ = true;
      return nullptr;
    }
    TTF_SetFontHinting(face.font, TTF_HINTING_LIGHT);
    face.size = size;
  }
  if (size != face.size && TTF_SetFontSize(face.font, size) == 0) face.size = size;
  if (outline != face.outline) {
    TTF_SetFontOutline(face.font, outline);
    face.outline = outline;
  }
  // If the size could not be set, face.size still holds the old one and the caller gets null
  // rather than a wrongly sized face.
  return face.size == size ? face.font : nullptr;
}

const CachedTexture* SdlText::Cached(const std::string& text, int size, SDL_Color color, int outline,
                                     SDL_Color outlineColor) {
  char colours[48];
  std::snprintf(colours, sizeof colours, "text:%d:%02x%02x%02x:%d:%02x%02x%02x%02x:", size, color.r, color.g,
                color.b, outline, outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a);
  // key_ stays filled after a miss, and Rendered inserts under it, so nothing between the two may
  // change it.
  key_.assign(colours);
  key_.append(text);
  return textures_.Find(key_);
}

const CachedTexture* SdlText::Rendered(const std::string& text, int size, SDL_Color color, int outline,
                                       SDL_Color outlineColor) {
  if (const CachedTexture* found = Cached(text, size, color, outline, outlineColor)) return found;
  TTF_Font* font = Font(size, 0);
  if (!font) return nullptr;
  TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
  color.a = 255;
  SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), color, 0);
  if (!surface) return nullptr;
  if (outline > 0) {
    TTF_Font* ring = Font(size, outline);
    if (ring) TTF_SetFontWrappedAlign(ring, TTF_WRAPPED_ALIGN_CENTER);
    SDL_Surface* under = ring ? TTF_RenderUTF8_Blended_Wrapped(ring, text.c_str(), outlineColor, 0) : nullptr;
    if (under) {
      // Blending lets the outline show through the fill's transparent pixels. The ring's picture
      // is larger by the outline width on each side, hence the offset. If the ring fails, the
      // label goes without an outline.
      SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
      SDL_Rect at{outline, outline, surface->w, surface->h};
      SDL_BlitSurface(surface, nullptr, under, &at);
      SDL_FreeSurface(surface);
      surface = under;
    }
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  const int width = surface->w, height = surface->h;
  SDL_FreeSurface(surface);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return &textures_.Insert(key_, {texture, {}, width, height});
}

Painter::DrawNotes SdlText::Draw(const TextDraw& draw) {
  if (!ready() || !draw.text || draw.text->empty()) return {};
  auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  const SDL_Color color{byte(draw.color.r), byte(draw.color.g), byte(draw.color.b), 255};
  // The whole texture is later multiplied by the text's opacity, so the outline's is divided by it
  // here: 0.25 over 0.5 is stored as 0.5 and drawn as 0.25. An outline more opaque than its text
  // is capped at the text's opacity.
  const SDL_Color outlineColor{byte(draw.outlineColor.r), byte(draw.outlineColor.g),
                               byte(draw.outlineColor.b),
                               byte(draw.color.a > 0 ? draw.outlineColor.a / draw.color.a : 0)};
  int size = std::clamp(static_cast<int>(std::lround(draw.pixelSize)), 4, kMaxPixelSize);
  // size is at least 4 already, which keeps the clamp's bounds in order.
  const int minSize = std::clamp(static_cast<int>(std::lround(draw.minPixelSize)), 4, size);
  const FittedText& fitted = Fit(draw, size, minSize);
  const std::string& shown = fitted.text;
  size = std::clamp(fitted.pixelSize, 4, kMaxPixelSize);
  const auto outlineFor = [&](int s) { return draw.outline ? TextOutlineWidth(s) : 0; };
  const auto stepFor = [&](int s) {
    uint64_t& asked = asked_[static_cast<size_t>(s)];
    // A size last asked for in frame 10 counts as held in frame 11 but not in 12. Zero means never
    // asked, so frame 0 is recorded as 1.
    const bool held = asked + 1 >= frame_ && asked != 0;
    asked = std::max<uint64_t>(frame_, 1);
    if (held || exactSizes_) return s;
    // Its own size is made already (a label drawn again after a pause): nothing to borrow.
    if (Cached(shown, s, color, outlineFor(s), outlineColor)) return s;
    return SizeStep(s);
  };
  int step = stepFor(size);
  const CachedTexture* label = Rendered(shown, step, color, outlineFor(step), outlineColor);
  if (!label) return {};
  // Still too wide for its box (no face to measure with): render smaller rather than spill over.
  const float fit = static_cast<float>(size) / static_cast<float>(step);
  if (draw.rect.width > 0 && static_cast<float>(label->width) * fit > draw.rect.width * 1.02f) {
    // Shrinks in proportion: size 40 drawn 200 wide in a box of 100 becomes 20. The new size may
    // have another step, so step and label are both taken again.
    size = std::max(4, static_cast<int>(static_cast<float>(size) * draw.rect.width /
                                        (static_cast<float>(label->width) * fit)));
    step = stepFor(size);
    label = Rendered(shown, step, color, outlineFor(step), outlineColor);
    if (!label) return {};
  }
  // Drawn at the size asked for, from the step's texture.
  const float scale = static_cast<float>(size) / static_cast<float>(step);
  const float w = static_cast<float>(label->width) * scale, h = static_cast<float>(label->height) * scale;
  // The texture includes the outline, so left and right alignment shift by its drawn width to put
  // the letters, not the outline, at the box's edge.
  const float grow = static_cast<float>(outlineFor(step)) * scale;
  float x = draw.rect.x + (draw.rect.width - w) / 2;
  if (draw.alignment == TextAlignment::Left) x = draw.rect.x - grow;
  if (draw.alignment == TextAlignment::Right) x = draw.rect.x + draw.rect.width - w + grow;
  const float y = draw.rect.y + (draw.rect.height - h) / 2;
  // The texture is shared by labels of differing opacity, so this is set before every copy.
  SDL_SetTextureAlphaMod(label->texture, byte(draw.color.a));
  if (step == size) {
    // Whole-pixel placement at the texture's own size avoids resampling, which would blur the
    // letters.
    const SDL_Rect dst{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), label->width,
                       label->height};
    SDL_RenderCopy(renderer_, label->texture, nullptr, &dst);
    return {};
  }
  const SDL_FRect dst{x, y, w, h};
  SDL_RenderCopyF(renderer_, label->texture, nullptr, &dst);
  // From a nearby size's label: its own follows once the size holds for another frame.
  return {.standIn = !exactSizes_, .scaled = true};
}
}  // namespace engine
