#pragma once

#include <functional>
#include <map>
#include <optional>

namespace engine {

class Engine;

// Scene index to builder. A load takes effect at the end of the frame.
class SceneManager {
 public:
  using Builder = std::function<void(Engine&)>;

  void Register(int index, Builder builder) { builders_[index] = std::move(builder); }
  bool Has(int index) const { return builders_.count(index) != 0; }
  void LoadScene(int index) { pending_ = index; }
  std::optional<int> pending() const { return pending_; }
  int activeScene() const { return active_; }
  int loadCount() const { return loadCount_; }

 private:
  friend class Engine;
  std::map<int, Builder> builders_;
  std::optional<int> pending_;
  int active_ = -1;
  int loadCount_ = 0;
};

}  // namespace engine
