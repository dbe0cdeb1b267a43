#include "combat/bone_follower.h"

#include "platform/anim/skeleton_animation.h"
#include "platform/anim/skeleton_data.h"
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
  engine::SkeletonAnimation* source = skeleton.Get();
  if (!source) return;
  if (source->data != resolvedData_ || boneName != resolvedName_) {
    resolvedData_ = source->data;
    resolvedName_ = boneName;
    bone_ = resolvedData_ ? resolvedData_->FindBone(boneName) : -1;
  }
  // An unknown bone goes by name, which reports it (once) and stays on the object.
  transform().SetPosition(bone_ >= 0 ? source->BoneWorldPosition(bone_)
                                     : source->BoneWorldPosition(boneName));
}

}  // namespace md
