/*
 * Registers its object with a skeleton as a follower of a named bone, and takes it off again on
 * destruction. Before Start the setters only store their values; afterwards each change joins
 * anew.
 */
#include "combat/bone_follower.h"

#include "platform/anim/skeleton_animation.h"

namespace md {

void BoneFollower::SetSkeleton(engine::SkeletonAnimation* skeleton) {
  skeleton_ = skeleton;
  if (started_) Join();
}

void BoneFollower::SetBoneName(std::string name) {
  boneName_ = std::move(name);
  if (started_) Join();
}

void BoneFollower::Start() {
  started_ = true;
  Join();
}

void BoneFollower::OnDestroy() {
  Leave();
}

// Leaving must come first and go by joined_, since SetSkeleton has already overwritten skeleton_.
void BoneFollower::Join() {
  Leave();
  engine::SkeletonAnimation* skeleton = skeleton_.Get();
  if (!skeleton) return;
  skeleton->AddFollower(transform(), boneName_);
  joined_ = skeleton;
}

void BoneFollower::Leave() {
  // A skeleton that has gone took its followers with it.
  if (engine::SkeletonAnimation* skeleton = joined_.Get()) skeleton->RemoveFollower(transform());
  joined_ = nullptr;
}

}  // namespace md
