/*
 * Plays a skeleton's animation once per engine step, draws it, and keeps follower objects at its
 * bones. The instance is built on demand through EnsureBuilt, and Step advances the track before
 * posing. Follower placement is split in two: PlaceFollowers records the frames, animation and
 * time of the step, and Settle later turns them into a position for one follower. The flag
 * followerStep_.posed links the halves: while it is true the live skeleton still holds the
 * recorded pose, so code that poses again must clear it.
 */
#include "platform/anim/skeleton_animation.h"

#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/anim/skeleton_draw.h"
#include "platform/core/check.h"
#include "platform/core/engine.h"

namespace engine {

void SkeletonAnimation::Awake() {
  engine().AddActiveAnimationStep(this, [this] { Step(); });  // a hidden one does nothing
}

void SkeletonAnimation::OnDestroy() {
  engine().RemoveAnimationStep(this);
  if (followers_.empty()) return;
  engine().RemoveAnimationStep(&followers_);
  // The followers stay where the last step put them.
  for (const Follower& f : followers_)
    if (f.target->placedLater()) Settle(*f.target);
  followers_.clear();
}

namespace {

// Strict: an object does not count as under itself, so callers test equality separately.
bool IsUnder(const Transform& object, const Transform& above) {
  for (const Transform* t = object.parent(); t; t = t->parent())
    if (t == &above) return true;
  return false;
}

}  // namespace

bool SkeletonAnimation::FollowerFits(const Transform& target) const {
  // A follower is placed from its parent's frame read in the step: a follower under another (or
  // above the skeleton) would be placed from a frame that its own placement then changes.
  if (&target == &transform() || IsUnder(transform(), target)) return false;
  for (const Follower& f : followers_)
    if (f.target == &target || IsUnder(target, *f.target) || IsUnder(*f.target, target)) return false;
  return true;
}

void SkeletonAnimation::AddFollower(Transform& target, std::string bone) {
  MD_CHECK(FollowerFits(target), "followers lie neither under one another nor above their skeleton");
  // The address of followers_ is a second step key, so this step can come and go with the
  // followers while the one keyed by `this` stays.
  if (followers_.empty()) engine().AddAnimationStep(&followers_, [this] { PlaceFollowers(); });
  Follower& added = followers_.emplace_back(Follower{&target, std::move(bone), -1, kNoParent});
  // PlaceFollowers pushes at most one frame per follower, so this room keeps it from allocating
  // during a step.
  parentFrames_.reserve(followers_.size());
  // Placed at once, and found in the data the others were found in (or all are found again).
  if (!EnsureBuilt()) {
    target.SetPosition(transform().Position());
    return;
  }
  if (followersOf_ != data) followersOf_ = nullptr;
  FindBoneOf(added);
  target.SetPosition(added.index >= 0 ? BoneWorldPosition(added.index) : transform().Position());
}

void SkeletonAnimation::RemoveFollower(Transform& target) {
  // Must come before the erase: Settle looks the target up in followers_ and, not finding it,
  // would leave its position unset.
  if (target.placedLater()) Settle(target);
  std::erase_if(followers_, [&target](const Follower& f) { return f.target == &target; });
  if (followers_.empty()) engine().RemoveAnimationStep(&followers_);
}

void SkeletonAnimation::FindBoneOf(Follower& follower) {
  follower.index = data->FindBone(follower.bone);
  // Asked by name, a missing bone is reported (once); the follower then keeps to the skeleton.
  if (follower.index < 0) (void)BoneWorldPosition(follower.bone);
}

void SkeletonAnimation::PlaceFollowers() {
  if (!EnsureBuilt()) {
    for (const Follower& f : followers_) f.target->SetPosition(transform().Position());
    return;
  }
  if (followersOf_ != data) {
    followersOf_ = data;
    for (Follower& f : followers_) FindBoneOf(f);
  }
  const Skeleton& pose = instance_.skeleton();
  followerStep_ = {transform().WorldMatrix(), pose.posedAnimation(), pose.posedAt(), true};
  // Followers share a parent (the fighter's object): its frame is read once.
  parentFrames_.clear();
  const Transform* parent = nullptr;
  for (Follower& f : followers_) {
    const Transform* p = f.target->parent();
    // Only neighbours in the list share a read. Parents A, A, none, A, B give the indices 0, 0,
    // kNoParent, 0, 1 with two matrices read; a follower without a parent does not break the run.
    if (p && p != parent) {
      parent = p;
      parentFrames_.push_back(p->WorldMatrix());
    }
    f.parentFrame = p ? static_cast<uint32_t>(parentFrames_.size()) - 1 : kNoParent;
    f.target->PlaceLater(this);
  }
}

// Works from what the step recorded, not from current transforms, so moving the skeleton or a
// parent after the step does not shift the result. A follower whose bone was not found lands on
// the skeleton's recorded origin.
void SkeletonAnimation::Settle(Transform& target) {
  target.PlaceLater(nullptr);
  const auto it = std::find_if(followers_.begin(), followers_.end(),
                               [&target](const Follower& f) { return f.target == &target; });
  if (it == followers_.end()) return;
  const FollowerStep& step = followerStep_;
  Vector3 world{step.frame.tx, step.frame.ty, step.frame.z};
  if (it->index >= 0 && followersOf_) {
    // Once the skeleton has been posed again its matrices belong to another moment, so the bone is
    // worked out from the data at the recorded animation and time.
    const Affine2 m = step.posed ? instance_.skeleton().BoneMatrix(it->index)
                                 : BoneMatrixAt(*followersOf_, step.animation, step.time, it->index);
    world = step.frame.Apply({m.x, m.y, 0});
  }
  target.SetLocalPosition(it->parentFrame != kNoParent ? parentFrames_[it->parentFrame].Unapply(world)
                                                       : world);
}

// The link must hold from both ends: an animator that is inactive or now targets something else no
// longer counts, and Step plays the track itself again.
bool SkeletonAnimation::drivenByAnimator() const {
  const Animator* animator = driver_.Get();
  return animator && animator->IsActiveAndEnabled() && animator->target.Get() == this;
}

void SkeletonAnimation::Step() {
  if (gameObject().IsDestroyed() || !IsActiveAndEnabled() || drivenByAnimator() || !EnsureBuilt()) return;
  // With a timeScale of zero or less the track does not advance, as the state ignores a dt that is
  // not positive, but the pose is still applied.
  instance_.state().Update(engine().clock.deltaTime * timeScale, onEvent);
  Pose();
}

bool SkeletonAnimation::EnsureBuilt() {
  if (!instance_.IsCurrent(data)) Build();
  return instance_.built();
}

void SkeletonAnimation::Build() {
  // Cleared before the instance is touched, so followers still waiting take their bones from the
  // data and not from a rebuilt skeleton.
  followerStep_.posed = false;
  const bool newData = instance_.Build(data, initialSkin, *this);
  if (!instance_.built()) return;
  // Rebuilding with the same data does not restart the animation. SetAnimation calls EnsureBuilt
  // in turn, which relies on the instance already counting as current here.
  if (newData && !drivenByAnimator() && !animationName.empty()) SetAnimation(animationName, loop);
  Pose();
}

void SkeletonAnimation::Initialize(bool overwrite) {
  if (overwrite)
    Build();
  else
    EnsureBuilt();
}

bool SkeletonAnimation::SetSkin(const std::string& name) {
  if (!instance_.SetSkin(data, name, *this)) return false;
  // Kept only on success, so a later Build starts from the last skin that was accepted.
  initialSkin = name;
  // Changing a skeleton's skin puts its slots back to their setup, so the animation's slot
  // timelines have to be applied again.
  if (instance_.built() && instance_.IsCurrent(data)) Pose();
  return true;
}

// Returns the track's single entry: the next successful call reuses it and clears its onComplete,
// so a callback must be set again each time. An unknown name gives null and leaves the current
// animation playing.
TrackEntry* SkeletonAnimation::SetAnimation(std::string_view name, bool loopIt) {
  EnsureBuilt();
  TrackEntry* entry = instance_.state().SetAnimation(name, loopIt);
  if (!entry && data)
    instance_.ReportOnce(*this, data->source + ": no animation '" + std::string(name) + "'");
  return entry;
}

Skeleton* SkeletonAnimation::skeleton() {
  return EnsureBuilt() ? &instance_.skeleton() : nullptr;
}

void SkeletonAnimation::Pose() {
  followerStep_.posed = false;  // followers not yet read keep the pose of their step
  instance_.Pose();
}

Vector3 SkeletonAnimation::BoneWorldPosition(std::string_view bone) {
  if (!EnsureBuilt()) return transform().Position();
  const int index = data->FindBone(bone);
  if (index < 0) {
    instance_.ReportOnce(*this, data->source + ": no bone '" + std::string(bone) + "'");
    return transform().Position();
  }
  return BoneWorldPosition(index);
}

// Reads the current pose and transform, unlike Settle; an index outside the data's bones gives the
// object's own position.
Vector3 SkeletonAnimation::BoneWorldPosition(int bone) {
  if (!EnsureBuilt() || bone < 0 || static_cast<size_t>(bone) >= data->bones.size())
    return transform().Position();
  const Affine2& m = instance_.skeleton().BoneMatrix(bone);
  return transform().TransformPoint({m.x, m.y, 0});
}

void SkeletonAnimation::Draw(Painter& painter, const WorldView& view) {
  if (!view.camera || !EnsureBuilt()) return;
  // Object space to pixels is affine (orthographic camera): three points fix it.
  const Transform& t = transform();
  const Vector2 origin = view.ToPixels(t.TransformPoint({0, 0, 0}));
  const Vector2 unitX = view.ToPixels(t.TransformPoint({1, 0, 0}));
  const Vector2 unitY = view.ToPixels(t.TransformPoint({0, 1, 0}));
  // The columns are the pixel steps of one unit along x and y. With origin (100, 200), unitX (150,
  // 200) and unitY (100, 150) the matrix is {50, 0, 0, -50, 100, 200}, and the point (1, 1) lands
  // on (150, 150).
  const Affine2 toPixels{unitX.x - origin.x, unitX.y - origin.y, unitY.x - origin.x,
                         unitY.y - origin.y, origin.x,           origin.y};
  DrawSkeleton(painter, instance_.skeleton(), toPixels, color, instance_.scratch());
}

}  // namespace engine
