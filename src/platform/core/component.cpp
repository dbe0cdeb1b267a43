#include "platform/core/component.h"

#include "platform/core/engine.h"

namespace engine {

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  if (hasUpdate_) engine().HierarchyChanged();
  engine().EnabledChanged();
  if (!gameObject_->ActiveInHierarchy()) return;
  if (value)
    engine().Activate(this);
  else
    engine().Deactivate(this, false);  // disabling a component keeps its routines
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // Like a deactivated object, an inactive one runs no routines.
  if (!gameObject_->ActiveInHierarchy() || gameObject_->IsDestroyed()) return {};
  return engine().routines.Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle handle) {
  engine().routines.Stop(handle);
}

void Component::StopAllRoutines() {
  engine().routines.StopAllOwnedBy(this);
}

}  // namespace engine
