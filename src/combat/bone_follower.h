#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace engine {
class SkeletonAnimation;
}  // namespace engine

namespace md {

// Keeps its object on a bone of a skeleton (the fighter's attachment points), after the skeleton
// has been posed each frame. The skeleton places it, with its other followers, from Start on.
class BoneFollower : public engine::Component {
 public:
  // Null: the object stays where it is put.
  void SetSkeleton(engine::SkeletonAnimation* skeleton);
  void SetBoneName(std::string name);
  engine::SkeletonAnimation* skeleton() const { return skeleton_.Get(); }
  const std::string& boneName() const { return boneName_; }

  void Start() override;
  void OnDestroy() override;

 private:
  void Join();
  void Leave();

  engine::Weak<engine::SkeletonAnimation> skeleton_;
  std::string boneName_;
  engine::Weak<engine::SkeletonAnimation> joined_;  // the skeleton that places it now
  bool started_ = false;
};

}  // namespace md
