#pragma once

#include "data/enums.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace md {

// The fighter's eight attachment points for effects; each follows a bone of the skeleton.
class BoneCollection : public engine::Component {
 public:
  engine::GameObject* GetBone(SkillBoneType skillBoneType) const;
  void SetBone(SkillBoneType skillBoneType, engine::GameObject* point);

 private:
  engine::GameObject* skill1 = nullptr;
  engine::GameObject* skill2 = nullptr;
  engine::GameObject* skill3 = nullptr;
  engine::GameObject* hand_L = nullptr;
  engine::GameObject* hand_R = nullptr;
  engine::GameObject* feet_L = nullptr;
  engine::GameObject* feet_R = nullptr;
  engine::GameObject* center = nullptr;

  engine::GameObject** Field(SkillBoneType type);
};

}  // namespace md
