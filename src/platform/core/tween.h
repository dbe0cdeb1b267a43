#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/easing.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace engine {

class Clock;

using TweenId = uint64_t;
enum class LoopType { Restart, Yoyo };

// One running animation of a value. Configure it right after creation; the manager owns it.
class Tween {
 public:
  Tween& SetEase(Ease ease);
  Tween& SetEase(Ease ease, float overshoot, float period = 0);
  // By name ("OutFlash"); an unknown name keeps the current ease.
  Tween& SetEase(std::string_view name);
  // `loops` < 0 repeats forever.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& SetDelay(float seconds);
  Tween& SetUpdate(bool ignoreTimeScale);
  Tween& OnComplete(std::function<void()> callback);
  Tween& OnStepComplete(std::function<void()> callback);

  TweenId id() const { return id_; }
  float duration() const { return duration_; }

 private:
  friend class TweenManager;

  // The common tweens keep their ends here rather than in a callable, so making one allocates nothing
  // once the manager's pool has grown.
  enum class Kind : uint8_t { Custom, Value, Move, MoveLocal, Scale, Color };
  bool HasApply() const;
  // `t` is the eased progress.
  void Apply(float t);

  // What every frame's advance reads comes first and together (one cache line for the timing),
  // the ends and callables after.
  TweenId id_ = 0;
  int64_t createdFrame_ = 0;
  double elapsed_ = 0;
  float duration_ = 0;
  float delay_ = 0;
  int loops_ = 1;
  int completedLoops_ = 0;
  EaseParams params_{};
  Ease ease_ = Ease::OutQuad;
  LoopType loopType_ = LoopType::Restart;
  Kind kind_ = Kind::Custom;
  bool finished_ = false;
  bool hasOwner_ = false;
  bool ignoreTimeScale_ = false;
  WeakObject owner_;
  Transform* target_ = nullptr;
  Vector3 from3_, to3_;
  float fromValue_ = 0, toValue_ = 0;
  std::function<void(float)> apply_;  // Custom: the eased progress; Value: the value
  const void* key_ = nullptr;
  Color fromColor_, toColor_;
  std::function<void(Color)> colorSetter_;
  std::function<void()> onComplete_;
  std::function<void()> onStepComplete_;
};

// Advances every tween once per frame. A tween made in a frame starts counting from the next one,
// so a tween of d seconds made at time t completes in the first frame whose time reaches t + d.
class TweenManager {
 public:
  explicit TweenManager(const Clock& clock);

  // `apply` receives the eased progress (0 to 1). A tween with an owner dies with that object;
  // `key` (or the owner) identifies it for Kill.
  Tween& Create(GameObject* owner, const void* key, float duration, std::function<void(float)> apply);
  Tween& Value(GameObject* owner, float from, float to, float duration, std::function<void(float)> setter);
  Tween& Move(Transform& transform, Vector3 endWorld, float duration);
  Tween& MoveLocal(Transform& transform, Vector3 endLocal, float duration);
  Tween& Scale(Transform& transform, Vector3 endScale, float duration);
  Tween& ColorTo(GameObject* owner, const void* key, Color from, Color to, float duration,
                 std::function<void(Color)> setter);

  // Kills the tweens whose key or owner is `target`; with `complete` they jump to their end first.
  int Kill(const void* target, bool complete = false);
  void KillById(TweenId id, bool complete = false);
  bool IsActive(TweenId id) const;
  size_t Count() const;

  void Advance();

 private:
  static constexpr size_t kPrepared = 64;
  Tween& Make(GameObject* owner, const void* key, float duration);
  // A tween of one of the transform's vectors, from `from` to `to`.
  Tween& OfTransform(Transform& transform, Tween::Kind kind, Vector3 from, Vector3 to, float duration);
  void Finish(Tween& tween, bool runCallback);

  const Clock& clock_;
  std::vector<std::unique_ptr<Tween>> tweens_;
  std::vector<std::unique_ptr<Tween>> pool_;  // finished tweens, cleared, for reuse
  size_t made_ = 0;                           // tweens allocated so far, running or pooled
  TweenId nextId_ = 1;
};

}  // namespace engine
