#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace engine {

// Values by name, bounded in bytes: past the budget the least recently used go, at the end of a
// frame, but never one used in that frame (a frame may need more than the budget for a moment).
template <class Value>
class LruCache {
 public:
  using Release = std::function<void(const std::string& key, Value& value)>;

  LruCache(size_t budgetBytes, Release release) : budget_(budgetBytes), release_(std::move(release)) {}
  ~LruCache() { Clear(); }
  LruCache(const LruCache&) = delete;
  LruCache& operator=(const LruCache&) = delete;

  // Null when absent; a hit counts as a use in this frame.
  Value* Find(const std::string& key) {
    const auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    it->second->frame = frame_;
    return &it->second->value;
  }
  // Replaces (and releases) a value of the same name.
  Value& Insert(const std::string& key, Value value, size_t bytes) {
    Erase(key);
    order_.push_front({key, std::move(value), bytes, frame_});
    index_[key] = order_.begin();
    bytes_ += bytes;
    return order_.front().value;
  }
  void Erase(const std::string& key) {
    const auto it = index_.find(key);
    if (it == index_.end()) return;
    Drop(it->second);
    index_.erase(it);
  }
  // Ends a frame: trims to the budget.
  void EndFrame() {
    while (bytes_ > budget_ && !order_.empty() && order_.back().frame != frame_) {
      index_.erase(order_.back().key);
      Drop(std::prev(order_.end()));
    }
    ++frame_;
  }
  void Clear() {
    while (!order_.empty()) Drop(order_.begin());
    index_.clear();
  }

  size_t bytes() const { return bytes_; }
  size_t count() const { return index_.size(); }
  size_t budget() const { return budget_; }
  void SetBudget(size_t bytes) { budget_ = bytes; }

 private:
  struct Node {
    std::string key;
    Value value;
    size_t bytes = 0;
    uint64_t frame = 0;
  };
  void Drop(typename std::list<Node>::iterator node) {
    bytes_ -= node->bytes;
    if (release_) release_(node->key, node->value);
    order_.erase(node);
  }

  size_t budget_;
  Release release_;
  std::list<Node> order_;  // most recently used first
  std::unordered_map<std::string, typename std::list<Node>::iterator> index_;
  size_t bytes_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace engine
