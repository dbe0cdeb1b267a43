#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace engine {
class SkeletonAnimation;
}

namespace md {

// Keeps its object on a bone of a skeleton (the fighter's attachment points), after the skeleton
// has been posed each frame.
class BoneFollower : public engine::Component {
 public:
  engine::Weak<engine::SkeletonAnimation> skeleton;
  std::string boneName;

  void Start() override;
  void OnDestroy() override;
  void Follow();
};

}  // namespace md
