/*
 * Each step picks a transition, enters its target state, advances the track and then follows
 * `next` links, all through indices resolved beforehand. BindController sizes the per-parameter
 * and per-state arrays, and BindData maps states to animation indices, so both must run before a
 * state is entered. Setters and Play bind on demand and may therefore be called before Start. The
 * track belongs to the SkeletonAnimation when there is one and to this object otherwise. A stored
 * track generation tells the animator's own changes from those made elsewhere.
 */
#include "platform/anim/animator.h"

#include <algorithm>

#include "platform/anim/skeleton_animation.h"
#include "platform/core/engine.h"

namespace engine {
namespace {

// A chain of states that last no time (or `next` loops) must not spin within one frame.
constexpr int kMaxStatesPerStep = 8;

}  // namespace

// The sink captures `this`, so it is tied to this object's address; track updates in Step pass
// their events through it to Dispatch.
Animator::Animator() : sink_([this](const AnimationEvent& event) { Dispatch(event); }) {}

void Animator::Awake() {
  // The step also captures `this`, which is why OnDestroy has to remove it.
  engine().AddActiveAnimationStep(this, [this] { Step(); });  // a hidden one does nothing
  Target();
}

void Animator::Start() {
  // Set even when no controller is bound yet: Step then picks up one assigned later and enters its
  // default state, because `current_` is still -1.
  started_ = true;
  if (!BindController()) return;
  Prepare();
  // A Play made before Start has already chosen a state, which the default must not replace.
  if (current_ < 0) Enter(bound_->defaultState);
}

// Building comes before binding, since BindData may enter a state and so needs the skeleton's
// track. Returns null when there is no skeleton, which callers must allow for.
SkeletonAnimation* Animator::Prepare() {
  SkeletonAnimation* skeleton = Target();
  if (skeleton) skeleton->EnsureBuilt();
  BindData();
  return skeleton;
}

void Animator::OnDestroy() {
  engine().RemoveAnimationStep(this);
  // Another animator may have claimed the skeleton since, as Target overwrites the driver; only a
  // link that still points here is cleared.
  if (SkeletonAnimation* skeleton = target.Get(); skeleton && skeleton->driver_.Get() == this)
    skeleton->driver_ = nullptr;
}

// Looks the component up again while `target` is empty, so a skeleton added later is found by a
// later step. Whichever animator calls this last becomes the driver.
SkeletonAnimation* Animator::Target() {
  if (!target) target = gameObject().GetComponent<SkeletonAnimation>();
  SkeletonAnimation* skeleton = target.Get();
  if (skeleton && skeleton->driver_.Get() != this) skeleton->driver_ = this;
  return skeleton;
}

AnimationState& Animator::Track() {
  SkeletonAnimation* skeleton = target.Get();
  return skeleton ? skeleton->instance_.state() : ownTrack_;
}

// Returns a reference, so the empty result has to be a static that outlives the call. A skeleton's
// own data wins even when it is null; the fallbacks apply only without a skeleton.
const std::shared_ptr<const SkeletonData>& Animator::Data() const {
  static const std::shared_ptr<const SkeletonData> kNone;
  if (const SkeletonAnimation* skeleton = target.Get()) return skeleton->data;
  if (skeletonData) return skeletonData;
  return controller ? controller->animations : kNone;
}

bool Animator::BindController() {
  // An unchanged controller keeps its parameter values and current state. A different one drops
  // them all, because the stored indices mean nothing in another controller.
  if (controller == bound_) return bound_ != nullptr;
  bound_ = controller;
  boundData_ = nullptr;
  current_ = -1;
  ints_.clear();
  triggers_.clear();
  stateAnimations_.clear();
  transitionsFrom_.clear();
  untriggeredFrom_.clear();
  dropEachStep_.clear();
  if (!bound_) return false;
  for (size_t i = 0; i < bound_->parameters.size(); ++i) {
    // Both arrays get a slot for every parameter whatever its type, so one parameter index works
    // in either. An int's trigger slot simply stays 0.
    const AnimatorParameter& p = bound_->parameters[i];
    ints_.push_back(p.defaultValue);
    triggers_.push_back(0);
    if (!p.keep) dropEachStep_.push_back(static_cast<int>(i));
  }
  // Per state, the transitions that may leave it, in the controller's order.
  transitionsFrom_.resize(bound_->states.size());
  untriggeredFrom_.resize(bound_->states.size());
  for (size_t i = 0; i < bound_->transitions.size(); ++i) {
    const AnimatorTransition& t = bound_->transitions[i];
    // An empty `from` means any state. With three states, a transition from {0, 2} is listed under
    // 0 and 2, and one with an empty list under all three.
    for (size_t state = 0; state < transitionsFrom_.size(); ++state)
      if (t.from.empty() ||
          std::find(t.from.begin(), t.from.end(), static_cast<int>(state)) != t.from.end()) {
        transitionsFrom_[state].push_back(static_cast<int>(i));
        if (t.trigger < 0) untriggeredFrom_[state].push_back(static_cast<int>(i));
      }
  }
  return true;
}

void Animator::BindData() {
  const std::shared_ptr<const SkeletonData>& data = Data();  // a reference: no count to bump each step
  if (!target.Get()) ownTrack_.SetData(data);
  // Null data equals the initial `boundData_`, so the emptiness test is what lets the first
  // binding run when there is no data.
  if (data.get() == boundData_ && !stateAnimations_.empty()) return;
  boundData_ = data.get();
  stateAnimations_.assign(bound_->states.size(), -1);
  for (size_t i = 0; i < bound_->states.size(); ++i) {
    const AnimatorState& state = bound_->states[i];
    if (state.animation.empty()) continue;
    stateAnimations_[i] = data ? data->FindAnimation(state.animation) : -1;
    if (stateAnimations_[i] < 0)
      ReportOnce(bound_->source + ": states/" + state.name + ": no animation '" + state.animation + "' in " +
                 (data ? data->source : std::string("(no skeleton data)")));
  }
  // Animation indices belong to the old data, so the current state restarts with the new ones.
  if (current_ >= 0) Enter(current_);
}

// A state without a usable animation clears the track, and StateEnded then treats it as over at
// once.
void Animator::Enter(int state) {
  current_ = state;
  AnimationState& track = Track();
  const int animation = stateAnimations_.empty() ? -1 : stateAnimations_[static_cast<size_t>(state)];
  if (animation >= 0)
    track.SetAnimation(animation, bound_->states[static_cast<size_t>(state)].loop);
  else
    track.ClearTrack();
  // Read after the change above, so that Step does not take it for someone else's and restart the
  // state.
  trackGeneration_ = track.generation();
}

bool Animator::AnyTrigger() const {
  return std::any_of(triggers_.begin(), triggers_.end(), [](char set) { return set != 0; });
}

// Returns the index of the first transition that may fire, or -1; the controller's order is the
// priority. A transition without conditions passes, since all_of holds on an empty list.
int Animator::ChooseTransition() const {
  const AnimatorState& state = bound_->states[static_cast<size_t>(current_)];
  // A transition whose trigger is not set is passed over: without any set, only the rest can fire.
  const auto& candidates = AnyTrigger() ? transitionsFrom_ : untriggeredFrom_;
  for (const int i : candidates[static_cast<size_t>(current_)]) {
    const AnimatorTransition& t = bound_->transitions[static_cast<size_t>(i)];
    // An untriggered transition to the current state is skipped, or it would restart that state
    // every step. A triggered one is allowed and restarts it on purpose.
    if (t.trigger >= 0 ? !triggers_[static_cast<size_t>(t.trigger)] : t.to == current_) continue;
    if (!state.interruptible && !t.force) continue;
    const bool holds = std::all_of(
        t.conditions.begin(), t.conditions.end(),
        [this](const AnimatorCondition& c) { return c.Holds(ints_[static_cast<size_t>(c.parameter)]); });
    if (holds) return i;
  }
  return -1;
}

bool Animator::StateEnded() {
  const AnimatorState& state = bound_->states[static_cast<size_t>(current_)];
  // A looping state never ends by itself, even with a `next`.
  if (state.loop || state.next < 0) return false;
  const TrackEntry* entry = Track().current();
  return !entry || entry->finished();
}

void Animator::Step() {
  if (!started_ || gameObject().IsDestroyed() || !IsActiveAndEnabled() || !BindController()) return;
  SkeletonAnimation* skeleton = Prepare();
  AnimationState& track = Track();
  // Someone else replaced or cleared the track (a rebuilt skeleton): restart the state.
  if (current_ < 0 || track.generation() != trackGeneration_)
    Enter(current_ < 0 ? bound_->defaultState : current_);

  const int transition = ChooseTransition();
  if (transition >= 0) {
    const int taken = bound_->transitions[static_cast<size_t>(transition)].trigger;
    if (taken >= 0) triggers_[static_cast<size_t>(taken)] = 0;
  }
  // Done before the track advances, so a trigger set by an event handler survives until the next
  // step's choice. Kept triggers stay set until a transition takes them or they are reset.
  for (const int i : dropEachStep_) triggers_[static_cast<size_t>(i)] = 0;
  if (transition >= 0) Enter(bound_->transitions[static_cast<size_t>(transition)].to);

  const float scale = skeleton ? skeleton->timeScale : 1.0f;
  // With a delta of 0.02, speed 1.5 and timeScale 2, the track advances by 0.06.
  track.Update(engine().clock.deltaTime * speed * scale, sink_);
  // A state entered in this step (by a transition, a handler or `next`) starts now: its time-0
  // events fire in this frame.
  for (int i = 0; i < kMaxStatesPerStep; ++i) {
    // A pass either starts an entry or moves on to `next`, so an animated state reached through
    // `next` takes two of the eight passes. A chain that is longer continues in the next step.
    if (const TrackEntry* entry = track.current(); entry && !entry->started()) {
      track.Update(0, sink_);
      continue;
    }
    if (!StateEnded()) break;
    Enter(bound_->states[static_cast<size_t>(current_)].next);
  }
  // Posed last, so the skeleton shows the state reached after transitions, handlers and `next`.
  if (skeleton) skeleton->Pose();
}

void Animator::Dispatch(const AnimationEvent& event) {
  // A depth count rather than a flag, because a handler may cause another dispatch. New handlers
  // join only when the outermost one ends; growing `handlers_` earlier could move the function
  // that is running.
  ++dispatching_;
  for (size_t i = 0; i < handlers_.size(); ++i)
    if (handlers_[i].event == event.name) handlers_[i].run();
  if (--dispatching_ == 0 && !added_.empty()) {
    for (Handler& h : added_) handlers_.push_back(std::move(h));
    added_.clear();
  }
}

void Animator::AddEventHandler(std::string event, std::function<void()> handler) {
  // An empty function would throw when called, so it is not stored.
  if (!handler) return;
  (dispatching_ > 0 ? added_ : handlers_).push_back({std::move(event), std::move(handler)});
}

// Looks in `controller`, which may be newer than `bound_`. Setters must call BindController before
// using the index, or it could miss the arrays of the old controller.
int Animator::Parameter(std::string_view name, AnimatorParameter::Type type) const {
  if (!controller) {
    ReportOnce("an animator without a controller was given '" + std::string(name) + "'");
    return -1;
  }
  const int index = controller->FindParameter(name);
  if (index < 0 || controller->parameters[static_cast<size_t>(index)].type != type) {
    ReportOnce(controller->source + ": no " + (type == AnimatorParameter::Type::Int ? "int" : "trigger") +
               " parameter '" + std::string(name) + "'");
    return -1;
  }
  return index;
}

void Animator::SetTrigger(std::string_view name) {
  const int index = Parameter(name, AnimatorParameter::Type::Trigger);
  if (index >= 0 && BindController()) triggers_[static_cast<size_t>(index)] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
  const int index = Parameter(name, AnimatorParameter::Type::Trigger);
  if (index >= 0 && BindController()) triggers_[static_cast<size_t>(index)] = 0;
}

void Animator::SetInteger(std::string_view name, int value) {
  const int index = Parameter(name, AnimatorParameter::Type::Int);
  if (index >= 0 && BindController()) ints_[static_cast<size_t>(index)] = value;
}

int Animator::GetInteger(std::string_view name) const {
  const int index = Parameter(name, AnimatorParameter::Type::Int);
  if (index < 0) return 0;
  // Being const, this cannot bind, so until a new controller is bound its default is the value
  // reported.
  if (controller == bound_) return ints_[static_cast<size_t>(index)];
  return controller->parameters[static_cast<size_t>(index)].defaultValue;
}

bool Animator::Play(std::string_view state) {
  const int index = controller ? controller->FindState(state) : -1;
  if (index < 0) {
    ReportOnce((controller ? controller->source : std::string("an animator without a controller")) +
               ": no state '" + std::string(state) + "'");
    return false;
  }
  if (!BindController()) return false;
  // Binding first means Enter finds the new controller's animation index; a state still current
  // may be re-entered here before the requested one replaces it.
  Prepare();
  Enter(index);
  return true;
}

const std::string& Animator::currentState() const {
  static const std::string kNone;
  return bound_ && current_ >= 0 ? bound_->states[static_cast<size_t>(current_)].name : kNone;
}

float Animator::stateTime() const {
  const SkeletonAnimation* skeleton = target.Get();
  const TrackEntry* entry = skeleton ? skeleton->instance_.state().current() : ownTrack_.current();
  return entry ? static_cast<float>(entry->time()) : 0.0f;
}

// The whole text is the key, kept per animator, so a bad name used every frame logs once while a
// different name still gets its own line.
void Animator::ReportOnce(const std::string& text) const {
  if (std::find(reported_.begin(), reported_.end(), text) != reported_.end()) return;
  reported_.push_back(text);
  engine().log.Error(text + " (" + gameObject().Path() + ")");
}

}  // namespace engine
