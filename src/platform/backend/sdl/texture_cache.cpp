#include "platform/backend/sdl/texture_cache.h"

#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {
namespace {

// Pixels in mappings of their own, so a texture or surface that goes gives its memory back at once.
// glibc would otherwise raise its threshold to the largest block freed so far: after the first big
// picture came and went, the next ones land in the heap, where the freed ones stay with the process.
void KeepPixelsOutOfTheHeap() {
#if defined(__GLIBC__)
  constexpr int kOwnMapping = 256 << 10;  // bytes: a label is smaller, a picture's pixels larger
  mallopt(M_MMAP_THRESHOLD, kOwnMapping);
#endif
}

}  // namespace

TextureCache::TextureCache(size_t budgetBytes, Release onRelease)
    : cache_(budgetBytes, [onRelease = std::move(onRelease)](const std::string& key, CachedTexture& entry) {
        if (onRelease) onRelease(key, entry);
        SDL_DestroyTexture(entry.texture);
      }) {
  KeepPixelsOutOfTheHeap();
  // Room for a busy screen's labels, pictures and glows, so that a fight makes none.
  cache_.Reserve(kEntriesAtOnce);
}

CachedTexture& TextureCache::Insert(std::string_view key, CachedTexture texture) {
  ++made_;
  const size_t bytes = static_cast<size_t>(texture.width) * static_cast<size_t>(texture.height) * 4;
  return cache_.Insert(key, std::move(texture), bytes);
}

}  // namespace engine
