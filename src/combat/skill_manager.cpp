/*
 * Builds the two skill lists from parsed JSON and hands out entries by kind and index. The path
 * overload only reads the file and passes the result to the parsed one, which empties both lists
 * and then refills them with ten entries each, whatever the input holds. Lookups before a load
 * find nothing.
 */
#include "combat/skill_manager.h"

#include <optional>

#include "platform/audio/clip_library.h"
#include "platform/core/json_read.h"
#include "platform/core/log.h"

namespace md {

SkillInfo* SkillManager::GetSkillInfo(SkillType skillType, int skillId) const {
  if (skillType != SkillType::Ranged && skillType != SkillType::Melee) return nullptr;
  const auto& list = skillType == SkillType::Ranged ? skillRangedLists : skillMeleeLists;
  if (skillId < 0 || static_cast<size_t>(skillId) >= list.size()) return nullptr;  // stays safe on bad ids
  // The raw pointer does not share ownership: a reload clears the lists, and the entry survives it
  // only if someone else holds its shared_ptr.
  return list[static_cast<size_t>(skillId)].get();
}

bool SkillManager::LoadCatalogue(const std::string& path, const engine::ClipLibrary* clips,
                                 engine::Log& log) {
  return LoadCatalogue(engine::json::ReadFile(path, engine::json::kContentLimits), path, clips, log);
}

bool SkillManager::LoadCatalogue(const engine::json::Parsed& parsed, const std::string& path,
                                 const engine::ClipLibrary* clips, engine::Log& log) {
  skillMeleeLists.clear();
  skillRangedLists.clear();
  auto placeholders = [&] {
    for (int kind = 0; kind < 2; ++kind)
      for (int i = 0; i < SkillInfo::kLevels; ++i) {
        auto info = std::make_shared<SkillInfo>();
        // The cast must agree with the list chosen below, so it relies on Melee being 0 and Ranged
        // 1.
        info->Type = static_cast<SkillType>(kind);
        info->SkillId = i;
        info->basicDame = 1;
        info->countDown = 5;
        (kind == 0 ? skillMeleeLists : skillRangedLists).push_back(info);
      }
  };
  if (!parsed.ok() || !parsed.value.is_object()) {
    log.Error("skills " + path + ": " + (parsed.ok() ? "not a JSON object" : parsed.error));
    placeholders();
    return false;
  }
  engine::json::Problems problems(path);
  const engine::json::Value root(parsed.value, problems);
  bool ok = true;
  auto clip = [&](const engine::json::Value& entry, const char* key) -> engine::ClipHandle {
    const std::optional<std::string> name = entry.Optional<std::string>(key);
    // Without a library or a name the clip stays null quietly; only a name the library lacks is
    // logged, and that leaves the result of the load unchanged.
    if (!clips || !name) return nullptr;
    engine::ClipHandle found = clips->Get(*name);
    if (!found) log.Error("skills " + path + ": no sound preset " + *name);
    return found;
  };
  const std::pair<const char*, SkillType> kinds[] = {{"melee", SkillType::Melee},
                                                     {"ranged", SkillType::Ranged}};
  for (const auto& [key, type] : kinds) {
    auto& list = type == SkillType::Melee ? skillMeleeLists : skillRangedLists;
    const engine::json::Value entries = root[key];
    if (entries.present()) entries.ExpectArray();
    for (int i = 0; i < SkillInfo::kLevels; ++i) {
      auto info = std::make_shared<SkillInfo>();
      info->Type = type;
      info->SkillId = i;
      info->basicDame = 1;
      info->countDown = 5;
      const engine::json::Value e = entries[static_cast<size_t>(i)];
      if (!e.ExpectObject()) {
        ok = false;
      } else {
        const std::optional<int> damage = e.Required<int>("damage");
        const std::optional<float> refill = e.Required<float>("refill");
        if (damage) info->basicDame = *damage;
        if (refill) info->countDown = *refill;
        // Each value stands alone: an entry with damage 12 but no usable refill keeps 12 beside a
        // countDown of 5, and still makes the whole load return false.
        ok = ok && damage && refill;
        info->skillIcon = e.Optional<std::string>("icon", info->skillIcon);
        info->chargePower = clip(e, "chargeSound");
        info->spawmClip = clip(e, "spawnSound");
        info->impactClip = clip(e, "impactSound");
      }
      // Pushed even when the entry was unusable, so that a skill's position in the list stays
      // equal to its SkillId.
      list.push_back(info);
    }
  }
  for (const std::string& line : problems.lines()) log.Error("skills " + line);
  if (!ok) log.Error("skills " + path + ": some entries are incomplete; they use placeholder values");
  return ok;
}

}  // namespace md
