#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

// A table by name that keeps the nodes of the entries it removes for the next ones: once it has held
// as many names as it ever will at once, adding and removing costs no allocation (names keep their
// room, so a longer one than any before may still need some). Lookups take any string view.
// Hashes names of any string type alike, so a table of std::string is searched without making one.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

template <class Value>
class NameTable {
  using Map = std::unordered_map<std::string, Value, NameHash, std::equal_to<>>;

 public:
  static constexpr size_t kNameRoom = 64;  // bytes kept for a name at least: most keys fit

  Value* Find(std::string_view name) {
    const auto it = map_.find(name);
    return it == map_.end() ? nullptr : &it->second;
  }
  // The value of `name`, added (default) when absent.
  Value& operator[](std::string_view name) {
    if (const auto it = map_.find(name); it != map_.end()) return it->second;
    if (spare_.empty()) {
      std::string key;
      key.reserve(std::max(kNameRoom, name.size()));
      key.assign(name);
      return map_.emplace(std::move(key), Value{}).first->second;
    }
    typename Map::node_type node = std::move(spare_.back());
    spare_.pop_back();
    node.key().assign(name);
    node.mapped() = Value{};
    return map_.insert(std::move(node)).position->second;
  }
  bool Erase(std::string_view name) {
    const auto it = map_.find(name);
    if (it == map_.end()) return false;
    Keep(it);
    return true;
  }
  template <class Predicate>  // predicate(const std::string& name, Value& value)
  void EraseIf(Predicate predicate) {
    for (auto it = map_.begin(); it != map_.end();) {
      const auto next = std::next(it);
      if (predicate(it->first, it->second)) Keep(it);
      it = next;
    }
  }
  void Clear() {
    map_.clear();
    spare_.clear();
  }
  // Makes room for `count` names at once beforehand, each of `nameRoom` bytes.
  void Reserve(size_t count, size_t nameRoom = kNameRoom) {
    map_.reserve(count);
    while (map_.size() + spare_.size() < count) {
      std::string key;
      key.reserve(nameRoom);
      key.assign(std::to_string(map_.size() + spare_.size()));
      Keep(map_.emplace(std::move(key), Value{}).first);
    }
  }
  size_t size() const { return map_.size(); }
  bool empty() const { return map_.empty(); }
  auto begin() { return map_.begin(); }
  auto end() { return map_.end(); }
  auto begin() const { return map_.begin(); }
  auto end() const { return map_.end(); }

 private:
  void Keep(typename Map::iterator it) {
    typename Map::node_type node = map_.extract(it);
    node.mapped() = Value{};  // lets go of what the value holds
    spare_.push_back(std::move(node));
  }

  Map map_;
  std::vector<typename Map::node_type> spare_;
};

// Values by name, bounded in bytes: past the budget the least recently used go, at the end of a
// frame, but never one used in that frame (a frame may need more than the budget for a moment).
// Entries that go leave their nodes for the next ones, so a steady stream of new values (labels,
// pictures at new sizes) costs no allocation in the cache itself.
template <class Value>
class LruCache {
 public:
  using Release = std::function<void(const std::string& key, Value& value)>;

  LruCache(size_t budgetBytes, Release release) : budget_(budgetBytes), release_(std::move(release)) {}
  ~LruCache() { Clear(); }
  LruCache(const LruCache&) = delete;
  LruCache& operator=(const LruCache&) = delete;

  // Null when absent; a hit counts as a use in this frame.
  Value* Find(std::string_view key) {
    typename std::list<Node>::iterator* found = index_.Find(key);
    if (!found) return nullptr;
    const auto node = *found;
    order_.splice(order_.begin(), order_, node);
    node->frame = frame_;
    return &node->value;
  }
  // Replaces (and releases) a value of the same name.
  Value& Insert(std::string_view key, Value value, size_t bytes) {
    Erase(key);
    if (free_.empty()) {
      free_.emplace_front();
      free_.front().key.reserve(std::max(NameTable<int>::kNameRoom, key.size()));
    }
    order_.splice(order_.begin(), free_, free_.begin());
    Node& node = order_.front();
    node.key.assign(key);
    node.value = std::move(value);
    node.bytes = bytes;
    node.frame = frame_;
    index_[key] = order_.begin();
    bytes_ += bytes;
    return node.value;
  }
  void Erase(std::string_view key) {
    typename std::list<Node>::iterator* found = index_.Find(key);
    if (!found) return;
    const auto node = *found;
    index_.Erase(key);
    Drop(node);
  }
  // Ends a frame: trims towards the budget, releasing at most releasePerFrame() bytes (at least one
  // value) unless the cache holds more than twice its budget: letting go of large values costs time.
  void EndFrame() {
    size_t released = 0;
    while (bytes_ > budget_ && !order_.empty() && order_.back().frame != frame_ &&
           (released < releasePerFrame_ || bytes_ > 2 * budget_)) {
      const auto node = std::prev(order_.end());
      released += node->bytes;
      index_.Erase(node->key);
      Drop(node);
    }
    ++frame_;
  }
  void Clear() {
    while (!order_.empty()) Drop(order_.begin());
    index_.Clear();
  }

  // Makes nodes for `count` values at once beforehand.
  void Reserve(size_t count) {
    index_.Reserve(count);
    while (order_.size() + free_.size() < count) {
      free_.emplace_front();
      free_.front().key.reserve(NameTable<int>::kNameRoom);
    }
  }

  size_t bytes() const { return bytes_; }
  size_t count() const { return index_.size(); }
  size_t budget() const { return budget_; }
  void SetBudget(size_t bytes) { budget_ = bytes; }
  size_t releasePerFrame() const { return releasePerFrame_; }
  void SetReleasePerFrame(size_t bytes) { releasePerFrame_ = bytes; }
  // Nodes kept for the next values.
  size_t spareNodes() const { return free_.size(); }

 private:
  struct Node {
    std::string key;
    Value value{};
    size_t bytes = 0;
    uint64_t frame = 0;
  };
  // Releases the value and keeps the node.
  void Drop(typename std::list<Node>::iterator node) {
    bytes_ -= node->bytes;
    if (release_) release_(node->key, node->value);
    node->value = Value{};
    node->bytes = 0;
    free_.splice(free_.begin(), order_, node);
  }

  size_t budget_;
  size_t releasePerFrame_ = SIZE_MAX;
  Release release_;
  std::list<Node> order_;  // most recently used first
  std::list<Node> free_;   // nodes of values gone, for the next ones
  NameTable<typename std::list<Node>::iterator> index_;
  size_t bytes_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace engine
