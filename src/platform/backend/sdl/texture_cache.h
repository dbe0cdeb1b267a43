#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/render/lru_cache.h"

namespace engine {

// A texture the painter made, with what it needs to know when drawing it again.
struct CachedTexture {
  static constexpr int kMostBands = 8;

  SDL_Texture* texture = nullptr;
  std::string_view path;  // sprites: the picture's content path, as kept by PictureSizes
  int width = 0, height = 0;
  int askedWidth = 0, askedHeight = 0;  // sprites: the size drawn, which names them
  // A large opaque picture is kept as bands of rows, a texture each (`texture` is the first):
  // making it then costs a few frames a band each rather than one frame the lot.
  std::array<SDL_Texture*, kMostBands> bands{};
  int bandRows = 0;  // 0: one texture
};

// The sizes each picture is cached at, by content path, to borrow one near the size asked for. A
// path once seen keeps its entry and the room of its list: textures name their picture by a view of
// the kept path, and a picture coming back at other sizes costs no allocation. Entries for the
// first pictures come from nodes made beforehand, so a picture first drawn in a fight costs none
// either. Shaped like the map it stands for.
class PictureSizes {
 public:
  using Sizes = std::vector<std::pair<int, int>>;
  static constexpr size_t kPaths = 128;    // entries made beforehand: more than the game's pictures
  static constexpr size_t kPathRoom = 96;  // bytes kept for a path: a part of an SVG names its box
  static constexpr size_t kSizesRoom = 8;  // sizes kept per path

  PictureSizes();

  Sizes& operator[](std::string_view path) { return Entry(path).second; }
  // Forgets the sizes of `path`; its entry stays.
  void erase(std::string_view path) {
    if (const auto it = table_.find(path); it != table_.end()) it->second.clear();
  }
  // Null when none.
  const Sizes* Find(std::string_view path) const {
    const auto it = table_.find(path);
    return it == table_.end() || it->second.empty() ? nullptr : &it->second;
  }
  // The path as kept here, valid as long as the table.
  std::string_view Kept(std::string_view path) { return Entry(path).first; }

 private:
  using Table = std::unordered_map<std::string, Sizes, NameHash, std::equal_to<>>;
  std::pair<const std::string, Sizes>& Entry(std::string_view path);

  Table table_;
  std::vector<Table::node_type> spare_;
};

// Every texture the painter keeps (pictures, labels, round shapes, corners), in one budget of bytes.
class TextureCache {
 public:
  using Release = LruCache<CachedTexture>::Release;
  static constexpr size_t kEntriesAtOnce = 512;
  static constexpr size_t kKeyRoom = 128;  // bytes kept for a name
  // Bytes let go of a frame past the budget: a screenful of new pictures (a full-screen advertisement
  // over the game) pushes out the game's in the frames after, not all in the one it arrives.
  static constexpr size_t kReleasePerFrame = 4u << 20;

  explicit TextureCache(size_t budgetBytes, Release onRelease = {});

  CachedTexture* Find(std::string_view key) { return cache_.Find(key); }
  // Takes the texture; its size in bytes counts against the budget.
  CachedTexture& Insert(std::string_view key, CachedTexture texture);
  void Erase(std::string_view key) { cache_.Erase(key); }
  void EndFrame() { cache_.EndFrame(); }
  void Clear() { cache_.Clear(); }

  size_t bytes() const { return cache_.bytes(); }
  size_t count() const { return cache_.count(); }
  size_t texturesMade() const { return made_; }
  // Bytes of pixels of every texture made so far.
  uint64_t bytesMade() const { return bytesMade_; }

 private:
  LruCache<CachedTexture> cache_;
  size_t made_ = 0;
  uint64_t bytesMade_ = 0;
};

}  // namespace engine
