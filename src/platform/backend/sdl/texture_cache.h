#pragma once

#include <SDL.h>

#include <cstddef>
#include <string>

#include "platform/render/lru_cache.h"

namespace engine {

// A texture the painter made, with what it needs to know when drawing it again.
struct CachedTexture {
  SDL_Texture* texture = nullptr;
  std::string path;  // sprites: the picture's content path
  int width = 0, height = 0;
  int askedWidth = 0, askedHeight = 0;  // sprites: the size drawn, which names them
};

// Every texture the painter keeps (pictures, labels, round shapes, corners), in one budget of bytes.
class TextureCache {
 public:
  using Release = LruCache<CachedTexture>::Release;

  explicit TextureCache(size_t budgetBytes, Release onRelease = {});

  CachedTexture* Find(const std::string& key) { return cache_.Find(key); }
  // Takes the texture; its size in bytes counts against the budget.
  CachedTexture& Insert(const std::string& key, CachedTexture texture);
  void Erase(const std::string& key) { cache_.Erase(key); }
  void EndFrame() { cache_.EndFrame(); }
  void Clear() { cache_.Clear(); }

  size_t bytes() const { return cache_.bytes(); }
  size_t count() const { return cache_.count(); }
  size_t texturesMade() const { return made_; }

 private:
  LruCache<CachedTexture> cache_;
  size_t made_ = 0;
};

}  // namespace engine
