#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"

namespace engine {
class SkeletonAnimation;
class TrackEntry;
}  // namespace engine

namespace md {

// Small components that effect templates and decorations carry to time themselves.

// Grows in from nothing when it starts.
class GrowObject : public engine::Component {
 public:
  float m_GrowTime = 0.3f;
  float scale = 1;

  void Start() override;
};

// Hides its object a while after each time it is shown.
class HineAfterPlay : public engine::Component {
 public:
  void SetTime(float seconds) { time = seconds; }
  void OnEnable() override;

 private:
  engine::Routine HideLater();
  float time = 1;
};

// Destroys its object once its time has run out, counted in frames' durations.
class DestroyObject : public engine::Component {
 public:
  float m_DestroytTime = 1;

  void Update() override;
};

// Marks the trail effects; no behaviour of its own.
class TrailFx : public engine::Component {};

// Plays a fixed attack sequence on the skeleton of its object, then settles in the air pose.
class AnimatonControler : public engine::Component {
 public:
  void Awake() override;
  void Start() override;
  void PlaySequence(std::vector<std::string> animNames);
  // Names are copied: the routine outlives the caller's list.
  engine::Routine PlayAnimations(std::vector<std::string> animNames);

 private:
  engine::Weak<engine::SkeletonAnimation> skeletonAnimation;  // on this object or below it
};

// A routine wait that ends when one track entry's animation completes:
//   co_await WaitForSpineAnimationComplete{skeleton->SetAnimation("attack1", false)};
// An entry that is replaced (or dies) before completing never will: the wait ends rather than hang,
// and a null entry does not wait at all.
class WaitForSpineAnimationComplete {
 public:
  explicit WaitForSpineAnimationComplete(engine::TrackEntry* trackEntry);

  // Ends the wait, as the entry's completion does (the callback set at creation flags the same notice).
  void OnAnimationComplete(engine::TrackEntry* entry);
  // The waiting test the routine system asks every frame.
  bool keepWaiting() const;

  bool await_ready() const { return !keepWaiting(); }
  void await_suspend(engine::coro::coroutine_handle<> handle) const;
  void await_resume() const noexcept {}

 private:
  // Shared with the callback on the entry, which owns it: it lives as long as the subscription.
  struct Notice {
    bool complete = false;
  };

  engine::TrackEntry* trackEntry = nullptr;
  std::weak_ptr<Notice> notice_;
};

}  // namespace md
