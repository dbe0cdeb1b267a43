#include "platform/backend/sdl/texture_cache.h"

#include <string>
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

PictureSizes::PictureSizes() {
  table_.reserve(kPaths);
  spare_.reserve(kPaths);
  for (size_t i = 0; i < kPaths; ++i) {
    std::string key;
    key.reserve(kPathRoom);
    key.assign(std::to_string(i));
    Table::node_type node = table_.extract(table_.emplace(std::move(key), Sizes{}).first);
    node.mapped().reserve(kSizesRoom);
    spare_.push_back(std::move(node));
  }
}

std::pair<const std::string, PictureSizes::Sizes>& PictureSizes::Entry(std::string_view path) {
  if (const auto it = table_.find(path); it != table_.end()) return *it;
  if (spare_.empty()) return *table_.emplace(std::string(path), Sizes{}).first;
  Table::node_type node = std::move(spare_.back());
  spare_.pop_back();
  node.key().assign(path);
  return *table_.insert(std::move(node)).position;
}

TextureCache::TextureCache(size_t budgetBytes, Release onRelease)
    : cache_(budgetBytes, [onRelease = std::move(onRelease)](const std::string& key, CachedTexture& entry) {
        if (!entry.texture) return;  // the room made below
        if (onRelease) onRelease(key, entry);
        SDL_DestroyTexture(entry.texture);
        for (size_t i = 1; i < entry.bands.size(); ++i)
          if (entry.bands[i]) SDL_DestroyTexture(entry.bands[i]);
      }) {
  KeepPixelsOutOfTheHeap();
  cache_.SetReleasePerFrame(kReleasePerFrame);
  // Room for a busy screen's labels, pictures and glows, so that a fight makes none, with names as
  // long as a part of an SVG at a size: entries that go leave their room to the next ones.
  cache_.Reserve(kEntriesAtOnce);
  const auto name = [](size_t i) {
    std::string made(kKeyRoom, '~');
    const std::string number = std::to_string(i);
    return made.replace(0, number.size(), number);
  };
  for (size_t i = 0; i < kEntriesAtOnce; ++i) cache_.Insert(name(i), {}, 0);
  for (size_t i = 0; i < kEntriesAtOnce; ++i) cache_.Erase(name(i));  // keeps nodes and names' room
}

CachedTexture& TextureCache::Insert(std::string_view key, CachedTexture texture) {
  ++made_;
  const size_t bytes = static_cast<size_t>(texture.width) * static_cast<size_t>(texture.height) * 4;
  bytesMade_ += bytes;
  return cache_.Insert(key, std::move(texture), bytes);
}

}  // namespace engine
