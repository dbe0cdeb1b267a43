#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/anim/skeleton.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace engine {

class SkeletonAnimation;

// Runs a controller's state machine and plays each state's animation. It drives the
// SkeletonAnimation on its object (or `target`); without one, it still keeps time and raises events,
// timing its states with `skeletonData`, else the controller's own animations.
// Each frame, in the animation phase: the first transition that applies fires, unused triggers
// are cleared, then time advances by clock.deltaTime * speed (times the skeleton's timeScale) and
// the passed events run their handlers.
class Animator : public Component {
 public:
  std::shared_ptr<const AnimatorController> controller;
  std::shared_ptr<const SkeletonData> skeletonData;  // only when there is no SkeletonAnimation
  Weak<SkeletonAnimation> target;                    // found on the object when not set
  float speed = 1;

  Animator();
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Unknown names and wrong types are reported once each and ignored.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  // Enters a state at once, at time 0; false (reported) for an unknown state.
  bool Play(std::string_view state);

  // Empty before the first state.
  const std::string& currentState() const;
  // Seconds of animation time in the current state.
  float stateTime() const;

  // Runs `handler` each time an animation event of that name fires; several per name run in the
  // order they were added. Events without a handler are ignored.
  void AddEventHandler(std::string event, std::function<void()> handler);

 private:
  struct Handler {
    std::string event;
    std::function<void()> run;
  };

  void Step();
  // Sizes the parameters for a new controller; false without one.
  bool BindController();
  // Finds each state's animation in the data in use; re-enters the state when the data changed.
  void BindData();
  SkeletonAnimation* Target();
  // Target found and built, data bound.
  SkeletonAnimation* Prepare();
  AnimationState& Track();
  const std::shared_ptr<const SkeletonData>& Data() const;
  void Enter(int state);
  int ChooseTransition() const;
  bool AnyTrigger() const;
  bool StateEnded();
  void Dispatch(const AnimationEvent& event);
  int Parameter(std::string_view name, AnimatorParameter::Type type) const;
  void ReportOnce(const std::string& text) const;

  std::shared_ptr<const AnimatorController> bound_;
  const SkeletonData* boundData_ = nullptr;
  std::vector<int> ints_;
  std::vector<char> triggers_;
  std::vector<int> stateAnimations_;
  std::vector<std::vector<int>> transitionsFrom_;  // per state: the transitions that may leave it
  // Per state: those of them without a trigger, all that can fire while no trigger is set (most steps).
  std::vector<std::vector<int>> untriggeredFrom_;
  std::vector<int> dropEachStep_;  // the triggers not kept once a step has passed
  int current_ = -1;
  uint32_t trackGeneration_ = 0;
  bool started_ = false;
  AnimationState ownTrack_;
  AnimationState::EventSink sink_;
  std::vector<Handler> handlers_;
  std::vector<Handler> added_;  // added while handlers run; joins after
  int dispatching_ = 0;
  mutable std::vector<std::string> reported_;
};

}  // namespace engine
