/*
 * Gives objects their own timing: scaling in, hiding or destroying themselves after a delay, and
 * playing animations one after another. Delays run either as routines that suspend on a wait or as
 * a countdown in Update. The animation wait shares a flag with a callback placed on the track
 * entry, and that callback holds the only lasting strong reference to it, so the wait can end by
 * the flag being set or by it vanishing.
 */
#include "combat/self_timing.h"

#include <utility>

#include "platform/anim/skeleton.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/core/engine.h"

namespace md {
namespace {

// The countdown runs in float frame steps, which drift by microseconds over a few seconds.
constexpr float kTolerance = 1e-5f;

}  // namespace

void GrowObject::Start() {
  transform().SetLocalScale({0, 0, 0});
  engine().tweens.Scale(transform(), {scale, scale, scale}, m_GrowTime);
}

void HineAfterPlay::OnEnable() {
  StartRoutine(HideLater());
}

engine::Routine HineAfterPlay::HideLater() {
  co_await engine::WaitForSeconds{time};
  gameObject().SetActive(false);
}

void DestroyObject::Update() {
  m_DestroytTime -= engine().clock.deltaTime;
  // A remainder such as 0.000004 s, left by rounding, counts as finished instead of costing
  // another frame.
  if (m_DestroytTime <= kTolerance) engine().Destroy(&gameObject());
}

void AnimatonControler::Awake() {
  skeletonAnimation = gameObject().GetComponentInChildren<engine::SkeletonAnimation>(true);
}

void AnimatonControler::Start() {
  PlaySequence({"attack2", "attack1", "attack3"});
}

void AnimatonControler::PlaySequence(std::vector<std::string> animNames) {
  StartRoutine(PlayAnimations(std::move(animNames)));
}

engine::Routine AnimatonControler::PlayAnimations(std::vector<std::string> animNames) {
  for (const std::string& name : animNames) {
    // Fetched again for each name, because the skeleton may be destroyed while the routine is
    // suspended.
    engine::SkeletonAnimation* skeleton = skeletonAnimation.Get();
    if (!skeleton) co_return;
    // An unknown name is reported by the skeleton and takes no time.
    if (const engine::TrackEntry* entry = skeleton->SetAnimation(name, false))
      co_await engine::WaitForSeconds{entry->animation().duration};
  }
  if (engine::SkeletonAnimation* skeleton = skeletonAnimation.Get())
    skeleton->SetAnimation("idleinair", false);
}

WaitForSpineAnimationComplete::WaitForSpineAnimationComplete(engine::TrackEntry* entry) : trackEntry(entry) {
  if (!trackEntry) return;
  auto notice = std::make_shared<Notice>();
  notice_ = notice;
  // Keep whoever listened before: one entry has a single completion callback.
  trackEntry->onComplete = [notice, previous = std::move(trackEntry->onComplete)] {
    if (previous) previous();
    notice->complete = true;
  };
}

void WaitForSpineAnimationComplete::OnAnimationComplete(engine::TrackEntry* entry) {
  if (entry != trackEntry) return;
  if (auto notice = notice_.lock()) notice->complete = true;
}

bool WaitForSpineAnimationComplete::keepWaiting() const {
  const auto notice = notice_.lock();
  // An expired notice means nothing is left to set the flag; a null entry never had one. Both give
  // false.
  return notice && !notice->complete;
}

void WaitForSpineAnimationComplete::await_suspend(engine::coro::coroutine_handle<> handle) const {
  // Captures the weak notice, not this, so the test neither prolongs the flag's life nor depends
  // on the awaiter.
  engine::detail::Suspend(handle, engine::detail::WaitKind::Until, 0, [notice = notice_] {
    const auto alive = notice.lock();
    return !alive || alive->complete;
  });
}

}  // namespace md
