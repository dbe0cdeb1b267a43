#include "platform/anim/skeleton_animation.h"

#include "platform/anim/animator.h"
#include "platform/anim/skeleton_draw.h"
#include "platform/core/engine.h"

namespace engine {
namespace {

// True when `t` is `above` or lies under it.
bool Under(const Transform& t, const Transform* above) {
  for (const Transform* a = &t; a; a = a->parent())
    if (a == above) return true;
  return false;
}

}  // namespace

void SkeletonAnimation::Awake() {
  engine().AddActiveAnimationStep(this, [this] { Step(); });  // a hidden one does nothing
}

void SkeletonAnimation::OnDestroy() {
  engine().RemoveAnimationStep(this);
  if (!followers_.empty()) engine().RemoveAnimationStep(&followers_);
  followers_.clear();
}

void SkeletonAnimation::AddFollower(Transform& target, std::string bone) {
  if (followers_.empty()) engine().AddAnimationStep(&followers_, [this] { PlaceFollowers(); });
  Follower& added = followers_.emplace_back(Follower{&target, std::move(bone), -1});
  // Placed at once, and found in the data the others were found in (or all are found again).
  if (!EnsureBuilt()) {
    target.SetPosition(transform().Position());
    return;
  }
  if (followersOf_ != data) followersOf_ = nullptr;
  FindBoneOf(added);
  Place(added);
}

void SkeletonAnimation::RemoveFollower(const Transform& target) {
  std::erase_if(followers_, [&target](const Follower& f) { return f.target == &target; });
  if (followers_.empty()) engine().RemoveAnimationStep(&followers_);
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
  // The skeleton's frame is read once; a parent's frame holds from one follower to the next while
  // the follower just placed is not on its way to the root.
  const Skeleton& pose = instance_.skeleton();
  const Transform::Matrix own = transform().WorldMatrix();
  const Transform* parent = nullptr;
  const Transform* placed = nullptr;
  Transform::Matrix frame;
  for (const Follower& f : followers_) {
    Vector3 world{own.tx, own.ty, own.z};
    if (f.index >= 0) {
      const Affine2& m = pose.BoneMatrix(f.index);
      world = own.Apply({m.x, m.y, 0});
    }
    const Transform* p = f.target->parent();
    if (!p) {
      f.target->localPosition = world;
    } else {
      if (p != parent || Under(*p, placed)) {
        parent = p;
        frame = p->WorldMatrix();
      }
      f.target->localPosition = frame.Unapply(world);
    }
    placed = f.target;
  }
}

void SkeletonAnimation::FindBoneOf(Follower& follower) {
  follower.index = data->FindBone(follower.bone);
  // Asked by name, a missing bone is reported (once); the follower then keeps to the skeleton.
  if (follower.index < 0) (void)BoneWorldPosition(follower.bone);
}

void SkeletonAnimation::Place(const Follower& follower) {
  follower.target->SetPosition(follower.index >= 0 ? BoneWorldPosition(follower.index)
                                                   : transform().Position());
}

bool SkeletonAnimation::drivenByAnimator() const {
  const Animator* animator = driver_.Get();
  return animator && animator->IsActiveAndEnabled() && animator->target.Get() == this;
}

void SkeletonAnimation::Step() {
  if (gameObject().IsDestroyed() || !IsActiveAndEnabled() || drivenByAnimator() || !EnsureBuilt()) return;
  instance_.state().Update(engine().clock.deltaTime * timeScale, onEvent);
  Pose();
}

bool SkeletonAnimation::EnsureBuilt() {
  if (!instance_.IsCurrent(data)) Build();
  return instance_.built();
}

void SkeletonAnimation::Build() {
  const bool newData = instance_.Build(data, initialSkin, *this);
  if (!instance_.built()) return;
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
  initialSkin = name;
  if (instance_.built() && instance_.IsCurrent(data)) Pose();
  return true;
}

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
  const Affine2 toPixels{unitX.x - origin.x, unitX.y - origin.y, unitY.x - origin.x,
                         unitY.y - origin.y, origin.x,           origin.y};
  DrawSkeleton(painter, instance_.skeleton(), toPixels, color, instance_.scratch());
}

}  // namespace engine
