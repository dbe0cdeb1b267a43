#pragma once

#include <memory>
#include <string>
#include <vector>

#include "combat/skill_info.h"
#include "platform/core/component.h"
#include "platform/core/json_read.h"

namespace engine {
class ClipLibrary;
class Log;
}  // namespace engine

namespace md {

// The catalogue of the twenty skills, ten per kind, indexed by level.
class SkillManager : public engine::Component {
 public:
  std::vector<std::shared_ptr<SkillInfo>> skillMeleeLists;
  std::vector<std::shared_ptr<SkillInfo>> skillRangedLists;

  // By array index; an unknown kind gives none. The id must lie in 0-9.
  SkillInfo* GetSkillInfo(SkillType skillType, int skillId) const;

  // Fills both lists from content/config/skills.json; sounds come from `clips` by preset name.
  // False (logged) when the file is unusable; the lists then hold plain placeholders.
  bool LoadCatalogue(const std::string& path, const engine::ClipLibrary* clips, engine::Log& log);
  // The same from the file as already read and parsed (`path` names it in the messages).
  bool LoadCatalogue(const engine::json::Parsed& parsed, const std::string& path,
                     const engine::ClipLibrary* clips, engine::Log& log);
};

}  // namespace md
