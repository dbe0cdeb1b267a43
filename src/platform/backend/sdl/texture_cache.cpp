#include "platform/backend/sdl/texture_cache.h"

#include <utility>

namespace engine {

TextureCache::TextureCache(size_t budgetBytes, Release onRelease)
    : cache_(budgetBytes, [onRelease = std::move(onRelease)](const std::string& key, CachedTexture& entry) {
        if (onRelease) onRelease(key, entry);
        SDL_DestroyTexture(entry.texture);
      }) {}

CachedTexture& TextureCache::Insert(const std::string& key, CachedTexture texture) {
  ++made_;
  const size_t bytes = static_cast<size_t>(texture.width) * static_cast<size_t>(texture.height) * 4;
  return cache_.Insert(key, std::move(texture), bytes);
}

}  // namespace engine
