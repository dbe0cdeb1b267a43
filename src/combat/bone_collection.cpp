/*
 * Maps each attachment point type to a stored object pointer. Reading and writing share one
 * lookup, so a new point type needs a field and one case in the switch.
 */
#include "combat/bone_collection.h"

namespace md {

// Returns the field's address, not its value, so SetBone can write through it; null marks a type
// without a field, which GetBone reports as null and SetBone ignores.
engine::GameObject** BoneCollection::Field(SkillBoneType type) {
  switch (type) {
    case SkillBoneType::Skill1:
      return &skill1;
    case SkillBoneType::Skill2:
      return &skill2;
    case SkillBoneType::Skill3:
      return &skill3;
    case SkillBoneType::Hand_L:
      return &hand_L;
    case SkillBoneType::Hand_R:
      return &hand_R;
    case SkillBoneType::Feet_L:
      return &feet_L;
    case SkillBoneType::Feet_R:
      return &feet_R;
    case SkillBoneType::Center:
      return &center;
  }
  return nullptr;
}

engine::GameObject* BoneCollection::GetBone(SkillBoneType skillBoneType) const {
  engine::GameObject** field = const_cast<BoneCollection*>(this)->Field(skillBoneType);
  return field ? *field : nullptr;
}

void BoneCollection::SetBone(SkillBoneType skillBoneType, engine::GameObject* point) {
  if (engine::GameObject** field = Field(skillBoneType)) *field = point;
}

}  // namespace md
