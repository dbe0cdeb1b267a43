#include "combat/bone_follower.h"

#include "platform/anim/skeleton_animation.h"
#include "platform/anim/skeleton_data.h"
#include "platform/core/engine.h"

namespace md {
namespace {

// Bone names are a few letters, asked about every frame: a plain loop beats a call into memcmp.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace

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
  bool looked = false;
  if (source->data != resolvedData_ || !SameName(boneName, resolvedName_)) {
    resolvedData_ = source->data;
    resolvedName_ = boneName;
    bone_ = resolvedData_ ? resolvedData_->FindBone(boneName) : -1;
    looked = true;
  }
  if (bone_ >= 0) {
    transform().SetPosition(source->BoneWorldPosition(bone_));
    return;
  }
  // Without the bone: the skeleton's own place. Asking by name reports the fault (once), so it is
  // asked only when the name was looked up, not with a message built every frame.
  transform().SetPosition(looked ? source->BoneWorldPosition(boneName) : source->transform().Position());
}

}  // namespace md
