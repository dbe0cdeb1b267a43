#include "combat/bone_follower.h"

#include "platform/anim/skeleton_animation.h"
#include "platform/core/engine.h"

namespace md {

void BoneFollower::Start() {
  engine().AddAnimationStep(this, [this] { Follow(); });
  Follow();
}

void BoneFollower::OnDestroy() {
  engine().RemoveAnimationStep(this);
}

void BoneFollower::Follow() {
  if (engine::SkeletonAnimation* source = skeleton.Get())
    transform().SetPosition(source->BoneWorldPosition(boneName));
}

}  // namespace md
