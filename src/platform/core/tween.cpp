/*
 * Runs timed changes of numbers, colours and transform vectors. Each factory call takes a tween
 * through Make, stores its ends and returns a reference for chaining settings. Advance, run once a
 * frame after the clock has moved, adds the frame time, eases the progress and hands it to Apply.
 * A killed or completed tween is marked finished but stays in tweens_ until the sweep at the end
 * of Advance, so indexes and references hold while callbacks kill or create tweens mid-loop.
 */
#include "platform/core/tween.h"

#include <algorithm>

#include "platform/core/clock.h"

namespace engine {
namespace {
// Summed frame times can fall just short of the duration; a pass within this many seconds of its
// end counts as done.
constexpr double kTimeEpsilon = 1e-6;
constexpr int kMaxLoopsPerFrame = 64;  // a huge frame step must not spin on short loops
}  // namespace

Tween& Tween::SetEase(Ease ease) {
  ease_ = ease;
  // Replaces any overshoot and period set earlier, so numbers meant for another ease do not carry
  // over.
  params_ = DefaultParams(ease);
  return *this;
}

Tween& Tween::SetEase(Ease ease, float overshoot, float period) {
  ease_ = ease;
  params_ = {overshoot, period};
  return *this;
}

Tween& Tween::SetEase(std::string_view name) {
  if (auto ease = EaseFromName(name)) SetEase(*ease);
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  loops_ = loops == 0 ? 1 : loops;
  loopType_ = type;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  delay_ = std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
  ignoreTimeScale_ = ignoreTimeScale;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  onComplete_ = std::move(callback);
  return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> callback) {
  onStepComplete_ = std::move(callback);
  return *this;
}

TweenManager::TweenManager(const Clock& clock) : clock_(clock) {
  // A fight runs a few dozen tweens at once: room for them up front, so the first hits allocate nothing.
  tweens_.reserve(kPrepared);
  pool_.reserve(kPrepared);
  for (size_t i = 0; i < kPrepared; ++i) pool_.push_back(std::make_unique<Tween>());
  made_ = kPrepared;
}

// Apply calls its callable unchecked, and an empty std::function throws, so callers ask here
// first. The transform kinds need no test: OfTransform sets kind_ and target_ together.
bool Tween::HasApply() const {
  switch (kind_) {
    case Kind::Custom:
    case Kind::Value:
      return static_cast<bool>(apply_);
    case Kind::Color:
      return static_cast<bool>(colorSetter_);
    case Kind::Move:
    case Kind::MoveLocal:
    case Kind::Scale:
      return true;
  }
  return false;
}

void Tween::Apply(float t) {
  switch (kind_) {
    case Kind::Custom:
      apply_(t);
      break;
    case Kind::Value:
      apply_(Lerp(fromValue_, toValue_, t));
      break;
    case Kind::Move:
      target_->SetPosition(Vector3::Lerp(from3_, to3_, t));
      break;
    case Kind::MoveLocal:
      target_->SetLocalPosition(Vector3::Lerp(from3_, to3_, t));
      break;
    case Kind::Scale:
      target_->SetLocalScale(Vector3::Lerp(from3_, to3_, t));
      break;
    case Kind::Color:
      colorSetter_(Color::Lerp(fromColor_, toColor_, t));
      break;
  }
}

Tween& TweenManager::Make(GameObject* owner, const void* key, float duration) {
  std::unique_ptr<Tween> tween;
  if (pool_.empty()) {
    tween = std::make_unique<Tween>();
    // Room for every tween there is, running and pooled: when they all finish in a later frame,
    // putting them back allocates nothing.
    if (++made_ > pool_.capacity()) {
      // With room for 64, the 65th tween raises both vectors to at least 130.
      pool_.reserve(2 * made_);
      tweens_.reserve(2 * made_);
    }
  } else {
    tween = std::move(pool_.back());
    pool_.pop_back();
  }
  // A reused tween gets a fresh id, so an id kept from its earlier life no longer matches in
  // KillById or IsActive.
  tween->id_ = nextId_++;
  tween->owner_ = owner;
  // The weak reference reads null both for no owner and for a destroyed one; this flag lets
  // Advance tell them apart.
  tween->hasOwner_ = owner != nullptr;
  tween->key_ = key;
  tween->duration_ = std::max(0.0f, duration);
  tween->createdFrame_ = clock_.frameCount;
  tweens_.push_back(std::move(tween));
  return *tweens_.back();
}

Tween& TweenManager::Create(GameObject* owner, const void* key, float duration,
                            std::function<void(float)> apply) {
  Tween& tween = Make(owner, key, duration);
  tween.apply_ = std::move(apply);
  return tween;
}

Tween& TweenManager::Value(GameObject* owner, float from, float to, float duration,
                           std::function<void(float)> setter) {
  Tween& tween = Make(owner, owner, duration);
  tween.kind_ = Tween::Kind::Value;
  tween.fromValue_ = from;
  tween.toValue_ = to;
  tween.apply_ = std::move(setter);
  return tween;
}

Tween& TweenManager::OfTransform(Transform& transform, Tween::Kind kind, Vector3 from, Vector3 to,
                                 float duration) {
  // Kill finds the tween by the transform or by its object. Having the object as owner also lets
  // Advance drop the tween before it touches target_ when that object is gone.
  Tween& tween = Make(&transform.gameObject(), &transform, duration);
  tween.kind_ = kind;
  tween.target_ = &transform;
  tween.from3_ = from;
  tween.to3_ = to;
  return tween;
}

Tween& TweenManager::Move(Transform& transform, Vector3 endWorld, float duration) {
  // The start is read at creation, not when the delay ends, so a move made in between is
  // overwritten by the first Apply.
  return OfTransform(transform, Tween::Kind::Move, transform.Position(), endWorld, duration);
}

Tween& TweenManager::MoveLocal(Transform& transform, Vector3 endLocal, float duration) {
  return OfTransform(transform, Tween::Kind::MoveLocal, transform.LocalPosition(), endLocal, duration);
}

Tween& TweenManager::Scale(Transform& transform, Vector3 endScale, float duration) {
  return OfTransform(transform, Tween::Kind::Scale, transform.LocalScale(), endScale, duration);
}

Tween& TweenManager::ColorTo(GameObject* owner, const void* key, Color from, Color to, float duration,
                             std::function<void(Color)> setter) {
  Tween& tween = Make(owner, key, duration);
  tween.kind_ = Tween::Kind::Color;
  tween.fromColor_ = from;
  tween.toColor_ = to;
  tween.colorSetter_ = std::move(setter);
  return tween;
}

void TweenManager::Finish(Tween& tween, bool runCallback) {
  // Set before the callback, so a Kill made from inside it skips this tween instead of completing
  // it again.
  tween.finished_ = true;
  if (runCallback && tween.onComplete_) {
    // Held apart while it runs: it may kill or create tweens. A finished tween is only reused
    // after the frame's sweep, so it cannot be handed out under its own callback.
    auto callback = std::move(tween.onComplete_);
    tween.onComplete_ = nullptr;
    callback();
  }
}

int TweenManager::Kill(const void* target, bool complete) {
  // Null would otherwise match tweens that have no key or no living owner.
  if (!target) return 0;
  int killed = 0;
  // Fixed before any callback runs: tweens that completion callbacks add for the same target are
  // left running.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    Tween& tween = *tweens_[i];
    if (tween.finished_) continue;
    if (tween.key_ != target && tween.owner_.Get() != target) continue;
    ++killed;
    if (complete) {
      // A yoyo with an even number of passes ends where it began: with 2 loops the second runs
      // backwards, to progress 0. Endless loops have no last pass and jump to 1.
      const bool backwards = tween.loopType_ == LoopType::Yoyo && tween.loops_ > 0 && tween.loops_ % 2 == 0;
      if (tween.HasApply()) tween.Apply(Evaluate(tween.ease_, backwards ? 0.0f : 1.0f, tween.params_));
    }
    Finish(tween, complete);
  }
  return killed;
}

void TweenManager::KillById(TweenId id, bool complete) {
  for (size_t i = 0; i < tweens_.size(); ++i) {
    Tween& tween = *tweens_[i];
    if (tween.id_ != id || tween.finished_) continue;
    if (complete && tween.HasApply()) tween.Apply(Evaluate(tween.ease_, 1.0f, tween.params_));
    Finish(tween, complete);
    return;
  }
}

bool TweenManager::IsActive(TweenId id) const {
  // Finished tweens stay listed until the sweep, so a matching id alone does not mean running.
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [id](const auto& t) { return t->id_ == id && !t->finished_; });
}

size_t TweenManager::Count() const {
  return static_cast<size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->finished_; }));
}

void TweenManager::Advance() {
  const int64_t frame = clock_.frameCount;
  const size_t count = tweens_.size();  // tweens made by callbacks below start next frame
  for (size_t i = 0; i < count; ++i) {
    Tween& tween = *tweens_[i];
    if (tween.finished_ || tween.createdFrame_ >= frame) continue;
    if (tween.hasOwner_ && !tween.owner_.Get()) {
      tween.finished_ = true;  // its object is gone: die quietly
      continue;
    }
    tween.elapsed_ +=
        static_cast<double>(tween.ignoreTimeScale_ ? clock_.unscaledDeltaTime : clock_.deltaTime);
    double local = tween.elapsed_ - static_cast<double>(tween.delay_);
    if (local < 0) continue;
    const double duration = static_cast<double>(tween.duration_);
    // One long frame may finish several passes. Time left when the guard runs out stays in
    // elapsed_ for later frames. A step callback that kills the tween ends the loop through
    // finished_.
    for (int guard = 0; guard < kMaxLoopsPerFrame && !tween.finished_; ++guard) {
      const bool backwards = tween.loopType_ == LoopType::Yoyo && tween.completedLoops_ % 2 == 1;
      if (duration > 0 && local + kTimeEpsilon < duration) {
        const float p = static_cast<float>(local / duration);
        if (tween.HasApply()) tween.Apply(Evaluate(tween.ease_, backwards ? 1 - p : p, tween.params_));
        break;
      }
      if (tween.HasApply()) tween.Apply(Evaluate(tween.ease_, backwards ? 0.0f : 1.0f, tween.params_));
      ++tween.completedLoops_;
      // A zero duration ends after one pass whatever loops_ says, since further passes would use
      // up no time. The last pass runs onComplete_ but not onStepComplete_.
      const bool again = duration > 0 && (tween.loops_ < 0 || tween.completedLoops_ < tween.loops_);
      if (!again) {
        Finish(tween, true);
        break;
      }
      // The delay stays inside elapsed_, so it is waited out once, not before each pass. With
      // delay 1, duration 2 and 3.5 elapsed, local drops from 2.5 to 0.5 and elapsed_ to 1.5, and
      // the next turn works with progress 0.25.
      local -= duration;
      tween.elapsed_ -= duration;
      if (tween.onStepComplete_) {
        // Moved out while it runs (no copy), and back unless it gave the tween a new one.
        auto callback = std::move(tween.onStepComplete_);
        tween.onStepComplete_ = nullptr;
        callback();
        if (!tween.onStepComplete_) tween.onStepComplete_ = std::move(callback);
      }
    }
  }
  // Finished tweens go back to the pool, their callables (and what those hold) released now, as
  // destroying them did.
  size_t kept = 0;
  // Running tweens slide down in order: with indexes 1 and 3 of 0 to 4 finished, 2 moves to 1, 4
  // moves to 2 and kept ends at 3. The resize then drops the emptied slots.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    if (!tweens_[i]->finished_) {
      if (kept != i) tweens_[kept] = std::move(tweens_[i]);
      ++kept;
      continue;
    }
    std::unique_ptr<Tween> done = std::move(tweens_[i]);
    *done = Tween{};
    pool_.push_back(std::move(done));
  }
  tweens_.resize(kept);
}

}  // namespace engine
