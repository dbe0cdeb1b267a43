#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/anim/skeleton_data.h"
#include "platform/core/math.h"

namespace engine {

// Component-wise product: tints multiply.
inline Color Tinted(Color p, Color q) {
  return {p.r * q.r, p.g * q.g, p.b * q.b, p.a * q.a};
}

// x' = a x + c y + x0; y' = b x + d y + y0.
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, x = 0, y = 0;

  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + x, b * p.x + d * p.y + y}; }
  Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,     a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.x + c * o.y + x, b * o.x + d * o.y + y};
  }
  float Determinant() const { return a * d - b * c; }
};

// A bone's placement relative to its parent.
struct BonePose {
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

// A bone's placement in skeleton space.
struct BoneTransform {
  Vector2 position;
  float rotation = 0;  // degrees, counter-clockwise
  Vector2 scale{1, 1};
};

// One instance of a skeleton: current skin, bone poses and their world (skeleton space)
// transforms, and what each slot shows. Sized once from its data; no allocation afterwards.
class Skeleton {
 public:
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);

  const SkeletonData& data() const { return *data_; }
  const std::shared_ptr<const SkeletonData>& sharedData() const { return data_; }

  // An empty name is the default look. False for an unknown skin, which keeps the current one.
  bool SetSkin(std::string_view name);
  int skin() const { return skin_; }

  void SetToSetupPose();
  void SetBonesToSetupPose() { PoseBonesLater(nullptr, 0); }
  void SetSlotsToSetupPose();
  // The same as SetSlotsToSetupPose, touching only the slots set since the last reset.
  void ResetChangedSlots();
  // Slots as a reset and `animation`'s slot timelines at `t` would set them, worked out when a slot
  // is next read or set: only drawing reads them, so a run that draws nothing never works them out.
  // `animation` must belong to this skeleton's data.
  void PoseSlotsLater(const AnimationData& animation, float t);
  // Bones as the setup pose plus `animation`'s bone timelines at `t` place them (null: the setup
  // pose), each worked out when it or a bone under it is first read: a fight with nothing drawn
  // reads a few bones a frame. `animation` must belong to this skeleton's data.
  void PoseBonesLater(const AnimationData* animation, float t);
  // Whether `animation` (null: the setup pose) is one of this skeleton's data.
  bool OwnsAnimation(const AnimationData* animation) const;
  // Works out every bone not yet worked out, in one pass (bones are stored parents first); for
  // readers of most bones (drawing).
  void UpdateWorldTransforms() const;
  // What the last PoseBonesLater asked for.
  const AnimationData* posedAnimation() const { return laterBones_; }
  float posedAt() const { return bonesAt_; }

  const BonePose& pose(int bone) const {
    PoseBone(bone);
    return poses_[static_cast<size_t>(bone)];
  }
  const Affine2& BoneMatrix(int bone) const {
    PoseBone(bone);
    return world_[static_cast<size_t>(bone)];
  }
  BoneTransform BoneWorld(int bone) const;

  int SlotAttachment(int slot) const {
    PoseSlots();
    return slotAttachments_[static_cast<size_t>(slot)];
  }
  void SetSlotAttachment(int slot, int attachment) {
    PoseSlots();
    MarkSlot(slot);
    slotAttachments_[static_cast<size_t>(slot)] = attachment;
  }
  Color SlotTint(int slot) const {
    PoseSlots();
    return slotTints_[static_cast<size_t>(slot)];
  }
  void SetSlotTint(int slot, Color tint) {
    PoseSlots();
    MarkSlot(slot);
    slotTints_[static_cast<size_t>(slot)] = tint;
  }
  // A palette key through the current skin, or the literal.
  Color Resolve(const ColorRef& color) const;
  // What the slot's attachment is filled with: its own colour or the slot's, times the tint.
  Color SlotColor(int slot) const;

  // The box around every shown shape in the current pose (skeleton space); false when nothing shows.
  bool Bounds(Rect& out) const;

 private:
  void MarkSlot(int slot) const {
    if (slotChanged_[static_cast<size_t>(slot)]) return;
    slotChanged_[static_cast<size_t>(slot)] = 1;
    changedSlots_.push_back(slot);
  }
  void ResetSlots() const;
  // Works out the slots PoseSlotsLater left for later, if any.
  void PoseSlots() const {
    if (laterSlots_) ApplyLaterSlots();
  }
  void ApplyLaterSlots() const;
  void PoseBone(int bone) const {
    if (boneStamps_[static_cast<size_t>(bone)] != poseStamp_) PoseChain(bone);
  }
  // The bone and those above it not yet worked out, from the top.
  void PoseChain(int bone) const;
  // Needs the bone's parent worked out.
  void PoseOne(size_t bone) const;

  // A bone's last angle and its cosine and sine.
  struct Turn {
    uint32_t rotationBits = 0;
    bool valid = false;
    float cos = 1, sin = 0;
  };

  std::shared_ptr<const SkeletonData> data_;
  int skin_ = -1;
  std::vector<BonePose> setup_;
  std::vector<int> parents_;
  // Bones are worked out on first read after a pose, so reading changes them (mutable). A bone is
  // up to date when its stamp is the pose's.
  mutable std::vector<BonePose> poses_;
  mutable std::vector<Affine2> world_;
  mutable std::vector<Turn> turns_;
  mutable std::vector<uint32_t> boneStamps_;
  mutable uint32_t poseStamp_ = 1;
  const AnimationData* laterBones_ = nullptr;
  float bonesAt_ = 0;
  // Where each bone timeline's last sample was found; sized once.
  const AnimationData* boneCursorsOf_ = nullptr;
  mutable std::vector<uint32_t> boneCursors_;
  mutable std::vector<int> chain_;
  // What the slots show: worked out on first read after a pose, so reading changes them (mutable).
  mutable std::vector<int> slotAttachments_;
  mutable std::vector<Color> slotTints_;
  // Slots set since the last reset; sized once, so marking never allocates.
  mutable std::vector<char> slotChanged_;
  mutable std::vector<int> changedSlots_;
  // The pose the slots wait for, and where each of its timelines' last sample was found (time
  // mostly moves on a little, so the next sample is at or just past it). Sized once.
  mutable const AnimationData* laterSlots_ = nullptr;
  mutable float laterAt_ = 0;
  mutable const AnimationData* slotCursorsOf_ = nullptr;
  mutable std::vector<uint32_t> attachmentCursors_;
  mutable std::vector<uint32_t> colorCursors_;
};

// A bone's matrix in skeleton space as a skeleton of `data` posed with `animation` at `t` (null: the
// setup pose) has it, worked out from the data alone; the identity for an unknown bone.
Affine2 BoneMatrixAt(const SkeletonData& data, const AnimationData* animation, float t, int bone);

// The animation playing on a track, with its own clock.
class TrackEntry {
 public:
  // A non-looping animation reaching its end, or a looping one finishing a pass.
  std::function<void()> onComplete;

  const AnimationData& animation() const { return *animation_; }
  bool loop() const { return loop_; }
  // Seconds since it started (keeps counting past the end).
  double time() const { return time_; }
  // False until the first update after it was set (which raises its time-0 events).
  bool started() const { return started_; }
  // A non-looping animation that has reached its end.
  bool finished() const { return finished_; }

 private:
  friend class AnimationState;
  const AnimationData* animation_ = nullptr;
  bool loop_ = false;
  bool started_ = false;
  bool finished_ = false;
  double time_ = 0;
};

// One track: plays one animation at a time, raises its events and applies it to a skeleton.
class AnimationState {
 public:
  using EventSink = std::function<void(const AnimationEvent&)>;

  AnimationState() = default;
  explicit AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

  // Clears the track when the data changes.
  void SetData(std::shared_ptr<const SkeletonData> data);
  const std::shared_ptr<const SkeletonData>& data() const { return data_; }

  // Starts an animation at time 0; null (and the track unchanged) for an unknown name.
  TrackEntry* SetAnimation(std::string_view name, bool loop);
  TrackEntry* SetAnimation(int animation, bool loop);
  void ClearTrack();
  TrackEntry* current() { return active_ ? &entry_ : nullptr; }
  const TrackEntry* current() const { return active_ ? &entry_ : nullptr; }
  // Changes each time the track gets a new animation or is cleared.
  uint32_t generation() const { return generation_; }

  // Advances by `dt` and raises, in time order, each event in (last, now] once. The first update
  // after SetAnimation does not advance: it raises the events at time 0. A callback that sets a
  // new animation ends the update there.
  void Update(float dt, const EventSink& sink);
  // Poses the skeleton: setup pose plus the current animation's offsets.
  void Apply(Skeleton& skeleton) const;

 private:
  void Raise(double from, double to, const EventSink& sink);
  // False when a callback replaced the animation.
  bool Complete(uint32_t generation);

  std::shared_ptr<const SkeletonData> data_;
  TrackEntry entry_;
  bool active_ = false;
  uint32_t generation_ = 0;
};

}  // namespace engine
