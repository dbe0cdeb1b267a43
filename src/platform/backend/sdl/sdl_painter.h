#pragma once

#include <SDL.h>

#include <cstdint>
#include <future>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/backend/sdl/sdl_text.h"
#include "platform/core/log.h"
#include "platform/render/painter.h"

namespace engine {

// Draws through SDL_Renderer. Shapes are triangle geometry with a one-pixel soft edge; sprites are
// SVG or PNG files rasterised at the size they are drawn and cached.
class SdlPainter : public Painter {
 public:
  SdlPainter(SDL_Renderer* renderer, std::string contentFolder, Log& log);
  ~SdlPainter() override;
  SdlPainter(const SdlPainter&) = delete;
  SdlPainter& operator=(const SdlPainter&) = delete;

  // The pixel area drawn into this frame.
  void BeginFrame(Vector2 viewportSize);
  void EndFrame();

  void Clear(Color color) override;
  void SetClip(const PixelRect* rect) override;
  void FillRoundedRect(PixelRect rect, float radius, Color color) override;
  void FillCircle(Vector2 center, float radius, Color color) override;
  void FillPolygon(std::span<const Vector2> points, Color color) override;
  void StrokePolyline(std::span<const Vector2> points, float startWidth, float endWidth,
                      Color color) override;
  void DrawSprite(const SpriteDraw& sprite) override;
  void DrawText(const TextDraw& text) override { text_.Draw(text); }

  size_t cachedSprites() const { return sprites_.size(); }
  // Rasterise new pictures on worker threads and draw them once ready (windows), or at once
  // (screenshots, which must show everything).
  void SetAsyncLoads(bool on) { async_ = on; }
  // Where errors go from now on (the engine's log once the engine exists).
  void SetLog(Log& log) {
    log_ = &log;
    text_.SetLog(log);
  }
  // Waits for pictures still being rasterised.
  void FinishLoads();
  // Pictures still being rasterised, and those that could not load (benchmarks wait on these).
  size_t pendingPictures() const { return pending_.size(); }
  size_t missingPictures() const { return missing_.size(); }

 private:
  struct Sprite {
    SDL_Texture* texture = nullptr;
    uint64_t lastUsed = 0;
  };
  SDL_Texture* SpriteTexture(const std::string& path, int width, int height);
  SDL_Texture* MakeTexture(const std::string& key, const std::string& path, SDL_Surface* surface);
  void FillConvex(const std::vector<Vector2>& outline, Color color);
  void Flush(SDL_Texture* texture);

  SDL_Renderer* renderer_;
  std::string contentFolder_;
  Log* log_;
  SdlText text_;
  Vector2 viewport_;
  std::unordered_map<std::string, Sprite> sprites_;
  std::unordered_map<std::string, bool> missing_;
  std::unordered_map<std::string, std::future<SDL_Surface*>> pending_;
  bool async_ = false;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<Vector2> outline_;
  std::vector<Vector2> normals_;
  uint64_t frame_ = 0;
};

}  // namespace engine
