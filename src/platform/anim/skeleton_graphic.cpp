#include "platform/anim/skeleton_graphic.h"

#include <algorithm>

#include "platform/anim/skeleton_draw.h"
#include "platform/core/engine.h"
#include "platform/render/painter.h"

namespace engine {

void SkeletonGraphic::Awake() {
  engine().AddActiveAnimationStep(this, [this] { Step(); });  // a hidden one does nothing
}

void SkeletonGraphic::OnDestroy() {
  engine().RemoveAnimationStep(this);
}

void SkeletonGraphic::Step() {
  // A figure that nobody will see feeds nothing else: a run that draws nothing leaves it unbuilt.
  if (engine().config().drawsNothing) return;
  if (gameObject().IsDestroyed() || !IsActiveAndEnabled() || !EnsureBuilt()) return;
  const Clock& clock = engine().clock;
  instance_.state().Update((unscaledTime ? clock.unscaledDeltaTime : clock.deltaTime) * timeScale, {});
  instance_.Pose();
}

bool SkeletonGraphic::EnsureBuilt() {
  if (rebuildDue_ || !instance_.IsCurrent(data)) Build();
  return instance_.built();
}

void SkeletonGraphic::Build() {
  rebuildDue_ = false;
  bounds_ = {};
  const bool newData = instance_.Build(data, initialSkin, *this);
  if (!instance_.built()) return;
  boundsDue_ = true;
  if (newData && !animationName.empty() && !instance_.state().SetAnimation(animationName, loop))
    instance_.ReportOnce(*this, data->source + ": no animation '" + animationName + "'");
  instance_.Pose();
}

void SkeletonGraphic::Initialize(bool overwrite) {
  // Built when next stepped, drawn or read: most cards of the collection are never shown.
  if (overwrite) rebuildDue_ = true;
}

bool SkeletonGraphic::SetSkin(const std::string& name) {
  if (!instance_.SetSkin(data, name, *this)) return false;
  initialSkin = name;
  if (instance_.built() && instance_.IsCurrent(data)) {
    boundsDue_ = true;
    instance_.Pose();
  }
  return true;
}

void SkeletonGraphic::FitBounds() {
  boundsDue_ = false;
  // The fit comes from the still setup pose with the skin, so the figure does not breathe inside
  // its card; the track's pose is put back after.
  Skeleton& skeleton = instance_.skeleton();
  skeleton.SetToSetupPose();
  if (!skeleton.Bounds(bounds_)) bounds_ = {};
  instance_.Pose();
}

Skeleton* SkeletonGraphic::skeleton() {
  return EnsureBuilt() ? &instance_.skeleton() : nullptr;
}

void SkeletonGraphic::Draw(Painter& painter, const PixelRect& rect, float alpha) {
  if (!EnsureBuilt()) return;
  if (boundsDue_) FitBounds();
  if (bounds_.width <= 0 || bounds_.height <= 0 || rect.width <= 0 || rect.height <= 0) return;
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
  DrawSkeleton(painter, instance_.skeleton(), toPixels, tint, instance_.scratch());
}

}  // namespace engine
