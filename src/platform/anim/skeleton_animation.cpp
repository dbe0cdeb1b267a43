#include "platform/anim/skeleton_animation.h"

#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/anim/skeleton_draw.h"
#include "platform/core/engine.h"

namespace engine {

void SkeletonAnimation::Awake() {
  engine().AddAnimationStep(this, [this] { Step(); });
}

void SkeletonAnimation::OnDestroy() {
  engine().RemoveAnimationStep(this);
}

bool SkeletonAnimation::drivenByAnimator() const {
  const Animator* animator = driver_.Get();
  return animator && animator->IsActiveAndEnabled() && animator->target.Get() == this;
}

void SkeletonAnimation::Step() {
  if (gameObject().IsDestroyed() || !IsActiveAndEnabled() || drivenByAnimator() || !EnsureBuilt()) return;
  state_.Update(engine().clock.deltaTime * timeScale, onEvent);
  Pose();
}

bool SkeletonAnimation::EnsureBuilt() {
  const bool current = skeleton_ ? skeleton_->sharedData() == data : !data;
  if (!current) Build();
  return skeleton_.has_value();
}

void SkeletonAnimation::Build() {
  skeleton_.reset();
  if (!data) {
    state_.SetData(nullptr);
    return;
  }
  const bool newData = state_.data() != data;
  skeleton_.emplace(data);
  if (!skeleton_->SetSkin(initialSkin)) ReportOnce(data->source + ": no skin '" + initialSkin + "'");
  state_.SetData(data);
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
  if (data && !name.empty() && data->FindSkin(name) < 0) {
    engine().log.Error(data->source + ": no skin '" + name + "' (" + gameObject().Path() + ")");
    return false;
  }
  initialSkin = name;
  if (skeleton_ && skeleton_->sharedData() == data) {
    skeleton_->SetSkin(name);
    Pose();
  }
  return true;
}

TrackEntry* SkeletonAnimation::SetAnimation(std::string_view name, bool loopIt) {
  EnsureBuilt();
  TrackEntry* entry = state_.SetAnimation(name, loopIt);
  if (!entry && data) ReportOnce(data->source + ": no animation '" + std::string(name) + "'");
  return entry;
}

Skeleton* SkeletonAnimation::skeleton() {
  return EnsureBuilt() ? &*skeleton_ : nullptr;
}

void SkeletonAnimation::Pose() {
  if (!skeleton_) return;
  state_.Apply(*skeleton_);
  skeleton_->UpdateWorldTransforms();
}

Vector3 SkeletonAnimation::BoneWorldPosition(std::string_view bone) {
  if (!EnsureBuilt()) return transform().Position();
  const int index = data->FindBone(bone);
  if (index < 0) {
    ReportOnce(data->source + ": no bone '" + std::string(bone) + "'");
    return transform().Position();
  }
  const Affine2& m = skeleton_->BoneMatrix(index);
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
  DrawSkeleton(painter, *skeleton_, toPixels, color, scratch_);
}

void SkeletonAnimation::ReportOnce(const std::string& text) {
  if (std::find(reported_.begin(), reported_.end(), text) != reported_.end()) return;
  reported_.push_back(text);
  engine().log.Error(text + " (" + gameObject().Path() + ")");
}

}  // namespace engine
