#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

// Loaded data shared across scene loads (skeletons, controllers, catalogues): parsed once a run.
class AssetCache {
 public:
  template <class T>
  std::shared_ptr<const T> Get(const std::string& key,
                               const std::function<std::shared_ptr<const T>()>& load) {
    auto it = items_.find(key);
    if (it != items_.end()) return std::static_pointer_cast<const T>(it->second);
    std::shared_ptr<const T> loaded = load();
    items_[key] = loaded;  // a failure is remembered too: it was reported once, that is enough
    return loaded;
  }
  void Clear() { items_.clear(); }

 private:
  std::map<std::string, std::shared_ptr<const void>> items_;
};

}  // namespace engine
