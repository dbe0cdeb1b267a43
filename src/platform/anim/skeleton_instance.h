#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/anim/skeleton.h"

namespace engine {

class Component;

// What a world skeleton and a UI skeleton have in common: one skeleton built from shared data with
// its skin, its animation track, and the faults it reports once each.
class SkeletonInstance {
 public:
  // Whether the skeleton is built from `data` (or nothing is built and there is no data).
  bool IsCurrent(const std::shared_ptr<const SkeletonData>& data) const;
  // Builds from `data` with `skin` (an unknown skin reported); true when the track's data changed.
  bool Build(const std::shared_ptr<const SkeletonData>& data, const std::string& skin,
             const Component& owner);
  // False (reported) for a skin `data` lacks; applies it to the built skeleton otherwise.
  bool SetSkin(const std::shared_ptr<const SkeletonData>& data, const std::string& name,
               const Component& owner);
  // The track's pose on the skeleton (its bones worked out as they are read).
  void Pose();
  // Writes `text` and the owner's path once per text.
  void ReportOnce(const Component& owner, const std::string& text) const;

  bool built() const { return skeleton_.has_value(); }
  Skeleton& skeleton() { return *skeleton_; }
  AnimationState& state() { return state_; }
  const AnimationState& state() const { return state_; }
  std::vector<Vector2>& scratch() { return scratch_; }

 private:
  std::optional<Skeleton> skeleton_;
  AnimationState state_;
  std::vector<Vector2> scratch_;
};

}  // namespace engine
