/*
 * Ties one skeleton to its shared data, skin and animation track. Build replaces the skeleton and
 * gives the track the same data, and Pose then writes the track's state onto it. Data is compared
 * by pointer, so equal contents in another object count as new.
 */
#include "platform/anim/skeleton_instance.h"

#include "platform/core/component.h"
#include "platform/core/engine.h"

namespace engine {

bool SkeletonInstance::IsCurrent(const std::shared_ptr<const SkeletonData>& data) const {
  return skeleton_ ? skeleton_->sharedData() == data : !data;
}

bool SkeletonInstance::Build(const std::shared_ptr<const SkeletonData>& data, const std::string& skin,
                             const Component& owner) {
  skeleton_.reset();
  if (!data) {
    state_.SetData(nullptr);
    return false;
  }
  // Must be read before SetData below, which would make the two equal.
  const bool newData = state_.data() != data;
  skeleton_.emplace(data);
  if (!skeleton_->SetSkin(skin)) ReportOnce(owner, data->source + ": no skin '" + skin + "'");
  state_.SetData(data);
  return newData;
}

bool SkeletonInstance::SetSkin(const std::shared_ptr<const SkeletonData>& data, const std::string& name,
                               const Component& owner) {
  // Null data and an empty name skip this lookup and are accepted.
  if (data && !name.empty() && data->FindSkin(name) < 0) {
    owner.engine().log.Error(data->source + ": no skin '" + name + "' (" + owner.gameObject().Path() + ")");
    return false;
  }
  if (skeleton_ && skeleton_->sharedData() == data) skeleton_->SetSkin(name);
  return true;
}

void SkeletonInstance::Pose() {
  if (!skeleton_) return;
  state_.Apply(*skeleton_);  // the bones are worked out as they are read
}

void SkeletonInstance::ReportOnce(const Component& owner, const std::string& text) const {
  const std::string where = text + " (" + owner.gameObject().Path() + ")";
  // The path is part of the key, so two owners with the same fault are both reported.
  owner.engine().log.ErrorOnce(where, where);
}

}  // namespace engine
