#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/math.h"

namespace engine {

class Log;

// A colour that is either a palette key (resolved through the skin) or a literal.
struct ColorRef {
  int palette = -1;  // index into SkeletonData::paletteKeys, or -1 for the literal
  Color literal = Color::White();
};

struct BoneData {
  std::string name;
  int parent = -1;  // always lower than the bone's own index
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotData {
  std::string name;
  int bone = 0;
  int attachment = -1;  // setup attachment without a skin; -1 shows nothing
  ColorRef color;
};

enum class ShapeType { Polygon, Circle, Ellipse, Capsule, Polyline };

// A convex shape in its bone's space.
struct AttachmentData {
  std::string name;
  ShapeType type = ShapeType::Polygon;
  // Polygon and polyline: their points. Circle and ellipse: the centre. Capsule: from, to.
  std::vector<Vector2> points;
  // Circle (r, r), ellipse (rx, ry), capsule (radius at from, at to), polyline (start, end width).
  Vector2 size;
  bool hasColor = false;
  ColorRef color;
};

struct SkinData {
  std::string name;
  std::vector<Color> palette;    // every palette key, resolved for this skin
  std::vector<int> attachments;  // per slot: the setup attachment with this skin, -1 hidden
  int stars = 0;                 // for the catalogue only
};

struct BoneKey {
  float time = 0;
  float value[2] = {0, 0};
  bool stepped = false;
  // Rotate timelines: the shortest turn to the next key's angle (degrees), worked out once at load.
  float turn = 0;
};

struct BoneTimeline {
  enum class Kind { Rotate, Translate, Scale };
  int bone = 0;
  Kind kind = Kind::Rotate;
  std::vector<BoneKey> keys;  // sorted, never empty
};

struct AttachmentKey {
  float time = 0;
  int attachment = -1;
};

struct ColorKey {
  float time = 0;
  ColorRef color;
  bool stepped = false;
};

struct SlotTimeline {
  int slot = 0;
  std::vector<AttachmentKey> attachments;  // sorted; may be empty
  std::vector<ColorKey> colors;            // sorted; may be empty
};

struct AnimationEvent {
  float time = 0;
  std::string name;
};

struct AnimationData {
  std::string name;
  float duration = 0;
  std::vector<BoneTimeline> bones;
  std::vector<SlotTimeline> slots;
  std::vector<AnimationEvent> events;  // sorted by time
  // Bone b's timelines are bones[timelinesByBone[i]] for i in [boneStarts[b], boneStarts[b + 1]),
  // in the order of `bones`, so that one bone can be posed alone. Made by IndexBones (the loader
  // does); without it, a bone's timelines are looked for one by one.
  std::vector<uint32_t> boneStarts;
  std::vector<uint32_t> timelinesByBone;
  void IndexBones(size_t boneCount);
};

// A skeleton as authored: bones, slots, shapes, palette, skins and animations. Loaded once and
// shared (read only) by every instance.
class SkeletonData {
 public:
  // Null when the file cannot be read or holds nothing usable; every problem goes to `log`.
  static std::shared_ptr<const SkeletonData> Load(const std::string& path, Log& log);
  static std::shared_ptr<const SkeletonData> FromJson(const nlohmann::json& json, const std::string& source,
                                                      Log& log);
  // Reads only `animations` (a controller's own timing); null when there are none.
  static std::shared_ptr<const SkeletonData> AnimationsFromJson(const nlohmann::json& animations,
                                                                const std::string& source,
                                                                const std::string& path, Log& log);

  std::string source;  // the file it came from, for messages
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<AttachmentData> attachments;
  std::vector<std::string> paletteKeys;
  std::vector<Color> palette;  // the default colour of each key
  std::vector<SkinData> skins;
  std::vector<AnimationData> animations;

  int FindBone(std::string_view name) const;
  int FindSlot(std::string_view name) const;
  int FindAttachment(std::string_view name) const;
  int FindAnimation(std::string_view name) const;
  int FindSkin(std::string_view name) const;
  int FindPaletteKey(std::string_view name) const;
};

// "#rrggbb" or "#rrggbbaa"; false for anything else.
bool ParseHexColor(std::string_view text, Color& out);

}  // namespace engine
