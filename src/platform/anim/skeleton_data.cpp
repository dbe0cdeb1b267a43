/*
 * Turns the JSON of a skeleton, or of a set of animations alone, into a SkeletonData in which
 * names have become indices. The parser fills one data object section by section, and each section
 * looks names up in the vectors that earlier sections filled, so their order matters. A fault is
 * reported with its path in the JSON, such as "bones/3", and then the faulty piece is dropped or
 * given a default while reading goes on. For a skeleton, only a root that is no object, or the
 * lack of a usable bone, makes the whole load fail.
 */
#include "platform/anim/skeleton_data.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/anim/json_reader.h"
#include "platform/core/log.h"
#include "platform/storage/storage.h"

namespace engine {
namespace {

using nlohmann::json;

// A linear search that gives the first match, or -1. The parser calls it on vectors it is still
// filling, so a name counts as known only once its item has been pushed.
template <class T>
int FindByName(const std::vector<T>& items, std::string_view name) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].name == name) return static_cast<int>(i);
  return -1;
}

// The value 0 to 15 of a hex digit in either case, or -1, which ParseHexColor takes as the sign of
// a malformed colour.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Non-collinear turns all go the same way.
bool IsConvex(const std::vector<Vector2>& points) {
  const size_t n = points.size();
  // Zero until the first real turn is met; from then on, the direction that the other turns must
  // share, so both windings are accepted.
  int sign = 0;
  // The indices wrap around, so the corners at the last and the first point are tested too. With 4
  // points, i = 3 looks at points 3, 0 and 1.
  for (size_t i = 0; i < n; ++i) {
    const Vector2 a = points[i], b = points[(i + 1) % n], c = points[(i + 2) % n];
    const float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    // Points on a straight edge, and repeated points, give a cross product near zero. They say
    // nothing about direction and must not set or contradict the sign.
    if (std::fabs(cross) < 1e-7f) continue;
    const int s = cross > 0 ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  // Still zero when no corner turned at all: points that all lie on one line enclose no area and
  // are refused.
  return sign != 0;
}

// Fills a SkeletonData through references to the data and the reader, so both must outlive the
// parser. Results refer to other items by index, never by pointer, because the vectors grow while
// they are being read.
class SkeletonParser {
 public:
  SkeletonParser(SkeletonData& data, JsonReader& reader) : data_(data), in_(reader) {}

  bool Parse(const json& root) {
    if (!root.is_object()) {
      in_.Error("", "the skeleton is not a JSON object");
      return false;
    }
    // The palette comes first because shapes, slots and colour keys refer to its keys. Slots need
    // the bones and attachments, skins need the finished slots and palette, and animations need
    // bones, slots, attachments and palette. Moving a section ahead of one it depends on would
    // make valid names be reported as unknown.
    ParsePalette(root);
    ParseAttachments(root);
    if (!ParseBones(root)) return false;
    ParseSlots(root);
    ParseSkins(root);
    if (const json* animations = JsonReader::Member(root, "animations"))
      ParseAnimations(*animations, "animations");
    return true;
  }

  // Public because AnimationsFromJson calls it without Parse. The data then has no bones or slots,
  // so timelines for them are reported as unknown and what remains usable is the events and
  // durations.
  void ParseAnimations(const json& animations, const std::string& path) {
    if (!animations.is_object()) {
      in_.Error(path, "expected an object of animations");
      return;
    }
    for (const auto& [name, value] : animations.items()) ParseAnimation(name, value, path + "/" + name);
  }

 private:
  // A palette key or a literal "#rrggbb[aa]"; white when neither.
  ColorRef ParseColor(const json& value, const std::string& path) {
    ColorRef ref;
    if (!value.is_string()) {
      in_.Error(path, "expected a colour (a palette key or #rrggbb[aa])");
      return ref;
    }
    const std::string& text = value.get_ref<const std::string&>();
    if (!text.empty() && text[0] == '#') {
      if (!ParseHexColor(text, ref.literal)) in_.Error(path, "bad colour '" + text + "'");
      return ref;
    }
    // An unknown key leaves -1 here, which selects the literal, still white. The caller therefore
    // gets a usable colour even after a reported fault.
    ref.palette = data_.FindPaletteKey(text);
    if (ref.palette < 0) in_.Error(path, "unknown palette key '" + text + "'");
    return ref;
  }

  void ParsePalette(const json& root) {
    const json* palette = JsonReader::Member(root, "palette");
    if (!palette) return;
    if (!palette->is_object()) {
      in_.Error("palette", "expected an object of colours");
      return;
    }
    for (const auto& [key, value] : palette->items()) {
      // ParseHexColor writes its output only on success, so a bad entry stays white. The key is
      // kept all the same, so that references to it still resolve and do not each raise a further
      // error.
      Color color = Color::White();
      if (!value.is_string() || !ParseHexColor(value.get_ref<const std::string&>(), color))
        in_.Error("palette/" + key, "expected #rrggbb[aa]");
      // Both vectors grow together: a key's index in paletteKeys is also the index of its colour
      // in palette, and in the copy of the palette that each skin carries.
      data_.paletteKeys.push_back(key);
      data_.palette.push_back(color);
    }
  }

  // Circle and ellipse radii, capsule radii and polyline widths: one number or a pair.
  bool ParseSize(const json& shape, const char* key, const std::string& path, Vector2& out) {
    const json* value = JsonReader::Member(shape, key);
    const std::string at = path + "/" + key;
    if (!value) {
      in_.Error(at, "missing");
      return false;
    }
    float single = 0;
    // A single number stands for both components, so a capsule radius of 5 becomes (5, 5), the
    // same at both ends.
    if (value->is_number()) {
      if (!in_.Number(*value, at, single)) return false;
      out = {single, single};
    } else if (!in_.Point(*value, at, out)) {
      return false;
    }
    if (out.x < 0 || out.y < 0) {
      in_.Error(at, "must not be negative");
      return false;
    }
    return true;
  }

  void ParseAttachments(const json& root) {
    const json* attachments = JsonReader::Member(root, "attachments");
    if (!attachments) return;
    if (!attachments->is_object()) {
      in_.Error("attachments", "expected an object of shapes");
      return;
    }
    for (const auto& [name, shape] : attachments->items()) {
      AttachmentData a;
      a.name = name;
      // A shape that fails may already hold some of its points; it is thrown away whole, and later
      // references to its name are reported as unknown.
      if (ParseShape(shape, "attachments/" + name, a)) data_.attachments.push_back(std::move(a));
    }
  }

  bool ParseShape(const json& shape, const std::string& path, AttachmentData& a) {
    if (!shape.is_object()) {
      in_.Error(path, "expected a shape object");
      return false;
    }
    const std::string type = in_.String(shape, "type", path);
    // Appends one named point to the shape, so the order of the calls decides the order in
    // `points`. An absent key gives the fallback, or an error when the point is required; a
    // malformed one fails in both cases.
    auto point = [&](const char* key, Vector2 fallback, bool required) {
      Vector2 p = fallback;
      if (const json* value = JsonReader::Member(shape, key)) {
        if (!in_.Point(*value, path + "/" + key, p)) return false;
      } else if (required) {
        in_.Error(path + "/" + key, "missing");
        return false;
      }
      a.points.push_back(p);
      return true;
    };
    auto pointList = [&](size_t minimum) {
      const json* points = JsonReader::Member(shape, "points");
      if (!points || !points->is_array() || points->size() < minimum) {
        in_.Error(path + "/points", "expected at least " + std::to_string(minimum) + " points");
        return false;
      }
      for (size_t i = 0; i < points->size(); ++i) {
        Vector2 p;
        if (!in_.Point((*points)[i], path + "/points/" + std::to_string(i), p)) return false;
        a.points.push_back(p);
      }
      return true;
    };
    bool ok = false;
    if (type == "polygon") {
      a.type = ShapeType::Polygon;
      ok = pointList(3);
      // Tested only after the list was read in full, since a partly read outline says nothing
      // about the authored shape.
      if (ok && !IsConvex(a.points)) {
        in_.Error(path, "the polygon is not convex");
        ok = false;
      }
    } else if (type == "circle") {
      a.type = ShapeType::Circle;
      ok = point("center", {}, false) && ParseSize(shape, "radius", path, a.size);
      // A circle has one radius. If the file gives a pair, the second number is dropped here,
      // which keeps size at (r, r).
      a.size.y = a.size.x;
    } else if (type == "ellipse") {
      a.type = ShapeType::Ellipse;
      ok = point("center", {}, false) && ParseSize(shape, "radius", path, a.size);
    } else if (type == "capsule") {
      a.type = ShapeType::Capsule;
      // "from" must be read before "to", because they become points 0 and 1 and the two radii in
      // `size` follow the same order. The && chain runs left to right and stops at the first
      // failure.
      ok = point("from", {}, true) && point("to", {}, true) && ParseSize(shape, "radius", path, a.size);
    } else if (type == "polyline") {
      a.type = ShapeType::Polyline;
      ok = pointList(2) && ParseSize(shape, "width", path, a.size);
    } else {
      in_.Error(path + "/type", "unknown shape type '" + type + "'");
    }
    // The colour cannot reject a shape: a bad one is reported and the shape stays, with hasColor
    // set and white as its colour.
    if (ok)
      if (const json* color = JsonReader::Member(shape, "color")) {
        a.hasColor = true;
        a.color = ParseColor(*color, path + "/color");
      }
    return ok;
  }

  bool ParseBones(const json& root) {
    const json* bones = JsonReader::Member(root, "bones");
    if (!bones || !bones->is_array() || bones->empty()) {
      in_.Error("bones", "a skeleton needs at least one bone");
      return false;
    }
    for (size_t i = 0; i < bones->size(); ++i) {
      const json& bone = (*bones)[i];
      std::string path = "bones/" + std::to_string(i);
      // The presence of the name is checked before bone["name"] is used, because operator[] on a
      // const json object must not be given a missing key.
      if (!bone.is_object() || !JsonReader::Member(bone, "name") || !bone["name"].is_string()) {
        in_.Error(path, "a bone needs a name");
        continue;
      }
      BoneData b;
      b.name = bone["name"].get<std::string>();
      path = "bones/" + b.name;
      // The first bone of a name wins. Since a skipped entry is not pushed, a bone's index can be
      // lower than its position in the JSON array, and only the index from FindBone may be stored.
      if (data_.FindBone(b.name) >= 0) {
        in_.Error(path, "a second bone with this name");
        continue;
      }
      if (const json* parent = JsonReader::Member(bone, "parent")) {
        const std::string parentName = parent->is_string() ? parent->get<std::string>() : std::string();
        // The bone itself is not pushed yet, so the search sees only earlier bones. This gives
        // each parent a lower index than its child and rules out cycles, including a bone that
        // names itself. A parent listed later is not found, and the bone is kept as a root with
        // parent -1.
        b.parent = data_.FindBone(parentName);
        if (b.parent < 0)
          in_.Error(path + "/parent",
                    "unknown parent '" + parentName + "' (list parents first); made a root");
      }
      in_.OptionalNumber(bone, "x", path, b.x);
      in_.OptionalNumber(bone, "y", path, b.y);
      in_.OptionalNumber(bone, "rotation", path, b.rotation);
      in_.OptionalNumber(bone, "scaleX", path, b.scaleX);
      in_.OptionalNumber(bone, "scaleY", path, b.scaleY);
      data_.bones.push_back(std::move(b));
    }
    if (data_.bones.empty()) {
      in_.Error("bones", "no usable bone");
      return false;
    }
    return true;
  }

  // Gives -1 both for null, which means "show nothing" and is not reported, and for an unknown
  // name, which is. Callers that must tell the two apart check is_null() themselves.
  int AttachmentByName(const json& value, const std::string& path) {
    if (value.is_null()) return -1;
    const std::string name = value.is_string() ? value.get<std::string>() : std::string();
    const int index = data_.FindAttachment(name);
    if (index < 0) in_.Error(path, "unknown attachment '" + name + "'");
    return index;
  }

  void ParseSlots(const json& root) {
    const json* slots = JsonReader::Member(root, "slots");
    if (!slots) return;
    if (!slots->is_array()) {
      in_.Error("slots", "expected an array of slots");
      return;
    }
    for (size_t i = 0; i < slots->size(); ++i) {
      const json& slot = (*slots)[i];
      std::string path = "slots/" + std::to_string(i);
      if (!slot.is_object() || !JsonReader::Member(slot, "name") || !slot["name"].is_string()) {
        in_.Error(path, "a slot needs a name");
        continue;
      }
      SlotData s;
      s.name = slot["name"].get<std::string>();
      path = "slots/" + s.name;
      if (data_.FindSlot(s.name) >= 0) {
        in_.Error(path, "a second slot with this name");
        continue;
      }
      const std::string bone = in_.String(slot, "bone", path);
      s.bone = data_.FindBone(bone);
      // Unlike a bone with an unknown parent, a slot without a valid bone is dropped, so its name
      // is unknown to skins and animations as well.
      if (s.bone < 0) {
        in_.Error(path + "/bone", "unknown bone '" + bone + "'");
        continue;
      }
      // An unknown attachment leaves -1 here: the slot is kept but shows nothing in the setup
      // pose.
      if (const json* attachment = JsonReader::Member(slot, "attachment"))
        s.attachment = AttachmentByName(*attachment, path + "/attachment");
      if (const json* color = JsonReader::Member(slot, "color"))
        s.color = ParseColor(*color, path + "/color");
      data_.slots.push_back(std::move(s));
    }
  }

  void ParseSkins(const json& root) {
    const json* skins = JsonReader::Member(root, "skins");
    if (!skins) return;
    if (!skins->is_object()) {
      in_.Error("skins", "expected an object of skins");
      return;
    }
    for (const auto& [name, skin] : skins->items()) {
      const std::string path = "skins/" + name;
      SkinData s;
      s.name = name;
      // A skin starts as a full copy of the default palette and of the setup attachments, and its
      // own entries then overwrite single places. The finished skin can thus be indexed by palette
      // key or by slot without a fallback. The attachment list has one entry per slot, which is
      // why the slots must be complete by now.
      s.palette = data_.palette;
      for (const SlotData& slot : data_.slots) s.attachments.push_back(slot.attachment);
      if (!skin.is_object()) {
        in_.Error(path, "expected a skin object");
        continue;
      }
      if (const json* palette = JsonReader::Member(skin, "palette"); palette && palette->is_object()) {
        for (const auto& [key, value] : palette->items()) {
          const int index = data_.FindPaletteKey(key);
          Color color;
          if (index < 0)
            in_.Error(path + "/palette/" + key, "unknown palette key");
          else if (!value.is_string() || !ParseHexColor(value.get_ref<const std::string&>(), color))
            in_.Error(path + "/palette/" + key, "expected #rrggbb[aa]");
          else
            s.palette[static_cast<size_t>(index)] = color;
        }
      }
      if (const json* attachments = JsonReader::Member(skin, "attachments");
          attachments && attachments->is_object()) {
        for (const auto& [slotName, value] : attachments->items()) {
          const std::string at = path + "/attachments/" + slotName;
          const int slot = data_.FindSlot(slotName);
          if (slot < 0) {
            in_.Error(at, "unknown slot");
            continue;
          }
          const int attachment = AttachmentByName(value, at);
          // An explicit null hides the slot in this skin. An unknown name also gave -1 but must
          // not hide anything, so the slot keeps its setup attachment.
          if (attachment >= 0 || value.is_null()) s.attachments[static_cast<size_t>(slot)] = attachment;
        }
      }
      if (const json* stars = JsonReader::Member(skin, "stars")) {
        if (stars->is_number_integer())
          s.stars = stars->get<int>();
        else
          in_.Error(path + "/stars", "expected an integer");
      }
      data_.skins.push_back(std::move(s));
    }
  }

  // Reads [time, values..., "stepped"?]; false (reported) when the key is unusable.
  bool ParseKeyHead(const json& key, const std::string& path, size_t values, float& time, bool& stepped) {
    // The time and its values are required, the marker after them is optional. A rotate key has
    // one value, so it needs 2 elements and may carry "stepped" at index 2; a translate key needs
    // 3 and may carry it at index 3.
    if (!key.is_array() || key.size() < values + 1) {
      in_.Error(path, "expected [time" + std::string(values == 2 ? ", x, y" : ", value") + "]");
      return false;
    }
    stepped = key.size() > values + 1 && key[values + 1] == "stepped";
    if (!in_.Number(key[0], path + "/0", time)) return false;
    if (time < 0) {
      in_.Error(path + "/0", "negative time");
      return false;
    }
    return true;
  }

  // A key as ParseKeyHead and the values' reads take it, read without the names of its parts (made
  // only to report a fault; the rig has thousands of keys): false where one of them would report.
  static bool WellFormedKey(const json& key, size_t values, BoneKey& out) {
    if (!key.is_array() || key.size() < values + 1) return false;
    const auto number = [&key](size_t i, float& to) {
      const json& value = key[i];
      if (!value.is_number()) return false;
      to = static_cast<float>(value.get<double>());
      // A double too large for a float does not stay finite in the conversion, so it is tested
      // after the cast and not before.
      return std::isfinite(to);
    };
    if (!number(0, out.time) || out.time < 0) return false;
    for (size_t v = 0; v < values; ++v)
      if (!number(v + 1, out.value[v])) return false;
    out.stepped = key.size() > values + 1 && key[values + 1] == "stepped";
    return true;
  }

  // Keys with equal times count as sorted, and the stable sort keeps them in file order, so two
  // keys at the same moment never swap places. An empty list passes without a report.
  template <class Key>
  void SortKeys(std::vector<Key>& keys, const std::string& path) {
    const auto earlier = [](const Key& a, const Key& b) { return a.time < b.time; };
    if (std::is_sorted(keys.begin(), keys.end(), earlier)) return;
    in_.Error(path, "keys are not sorted by time; sorted them");
    std::stable_sort(keys.begin(), keys.end(), earlier);
  }

  // Reads one kind of timeline for one bone and appends it to `anim`. `latest` is shared by all
  // timelines of the animation and is raised only by keys that are kept, so a dropped key cannot
  // lengthen it.
  void ParseBoneTimeline(AnimationData& anim, int bone, const std::string& kindName, const json& keys,
                         const std::string& path, float& latest) {
    BoneTimeline timeline;
    timeline.bone = bone;
    size_t values = 2;
    if (kindName == "rotate") {
      timeline.kind = BoneTimeline::Kind::Rotate;
      values = 1;
    } else if (kindName == "translate") {
      timeline.kind = BoneTimeline::Kind::Translate;
    } else if (kindName == "scale") {
      timeline.kind = BoneTimeline::Kind::Scale;
    } else {
      in_.Error(path, "unknown timeline (rotate, translate or scale)");
      return;
    }
    if (!keys.is_array()) {
      in_.Error(path, "expected an array of keys");
      return;
    }
    for (size_t i = 0; i < keys.size(); ++i) {
      BoneKey k;
      if (WellFormedKey(keys[i], values, k)) {
        latest = std::max(latest, k.time);
        timeline.keys.push_back(k);
        continue;
      }
      // A faulty key is read again the long way, which names each fault.
      const std::string at = path + "/" + std::to_string(i);
      // The quick read may have filled part of `k` before it gave up; a key that passes here has
      // its time, marker and values written again. Reading stops at the first value that fails,
      // and the key is then skipped.
      if (!ParseKeyHead(keys[i], at, values, k.time, k.stepped)) continue;
      bool ok = true;
      for (size_t v = 0; v < values && ok; ++v)
        ok = in_.Number(keys[i][v + 1], at + "/" + std::to_string(v + 1), k.value[v]);
      if (!ok) continue;
      latest = std::max(latest, k.time);
      timeline.keys.push_back(k);
    }
    // A timeline without keys is not stored, which keeps the rule that a bone timeline's `keys` is
    // never empty.
    if (timeline.keys.empty()) {
      in_.Error(path, "no usable key");
      return;
    }
    SortKeys(timeline.keys, path);
    // Must follow the sort, since each turn depends on the next key in time. The remainder lies
    // between -180 and 180: from 350 to 10 degrees the difference is -340, which becomes a turn of
    // 20. The last key has no successor and keeps 0.
    if (timeline.kind == BoneTimeline::Kind::Rotate)
      for (size_t i = 0; i + 1 < timeline.keys.size(); ++i)
        timeline.keys[i].turn =
            std::remainder(timeline.keys[i + 1].value[0] - timeline.keys[i].value[0], 360.0f);
    anim.bones.push_back(std::move(timeline));
  }

  void ParseSlotTimeline(AnimationData& anim, int slot, const json& timelines, const std::string& path,
                         float& latest) {
    SlotTimeline timeline;
    timeline.slot = slot;
    if (!timelines.is_object()) {
      in_.Error(path, "expected attachment and color timelines");
      return;
    }
    for (const auto& [kind, keys] : timelines.items()) {
      const std::string at = path + "/" + kind;
      if (kind != "attachment" && kind != "color") {
        in_.Error(at, "unknown timeline (attachment or color)");
        continue;
      }
      if (!keys.is_array()) {
        in_.Error(at, "expected an array of keys");
        continue;
      }
      for (size_t i = 0; i < keys.size(); ++i) {
        const std::string keyPath = at + "/" + std::to_string(i);
        float time = 0;
        bool stepped = false;
        if (!ParseKeyHead(keys[i], keyPath, 1, time, stepped)) continue;
        if (kind == "attachment") {
          const int attachment = AttachmentByName(keys[i][1], keyPath + "/1");
          // A null is a valid key that hides the slot from this time on. An unknown name is
          // skipped, so whatever the previous key showed goes on.
          if (attachment < 0 && !keys[i][1].is_null()) continue;
          timeline.attachments.push_back({time, attachment});
        } else {
          // A bad colour does not drop the key; it stays as a white one. The stepped marker is
          // stored for colours only, as AttachmentKey has no field for it.
          timeline.colors.push_back({time, ParseColor(keys[i][1], keyPath + "/1"), stepped});
        }
        latest = std::max(latest, time);
      }
    }
    SortKeys(timeline.attachments, path + "/attachment");
    SortKeys(timeline.colors, path + "/color");
    // One entry holds both lists of a slot, so it is worth keeping as soon as either has a key.
    if (!timeline.attachments.empty() || !timeline.colors.empty()) anim.slots.push_back(std::move(timeline));
  }

  void ParseAnimation(const std::string& name, const json& value, const std::string& path) {
    if (!value.is_object()) {
      in_.Error(path, "expected an animation object");
      return;
    }
    AnimationData anim;
    anim.name = name;
    // The time of the latest usable key or event, gathered across bones, slots and events. It
    // becomes the duration unless the file gives one.
    float latest = 0;
    if (const json* bones = JsonReader::Member(value, "bones"); bones && bones->is_object()) {
      for (const auto& [boneName, timelines] : bones->items()) {
        const std::string at = path + "/bones/" + boneName;
        const int bone = data_.FindBone(boneName);
        if (bone < 0) {
          in_.Error(at, "unknown bone");
          continue;
        }
        if (!timelines.is_object()) {
          in_.Error(at, "expected rotate, translate or scale timelines");
          continue;
        }
        for (const auto& [kind, keys] : timelines.items())
          ParseBoneTimeline(anim, bone, kind, keys, at + "/" + kind, latest);
      }
    }
    if (const json* slots = JsonReader::Member(value, "slots"); slots && slots->is_object()) {
      for (const auto& [slotName, timelines] : slots->items()) {
        const std::string at = path + "/slots/" + slotName;
        const int slot = data_.FindSlot(slotName);
        if (slot < 0) {
          in_.Error(at, "unknown slot");
          continue;
        }
        ParseSlotTimeline(anim, slot, timelines, at, latest);
      }
    }
    if (const json* events = JsonReader::Member(value, "events")) {
      if (!events->is_array()) in_.Error(path + "/events", "expected an array of [time, name]");
      // The type is tested again in the loop condition because the error above does not return,
      // and an object also has a size but cannot be read by number.
      for (size_t i = 0; events->is_array() && i < events->size(); ++i) {
        const json& e = (*events)[i];
        const std::string at = path + "/events/" + std::to_string(i);
        AnimationEvent event;
        if (!e.is_array() || e.size() < 2 || !e[1].is_string()) {
          in_.Error(at, "expected [time, name]");
          continue;
        }
        if (!in_.Number(e[0], at + "/0", event.time)) continue;
        if (event.time < 0) {
          in_.Error(at + "/0", "negative time");
          continue;
        }
        event.name = e[1].get<std::string>();
        latest = std::max(latest, event.time);
        anim.events.push_back(std::move(event));
      }
      // Events are sorted without a report, unlike keys. Those with equal times keep their file
      // order.
      std::stable_sort(anim.events.begin(), anim.events.end(),
                       [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    anim.duration = latest;
    // A given duration replaces the computed one even when it is shorter. With the last event at
    // 1.5 and a duration of 1.0, the animation lasts 1.0. Zero is allowed; a negative value is
    // reported and the computed one stays.
    if (const json* duration = JsonReader::Member(value, "duration")) {
      float d = 0;
      if (in_.Number(*duration, path + "/duration", d)) {
        if (d < 0)
          in_.Error(path + "/duration", "negative duration");
        else
          anim.duration = d;
      }
    }
    // Only a given duration can be shorter than an event's time. Moving late events to the end
    // keeps them within the animation, and as they all land on the same time, the list stays
    // sorted.
    for (AnimationEvent& event : anim.events)
      if (event.time > anim.duration) {
        in_.Error(path + "/events", "'" + event.name + "' comes after the end; moved to the end");
        event.time = anim.duration;
      }
    // Done after all bone timelines were added, because the index holds positions in anim.bones
    // and would not cover later ones.
    anim.IndexBones(data_.bones.size());
    data_.animations.push_back(std::move(anim));
  }

  SkeletonData& data_;
  JsonReader& in_;
};

}  // namespace

bool ParseHexColor(std::string_view text, Color& out) {
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  float channels[4] = {1, 1, 1, 1};
  // Each pass reads the two digits after position i and fills channel i / 2. For "#ff8000" the
  // channels become 1, 128 / 255 (about 0.5) and 0, while alpha keeps its initial 1 because there
  // is no fourth pair.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  // Written only once all digits have proved valid, so on failure `out` keeps what the caller put
  // there.
  out = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

// A counting sort by bone. With 3 bones and timelines on bones 0, 2 and 0, the counts give
// boneStarts = [0, 2, 2, 3] and timelinesByBone = [0, 2, 1]; bone 1 gets the empty range from 2 to
// 2. It must run again whenever `bones` changes.
void AnimationData::IndexBones(size_t boneCount) {
  // One entry more than there are bones, so the last bone has an end as well. Even with no bones
  // there is one element, which back() and end() - 1 below rely on.
  boneStarts.assign(boneCount + 1, 0);
  // Counts are stored one place to the right of their bone, so that the running sum turns them
  // into start positions directly.
  for (const BoneTimeline& timeline : bones)
    if (timeline.bone >= 0 && static_cast<size_t>(timeline.bone) < boneCount)
      ++boneStarts[static_cast<size_t>(timeline.bone) + 1];
  for (size_t b = 0; b < boneCount; ++b) boneStarts[b + 1] += boneStarts[b];
  timelinesByBone.assign(boneStarts.back(), 0);
  // The next free place of each bone. It is a copy because filling moves these positions on, while
  // boneStarts must keep the starts.
  std::vector<uint32_t> next(boneStarts.begin(), boneStarts.end() - 1);
  // Goes through the timelines in their own order, so each bone's group keeps that order. The
  // range test must match the one used for counting, or the places would run over into the next
  // group.
  for (size_t i = 0; i < bones.size(); ++i)
    if (const int bone = bones[i].bone; bone >= 0 && static_cast<size_t>(bone) < boneCount)
      timelinesByBone[next[static_cast<size_t>(bone)]++] = static_cast<uint32_t>(i);
}

std::shared_ptr<const SkeletonData> SkeletonData::Load(const std::string& path, Log& log) {
  json root;
  if (!JsonReader::ReadFile(path, log, root)) return nullptr;
  return FromJson(root, path, log);
}

std::shared_ptr<const SkeletonData> SkeletonData::FromJson(const nlohmann::json& json,
                                                           const std::string& source, Log& log) {
  auto data = std::make_shared<SkeletonData>();
  data->source = source;
  JsonReader reader(source, log);
  SkeletonParser parser(*data, reader);
  // Faults inside sections do not lead here; they were reported one by one and the data is
  // returned with whatever could be used.
  if (!parser.Parse(json)) {
    log.Error(source + ": no skeleton loaded");
    return nullptr;
  }
  return data;
}

std::shared_ptr<const SkeletonData> SkeletonData::AnimationsFromJson(const nlohmann::json& animations,
                                                                     const std::string& source,
                                                                     const std::string& path, Log& log) {
  auto data = std::make_shared<SkeletonData>();
  data->source = source;
  JsonReader reader(source, log);
  SkeletonParser(*data, reader).ParseAnimations(animations, path);
  // An empty but well-formed animation object still counts as an animation, with duration 0. Null
  // therefore means that no entry at all was an object.
  if (data->animations.empty()) return nullptr;
  return data;
}

int SkeletonData::FindBone(std::string_view name) const {
  return FindByName(bones, name);
}
int SkeletonData::FindSlot(std::string_view name) const {
  return FindByName(slots, name);
}
int SkeletonData::FindAttachment(std::string_view name) const {
  return FindByName(attachments, name);
}
int SkeletonData::FindAnimation(std::string_view name) const {
  return FindByName(animations, name);
}
int SkeletonData::FindSkin(std::string_view name) const {
  return FindByName(skins, name);
}

// Searches paletteKeys directly, since these are plain strings without the `name` member that
// FindByName reads.
int SkeletonData::FindPaletteKey(std::string_view name) const {
  for (size_t i = 0; i < paletteKeys.size(); ++i)
    if (paletteKeys[i] == name) return static_cast<int>(i);
  return -1;
}

}  // namespace engine
