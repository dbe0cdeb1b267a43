#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/skeleton.h"
#include "platform/anim/skeleton_instance.h"
#include "platform/core/game_object.h"
#include "platform/render/world_drawable.h"

namespace engine {

class Animator;

// A skeleton in the world: owns its pose and its animation track and draws its shapes. Alone it
// plays `animationName` on its own clock; with an Animator on it, the Animator owns the track
// and advances it (once per frame, in the animator's step).
class SkeletonAnimation : public WorldDrawable, private Transform::LatePlacement {
 public:
  std::shared_ptr<const SkeletonData> data;  // null: draws nothing
  std::string initialSkin;                   // empty: the default look
  std::string animationName;                 // played when it runs on its own
  bool loop = true;
  float timeScale = 1;
  Color color = Color::White();  // multiplies every shape
  // Events of the animation while it runs on its own (an Animator routes them to its handlers).
  AnimationState::EventSink onEvent;

  void Awake() override;
  void OnDestroy() override;
  void Draw(Painter& painter, const WorldView& view) override;

  // False (reported) for a skin the data lacks; the current skin stays. Shows at once.
  bool SetSkin(const std::string& name);
  // Builds the skeleton again from `data` and the skin; `overwrite` false keeps one that is
  // already built from the same data. The animation continues unless the data changed.
  void Initialize(bool overwrite);
  // Plays an animation on the track; null (reported) for an unknown name.
  TrackEntry* SetAnimation(std::string_view name, bool loop);

  // Null while there is no data.
  Skeleton* skeleton();
  AnimationState& state() { return instance_.state(); }
  // The bone's origin through the object's transform; the object's position for an unknown bone.
  Vector3 BoneWorldPosition(std::string_view bone);
  // The same by index into the data's bones (what per-frame callers keep); the object's position for
  // an index out of range.
  Vector3 BoneWorldPosition(int bone);
  bool drivenByAnimator() const;

  // Poses the skeleton from its track (setup pose plus the animation); its bones are worked out as
  // they are read.
  void Pose();

  // Keeps `target` on the named bone (on the skeleton's own place without such a bone). A
  // skeleton's followers are placed in the animation phase, where the first was added, each worked
  // out when it is next read (Transform::PlaceLater) from the pose and frames of that step. They
  // must not lie under one another or above the skeleton. Remove one before its transform goes;
  // it then stays where it was placed.
  void AddFollower(Transform& target, std::string bone);
  void RemoveFollower(Transform& target);
  // Whether `target` may follow: not yet a follower, and neither under nor above another, nor above
  // the skeleton.
  bool FollowerFits(const Transform& target) const;

 private:
  friend class Animator;
  void Step();
  void PlaceFollowers();
  void Settle(Transform& target) override;
  struct Follower;
  // Needs the skeleton built.
  void FindBoneOf(Follower& follower);
  // Builds when `data` differs from what the skeleton was made of; false without data.
  bool EnsureBuilt();
  void Build();

  SkeletonInstance instance_;
  Weak<Animator> driver_;
  struct Follower {
    Transform* target;
    std::string bone;
    int index;             // into the data's bones, for `followersOf_`; -1 without such a bone
    uint32_t parentFrame;  // the target's parent's world matrix at the last step, in `parentFrames_`
  };
  static constexpr uint32_t kNoParent = ~uint32_t{0};
  std::vector<Follower> followers_;
  std::shared_ptr<const SkeletonData> followersOf_;  // the data their bones were found in
  // What the last step placed them by: the skeleton's world matrix and pose, and whether the
  // skeleton still holds that pose (else the pose is worked out again from the data).
  struct FollowerStep {
    Transform::Matrix frame;
    const AnimationData* animation = nullptr;
    float time = 0;
    bool posed = false;
  };
  FollowerStep followerStep_;
  std::vector<Transform::Matrix> parentFrames_;  // followers share a parent: mostly one
};

}  // namespace engine
