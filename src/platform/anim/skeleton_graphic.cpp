#include "platform/anim/skeleton_graphic.h"

#include <algorithm>

#include "platform/anim/skeleton_draw.h"
#include "platform/core/engine.h"
#include "platform/render/painter.h"

namespace engine {

void SkeletonGraphic::Awake() {
  engine().AddAnimationStep(this, [this] { Step(); });
}

void SkeletonGraphic::OnDestroy() {
  engine().RemoveAnimationStep(this);
}

void SkeletonGraphic::Step() {
  if (gameObject().IsDestroyed() || !IsActiveAndEnabled() || !EnsureBuilt()) return;
  const Clock& clock = engine().clock;
  state_.Update((unscaledTime ? clock.unscaledDeltaTime : clock.deltaTime) * timeScale, {});
  Pose();
}

bool SkeletonGraphic::EnsureBuilt() {
  const bool current = skeleton_ ? skeleton_->sharedData() == data : !data;
  if (!current) Build();
  return skeleton_.has_value();
}

void SkeletonGraphic::Build() {
  skeleton_.reset();
  bounds_ = {};
  if (!data) {
    state_.SetData(nullptr);
    return;
  }
  const bool newData = state_.data() != data;
  skeleton_.emplace(data);
  if (!skeleton_->SetSkin(initialSkin)) ReportOnce(data->source + ": no skin '" + initialSkin + "'");
  // The fit comes from the still setup pose, so the figure does not breathe inside its card.
  if (!skeleton_->Bounds(bounds_)) bounds_ = {};
  state_.SetData(data);
  if (newData && !animationName.empty() && !state_.SetAnimation(animationName, loop))
    ReportOnce(data->source + ": no animation '" + animationName + "'");
  Pose();
}

void SkeletonGraphic::Initialize(bool overwrite) {
  if (overwrite)
    Build();
  else
    EnsureBuilt();
}

bool SkeletonGraphic::SetSkin(const std::string& name) {
  if (data && !name.empty() && data->FindSkin(name) < 0) {
    engine().log.Error(data->source + ": no skin '" + name + "' (" + gameObject().Path() + ")");
    return false;
  }
  initialSkin = name;
  if (skeleton_ && skeleton_->sharedData() == data) {
    skeleton_->SetSkin(name);
    skeleton_->SetToSetupPose();
    skeleton_->UpdateWorldTransforms();
    if (!skeleton_->Bounds(bounds_)) bounds_ = {};
    Pose();
  }
  return true;
}

Skeleton* SkeletonGraphic::skeleton() {
  return EnsureBuilt() ? &*skeleton_ : nullptr;
}

void SkeletonGraphic::Pose() {
  state_.Apply(*skeleton_);
  skeleton_->UpdateWorldTransforms();
}

void SkeletonGraphic::Draw(Painter& painter, const PixelRect& rect, float alpha) {
  if (!EnsureBuilt() || bounds_.width <= 0 || bounds_.height <= 0 || rect.width <= 0 || rect.height <= 0)
    return;
  const float scale = std::min(rect.width / bounds_.width, rect.height / bounds_.height);
  // Mirrored elements show the figure facing the other way, as mirrored pictures do.
  const float facing = transform().LossyScale().x < 0 ? -1.0f : 1.0f;
  const float centreX = bounds_.x + bounds_.width / 2;
  // Pixels have y down: the lowest point of the figure lands on the rectangle's bottom edge.
  const Affine2 toPixels{scale * facing,
                         0,
                         0,
                         -scale,
                         rect.x + rect.width / 2 - centreX * scale * facing,
                         rect.y + rect.height + bounds_.y * scale};
  const Color tint{color.r, color.g, color.b, color.a * alpha};
  DrawSkeleton(painter, *skeleton_, toPixels, tint, scratch_);
}

void SkeletonGraphic::ReportOnce(const std::string& text) {
  if (std::find(reported_.begin(), reported_.end(), text) != reported_.end()) return;
  reported_.push_back(text);
  engine().log.Error(text + " (" + gameObject().Path() + ")");
}

}  // namespace engine
