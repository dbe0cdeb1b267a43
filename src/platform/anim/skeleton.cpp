#include "platform/anim/skeleton.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/skeleton_draw.h"
#include "platform/core/bit_cast.h"
#include "platform/core/check.h"

namespace engine {
namespace {

// Time comparisons allow for the rounding of summed frame steps, as the engine's timing rule does.
constexpr double kTimeEpsilon = 1e-6;
// Shorter than this, a looping animation is a still pose: it has no passes to count.
constexpr double kShortestLoop = 1e-4;

constexpr float kDegrees = kPi / 180.0f;

template <class Key>
size_t SearchFirstAfter(const std::vector<Key>& keys, float t) {
  return static_cast<size_t>(
      std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; }) -
      keys.begin());
}

// The key before `t` (as a search from the start finds it), starting from where the last frame was.
template <class Key>
size_t FirstAfter(const std::vector<Key>& keys, float t, uint32_t& cursor) {
  size_t next = cursor;
  if (next > keys.size() || (next > 0 && !(keys[next - 1].time <= t))) {
    next = SearchFirstAfter(keys, t);  // time went back (a new pass of a loop)
  } else {
    while (next < keys.size() && !(t < keys[next].time)) ++next;
  }
  cursor = static_cast<uint32_t>(next);
  return next;
}

// `next` is the first key after t.
void SampleBone(const BoneTimeline& timeline, size_t next, float t, float out[2]) {
  const std::vector<BoneKey>& keys = timeline.keys;
  if (next == 0 || next == keys.size() || keys[next - 1].stepped) {
    const BoneKey& held = keys[next == 0 ? 0 : next - 1];
    out[0] = held.value[0];
    out[1] = held.value[1];
    return;
  }
  const BoneKey& k0 = keys[next - 1];
  const BoneKey& k1 = keys[next];
  const float alpha = (t - k0.time) / (k1.time - k0.time);
  if (timeline.kind == BoneTimeline::Kind::Rotate) {
    out[0] = k0.value[0] + k0.turn * alpha;
    return;
  }
  out[0] = Lerp(k0.value[0], k1.value[0], alpha);
  out[1] = Lerp(k0.value[1], k1.value[1], alpha);
}

Color SampleColor(const std::vector<ColorKey>& keys, size_t next, float t, const Skeleton& skeleton) {
  if (next == 0 || next == keys.size() || keys[next - 1].stepped)
    return skeleton.Resolve(keys[next == 0 ? 0 : next - 1].color);
  const ColorKey& k0 = keys[next - 1];
  const ColorKey& k1 = keys[next];
  return Color::Lerp(skeleton.Resolve(k0.color), skeleton.Resolve(k1.color),
                     (t - k0.time) / (k1.time - k0.time));
}

// Adds `bone`'s timelines of `animation` at `t` to its pose, in the animation's order. With
// `cursors` (one per bone timeline), each search starts where the last one ended.
void ApplyBoneTimelines(const AnimationData& animation, size_t bone, float t, uint32_t* cursors,
                        BonePose& p) {
  const auto apply = [&](size_t k) {
    const BoneTimeline& timeline = animation.bones[k];
    const size_t next =
        cursors ? FirstAfter(timeline.keys, t, cursors[k]) : SearchFirstAfter(timeline.keys, t);
    float value[2];
    SampleBone(timeline, next, t, value);
    switch (timeline.kind) {
      case BoneTimeline::Kind::Rotate:
        p.rotation += value[0];
        break;
      case BoneTimeline::Kind::Translate:
        p.x += value[0];
        p.y += value[1];
        break;
      case BoneTimeline::Kind::Scale:
        p.scaleX *= value[0];
        p.scaleY *= value[1];
        break;
    }
  };
  if (bone + 1 < animation.boneStarts.size()) {
    for (uint32_t i = animation.boneStarts[bone]; i < animation.boneStarts[bone + 1]; ++i)
      apply(animation.timelinesByBone[i]);
  } else {
    for (size_t k = 0; k < animation.bones.size(); ++k)
      if (static_cast<size_t>(animation.bones[k].bone) == bone) apply(k);
  }
}

Affine2 LocalMatrix(const BonePose& p, float cos, float sin) {
  return {cos * p.scaleX, sin * p.scaleX, -sin * p.scaleY, cos * p.scaleY, p.x, p.y};
}

}  // namespace

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  const size_t bones = data_->bones.size(), slots = data_->slots.size();
  poses_.resize(bones);
  world_.resize(bones);
  turns_.resize(bones);
  boneStamps_.assign(bones, 0);
  chain_.reserve(bones);
  // The setup values and parents side by side, read every frame without the rest of the bone data.
  setup_.reserve(bones);
  parents_.reserve(bones);
  for (const BoneData& bone : data_->bones) {
    setup_.push_back({bone.x, bone.y, bone.rotation, bone.scaleX, bone.scaleY});
    parents_.push_back(bone.parent);
  }
  slotAttachments_.resize(slots);
  slotTints_.resize(slots);
  slotChanged_.assign(slots, 0);
  changedSlots_.reserve(slots);
  // Room for the cursors of the animation with the most timelines, so posing never allocates.
  size_t timelines = 0, boneTimelines = 0;
  for (const AnimationData& animation : data_->animations) {
    timelines = std::max(timelines, animation.slots.size());
    boneTimelines = std::max(boneTimelines, animation.bones.size());
  }
  attachmentCursors_.reserve(timelines);
  colorCursors_.reserve(timelines);
  boneCursors_.reserve(boneTimelines);
  SetToSetupPose();
  UpdateWorldTransforms();
}

bool Skeleton::SetSkin(std::string_view name) {
  const int skin = name.empty() ? -1 : data_->FindSkin(name);
  if (!name.empty() && skin < 0) return false;
  skin_ = skin;
  SetSlotsToSetupPose();
  return true;
}

void Skeleton::SetToSetupPose() {
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
  laterSlots_ = nullptr;  // every slot goes back to its setup: what was left for later is moot
  for (size_t i = 0; i < slotAttachments_.size(); ++i) {
    slotAttachments_[i] =
        skin_ >= 0 ? data_->skins[static_cast<size_t>(skin_)].attachments[i] : data_->slots[i].attachment;
    slotTints_[i] = Color::White();
  }
  for (const int slot : changedSlots_) slotChanged_[static_cast<size_t>(slot)] = 0;
  changedSlots_.clear();
}

void Skeleton::ResetChangedSlots() {
  // Slots left for later would be set by it and reset here: the same as never set.
  laterSlots_ = nullptr;
  ResetSlots();
}

void Skeleton::ResetSlots() const {
  for (const int slot : changedSlots_) {
    const auto i = static_cast<size_t>(slot);
    slotAttachments_[i] =
        skin_ >= 0 ? data_->skins[static_cast<size_t>(skin_)].attachments[i] : data_->slots[i].attachment;
    slotTints_[i] = Color::White();
    slotChanged_[i] = 0;
  }
  changedSlots_.clear();
}

bool Skeleton::OwnsAnimation(const AnimationData* animation) const {
  const std::vector<AnimationData>& own = data_->animations;
  return !animation || (!own.empty() && animation >= own.data() && animation < own.data() + own.size());
}

void Skeleton::PoseSlotsLater(const AnimationData& animation, float t) {
  MD_CHECK(OwnsAnimation(&animation), "a skeleton is posed with an animation of its own data");
  laterSlots_ = &animation;
  laterAt_ = t;
}

void Skeleton::ApplyLaterSlots() const {
  const AnimationData& animation = *laterSlots_;
  const float t = laterAt_;
  laterSlots_ = nullptr;
  ResetSlots();
  if (slotCursorsOf_ != &animation) {
    slotCursorsOf_ = &animation;
    attachmentCursors_.assign(animation.slots.size(), 0);
    colorCursors_.assign(animation.slots.size(), 0);
  }
  for (size_t i = 0; i < animation.slots.size(); ++i) {
    const SlotTimeline& timeline = animation.slots[i];
    const auto slot = static_cast<size_t>(timeline.slot);
    if (!timeline.attachments.empty()) {
      const size_t next = FirstAfter(timeline.attachments, t, attachmentCursors_[i]);
      MarkSlot(timeline.slot);
      slotAttachments_[slot] = timeline.attachments[next == 0 ? 0 : next - 1].attachment;
    }
    if (!timeline.colors.empty()) {
      const Color tint =
          SampleColor(timeline.colors, FirstAfter(timeline.colors, t, colorCursors_[i]), t, *this);
      MarkSlot(timeline.slot);
      slotTints_[slot] = tint;
    }
  }
}

void Skeleton::PoseBonesLater(const AnimationData* animation, float t) {
  MD_CHECK(OwnsAnimation(animation), "a skeleton is posed with an animation of its own data");
  // The same pose again (time stands still under an advertisement, a held last frame): the bones
  // already worked out stay right, bit for bit.
  if (animation == laterBones_ && (!animation || BitCast<uint32_t>(t) == BitCast<uint32_t>(bonesAt_))) return;
  laterBones_ = animation;
  bonesAt_ = t;
  if (animation && boneCursorsOf_ != animation) {
    boneCursorsOf_ = animation;
    boneCursors_.assign(animation->bones.size(), 0);
  }
  if (++poseStamp_ == 0) {  // wrapped: no stale stamp may match
    std::fill(boneStamps_.begin(), boneStamps_.end(), 0);
    poseStamp_ = 1;
  }
}

void Skeleton::UpdateWorldTransforms() const {
  for (size_t i = 0; i < poses_.size(); ++i)
    if (boneStamps_[i] != poseStamp_) PoseOne(i);
}

void Skeleton::PoseChain(int bone) const {
  chain_.clear();
  for (int b = bone; b >= 0 && boneStamps_[static_cast<size_t>(b)] != poseStamp_;
       b = parents_[static_cast<size_t>(b)])
    chain_.push_back(b);
  for (size_t k = chain_.size(); k-- > 0;) PoseOne(static_cast<size_t>(chain_[k]));
}

void Skeleton::PoseOne(size_t bone) const {
  BonePose& p = poses_[bone];
  p = setup_[bone];
  if (laterBones_) ApplyBoneTimelines(*laterBones_, bone, bonesAt_, boneCursors_.data(), p);
  // Many bones keep their angle from one frame to the next (setup, held or stepped keys): their
  // cosine and sine are kept, keyed by the angle's bits, so they come out exactly the same.
  Turn& turn = turns_[bone];
  const auto bits = BitCast<uint32_t>(p.rotation);
  if (!turn.valid || turn.rotationBits != bits)
    turn = {bits, true, std::cos(p.rotation * kDegrees), std::sin(p.rotation * kDegrees)};
  const Affine2 local = LocalMatrix(p, turn.cos, turn.sin);
  const int parent = parents_[bone];
  world_[bone] = parent >= 0 ? world_[static_cast<size_t>(parent)] * local : local;
  boneStamps_[bone] = poseStamp_;
}

Affine2 BoneMatrixAt(const SkeletonData& data, const AnimationData* animation, float t, int bone) {
  if (bone < 0 || static_cast<size_t>(bone) >= data.bones.size()) return {};
  const BoneData& b = data.bones[static_cast<size_t>(bone)];
  BonePose p{b.x, b.y, b.rotation, b.scaleX, b.scaleY};
  if (animation) ApplyBoneTimelines(*animation, static_cast<size_t>(bone), t, nullptr, p);
  const Affine2 local = LocalMatrix(p, std::cos(p.rotation * kDegrees), std::sin(p.rotation * kDegrees));
  return b.parent >= 0 ? BoneMatrixAt(data, animation, t, b.parent) * local : local;
}

BoneTransform Skeleton::BoneWorld(int bone) const {
  const Affine2& m = BoneMatrix(bone);
  const float scaleX = std::hypot(m.a, m.b);
  return {{m.x, m.y},
          std::atan2(m.b, m.a) / kDegrees,
          {scaleX, scaleX > 0 ? m.Determinant() / scaleX : std::hypot(m.c, m.d)}};
}

Color Skeleton::Resolve(const ColorRef& color) const {
  if (color.palette < 0) return color.literal;
  const auto key = static_cast<size_t>(color.palette);
  const std::vector<Color>& palette =
      skin_ >= 0 ? data_->skins[static_cast<size_t>(skin_)].palette : data_->palette;
  return key < palette.size() ? palette[key] : Color::White();
}

Color Skeleton::SlotColor(int slot) const {
  const SlotData& data = data_->slots[static_cast<size_t>(slot)];
  const int attachment = SlotAttachment(slot);
  const ColorRef* ref = &data.color;
  if (attachment >= 0 && data_->attachments[static_cast<size_t>(attachment)].hasColor)
    ref = &data_->attachments[static_cast<size_t>(attachment)].color;
  return Tinted(Resolve(*ref), SlotTint(slot));
}

bool Skeleton::Bounds(Rect& out) const {
  PoseSlots();
  UpdateWorldTransforms();
  Vector2 min{1e30f, 1e30f}, max{-1e30f, -1e30f};
  for (size_t i = 0; i < slotAttachments_.size(); ++i)
    if (const int attachment = slotAttachments_[i]; attachment >= 0)
      GrowBounds(data_->attachments[static_cast<size_t>(attachment)],
                 world_[static_cast<size_t>(data_->slots[i].bone)], min, max);
  if (min.x > max.x) return false;
  out = {min.x, min.y, max.x - min.x, max.y - min.y};
  return true;
}

void AnimationState::SetData(std::shared_ptr<const SkeletonData> data) {
  if (data == data_) return;
  data_ = std::move(data);
  ClearTrack();
}

TrackEntry* AnimationState::SetAnimation(std::string_view name, bool loop) {
  return SetAnimation(data_ ? data_->FindAnimation(name) : -1, loop);
}

TrackEntry* AnimationState::SetAnimation(int animation, bool loop) {
  if (!data_ || animation < 0 || static_cast<size_t>(animation) >= data_->animations.size()) return nullptr;
  ++generation_;
  active_ = true;
  entry_.animation_ = &data_->animations[static_cast<size_t>(animation)];
  entry_.loop_ = loop;
  entry_.started_ = false;
  entry_.finished_ = false;
  entry_.time_ = 0;
  entry_.onComplete = nullptr;
  return &entry_;
}

void AnimationState::ClearTrack() {
  ++generation_;
  active_ = false;
  entry_.animation_ = nullptr;
  entry_.onComplete = nullptr;
}

void AnimationState::Update(float dt, const EventSink& sink) {
  if (!active_) return;
  if (!entry_.started_) {
    entry_.started_ = true;
    Raise(-1, entry_.time_, sink);  // from before 0, so the events at 0 are included
    return;
  }
  if (!(dt > 0) || !std::isfinite(dt)) return;
  const double from = entry_.time_;
  entry_.time_ += static_cast<double>(dt);
  Raise(from, entry_.time_, sink);
}

bool AnimationState::Complete(uint32_t generation) {
  if (!entry_.onComplete) return true;
  // The callback may set a new animation, which replaces the one being called.
  std::function<void()> callback = std::move(entry_.onComplete);
  entry_.onComplete = nullptr;
  callback();
  if (generation != generation_) return false;
  if (!entry_.onComplete) entry_.onComplete = std::move(callback);
  return true;
}

void AnimationState::Raise(double from, double to, const EventSink& sink) {
  const uint32_t generation = generation_;
  const AnimationData& animation = *entry_.animation_;
  const double duration = static_cast<double>(animation.duration);
  const auto within = [from, to](double t) { return t > from + kTimeEpsilon && t <= to + kTimeEpsilon; };
  // False when the handler replaced the animation: stop raising the old one's events.
  const auto raise = [&](const AnimationEvent& event) {
    if (sink) sink(event);
    return generation == generation_;
  };
  if (!entry_.loop_ || duration < kShortestLoop) {
    if (entry_.finished_) return;
    for (const AnimationEvent& event : animation.events)
      if (within(static_cast<double>(event.time)) && !raise(event)) return;
    if (within(duration)) {
      entry_.finished_ = true;
      Complete(generation);
    }
    return;
  }
  // Every pass that (from, to] touches, in order; an event at the very end of a pass and one at the
  // start of the next share an instant and both fire.
  const double firstPass = std::max(0.0, std::floor((from + kTimeEpsilon) / duration) - 1);
  const double lastPass = std::floor((to + kTimeEpsilon) / duration);
  for (double pass = firstPass; pass <= lastPass; ++pass) {
    const double start = pass * duration;
    for (const AnimationEvent& event : animation.events) {
      const double t = start + static_cast<double>(event.time);
      if (t > to + kTimeEpsilon) break;
      if (within(t) && !raise(event)) return;
    }
    if (within(start + duration) && !Complete(generation)) return;
  }
}

void AnimationState::Apply(Skeleton& skeleton) const {
  skeleton.ResetChangedSlots();
  if (!active_ || &skeleton.data() != data_.get()) {
    skeleton.SetBonesToSetupPose();
    return;
  }
  const AnimationData& animation = *entry_.animation_;
  const double duration = static_cast<double>(animation.duration);
  const double at = entry_.loop_ && duration >= kShortestLoop ? std::fmod(entry_.time_, duration)
                                                              : std::min(entry_.time_, duration);
  const auto t = static_cast<float>(at);
  skeleton.PoseBonesLater(&animation, t);
  skeleton.PoseSlotsLater(animation, t);
}

}  // namespace engine
