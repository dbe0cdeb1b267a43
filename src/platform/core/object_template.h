#pragma once

#include <functional>
#include <map>
#include <string>

namespace engine {

class Engine;
class GameObject;

// A named factory that builds an object subtree under `parent` (which may be null).
struct ObjectTemplate {
  std::string name;
  std::function<GameObject*(Engine&, GameObject* parent)> build;

  explicit operator bool() const { return static_cast<bool>(build); }
};

}  // namespace engine
