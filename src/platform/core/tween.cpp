#include "platform/core/tween.h"

#include <algorithm>

#include "platform/core/clock.h"

namespace engine {
namespace {
constexpr double kTimeEpsilon = 1e-6;
constexpr int kMaxLoopsPerFrame = 64;  // a huge frame step must not spin on short loops
}  // namespace

Tween& Tween::SetEase(Ease ease) {
  ease_ = ease;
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

Tween& TweenManager::Create(GameObject* owner, const void* key, float duration,
                            std::function<void(float)> apply) {
  auto tween = std::make_unique<Tween>();
  tween->id_ = nextId_++;
  tween->owner_ = owner;
  tween->hasOwner_ = owner != nullptr;
  tween->key_ = key;
  tween->duration_ = std::max(0.0f, duration);
  tween->apply_ = std::move(apply);
  tween->createdFrame_ = clock_.frameCount;
  tweens_.push_back(std::move(tween));
  return *tweens_.back();
}

Tween& TweenManager::Value(GameObject* owner, float from, float to, float duration,
                           std::function<void(float)> setter) {
  return Create(owner, owner, duration,
                [from, to, setter = std::move(setter)](float t) { setter(Lerp(from, to, t)); });
}

Tween& TweenManager::Move(Transform& transform, Vector3 endWorld, float duration) {
  const Vector3 from = transform.Position();
  Transform* target = &transform;
  return Create(&transform.gameObject(), target, duration,
                [target, from, endWorld](float t) { target->SetPosition(Vector3::Lerp(from, endWorld, t)); });
}

Tween& TweenManager::MoveLocal(Transform& transform, Vector3 endLocal, float duration) {
  const Vector3 from = transform.localPosition;
  Transform* target = &transform;
  return Create(&transform.gameObject(), target, duration, [target, from, endLocal](float t) {
    target->localPosition = Vector3::Lerp(from, endLocal, t);
  });
}

Tween& TweenManager::Scale(Transform& transform, Vector3 endScale, float duration) {
  const Vector3 from = transform.localScale;
  Transform* target = &transform;
  return Create(&transform.gameObject(), target, duration,
                [target, from, endScale](float t) { target->localScale = Vector3::Lerp(from, endScale, t); });
}

Tween& TweenManager::ColorTo(GameObject* owner, const void* key, Color from, Color to, float duration,
                             std::function<void(Color)> setter) {
  return Create(owner, key, duration,
                [from, to, setter = std::move(setter)](float t) { setter(Color::Lerp(from, to, t)); });
}

void TweenManager::Finish(Tween& tween, bool runCallback) {
  tween.finished_ = true;
  if (runCallback && tween.onComplete_) {
    auto callback = tween.onComplete_;  // the callback may kill or create tweens
    callback();
  }
}

int TweenManager::Kill(const void* target, bool complete) {
  if (!target) return 0;
  int killed = 0;
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    Tween& tween = *tweens_[i];
    if (tween.finished_) continue;
    if (tween.key_ != target && tween.owner_.Get() != target) continue;
    ++killed;
    if (complete) {
      const bool backwards = tween.loopType_ == LoopType::Yoyo && tween.loops_ > 0 && tween.loops_ % 2 == 0;
      if (tween.apply_) tween.apply_(Evaluate(tween.ease_, backwards ? 0.0f : 1.0f, tween.params_));
    }
    Finish(tween, complete);
  }
  return killed;
}

void TweenManager::KillById(TweenId id, bool complete) {
  for (size_t i = 0; i < tweens_.size(); ++i) {
    Tween& tween = *tweens_[i];
    if (tween.id_ != id || tween.finished_) continue;
    if (complete && tween.apply_) tween.apply_(Evaluate(tween.ease_, 1.0f, tween.params_));
    Finish(tween, complete);
    return;
  }
}

bool TweenManager::IsActive(TweenId id) const {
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
    const double duration = tween.duration_;
    for (int guard = 0; guard < kMaxLoopsPerFrame && !tween.finished_; ++guard) {
      const bool backwards = tween.loopType_ == LoopType::Yoyo && tween.completedLoops_ % 2 == 1;
      if (duration > 0 && local + kTimeEpsilon < duration) {
        const float p = static_cast<float>(local / duration);
        if (tween.apply_) tween.apply_(Evaluate(tween.ease_, backwards ? 1 - p : p, tween.params_));
        break;
      }
      if (tween.apply_) tween.apply_(Evaluate(tween.ease_, backwards ? 0.0f : 1.0f, tween.params_));
      ++tween.completedLoops_;
      const bool again = duration > 0 && (tween.loops_ < 0 || tween.completedLoops_ < tween.loops_);
      if (!again) {
        Finish(tween, true);
        break;
      }
      local -= duration;
      tween.elapsed_ -= duration;
      if (tween.onStepComplete_) {
        auto callback = tween.onStepComplete_;
        callback();
      }
    }
  }
  std::erase_if(tweens_, [](const auto& t) { return t->finished_; });
}

}  // namespace engine
