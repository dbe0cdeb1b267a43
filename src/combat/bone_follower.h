#pragma once

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace engine {
class SkeletonAnimation;
class SkeletonData;
}  // namespace engine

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

 private:
  // The bone's index, found again only when the rig or the name changes.
  std::shared_ptr<const engine::SkeletonData> resolvedData_;
  std::string resolvedName_;
  int bone_ = -1;
};

}  // namespace md
