/*
 * Loads the skill catalogue from a JSON file into two lists and looks entries up by kind and
 * level. Loading always leaves ten entries per list, falling back field by field to placeholder
 * values, so lookups for levels 0 to 9 succeed afterwards even if the file was unusable. Before
 * the first load the lists are empty and lookups give null.
 */
#include "combat/skill_manager.h"

#include <nlohmann/json.hpp>

#include "platform/audio/clip_library.h"
#include "platform/core/log.h"
#include "platform/storage/storage.h"

namespace md {

// The pointer is borrowed from the list. A reload clears both lists, so one obtained earlier
// dangles unless something else shares that entry.
SkillInfo* SkillManager::GetSkillInfo(SkillType skillType, int skillId) const {
  if (skillType != SkillType::Ranged && skillType != SkillType::Melee) return nullptr;
  const auto& list = skillType == SkillType::Ranged ? skillRangedLists : skillMeleeLists;
  if (skillId < 0 || static_cast<size_t>(skillId) >= list.size()) return nullptr;  // stays safe on bad ids
  return list[static_cast<size_t>(skillId)].get();
}

bool SkillManager::LoadCatalogue(const std::string& path, const engine::ClipLibrary* clips,
                                 engine::Log& log) {
  skillMeleeLists.clear();
  skillRangedLists.clear();
  auto placeholders = [&] {
    for (int kind = 0; kind < 2; ++kind)
      for (int i = 0; i < SkillInfo::kLevels; ++i) {
        auto info = std::make_shared<SkillInfo>();
        // The cast and the list choice below must agree: kind 0 has to be the melee enumerator and
        // 1 the ranged one.
        info->Type = static_cast<SkillType>(kind);
        info->SkillId = i;
        info->basicDame = 1;
        info->countDown = 5;
        (kind == 0 ? skillMeleeLists : skillRangedLists).push_back(info);
      }
  };
  const auto read = engine::Storage::ReadAll(path);
  // Exceptions are off, so malformed text gives a discarded value and an unread file gives null;
  // neither is an object, and one check catches both.
  const auto json = read.text ? nlohmann::json::parse(*read.text, nullptr, false) : nlohmann::json();
  if (!json.is_object()) {
    log.Error("skills " + path + ": " + (read.text ? "not a JSON object" : read.error));
    placeholders();
    return false;
  }
  bool ok = true;
  auto clip = [&](const nlohmann::json& entry, const char* key) -> engine::ClipHandle {
    // A sound that is absent or not a string stays null without a log line, and even an unknown
    // preset leaves the load's result true.
    if (!clips || !entry.contains(key) || !entry[key].is_string()) return nullptr;
    engine::ClipHandle found = clips->Get(entry[key].get<std::string>());
    if (!found) log.Error("skills " + path + ": no sound preset " + entry[key].get<std::string>());
    return found;
  };
  const std::pair<const char*, SkillType> kinds[] = {{"melee", SkillType::Melee},
                                                     {"ranged", SkillType::Ranged}};
  for (const auto& [key, type] : kinds) {
    auto& list = type == SkillType::Melee ? skillMeleeLists : skillRangedLists;
    const nlohmann::json* entries = json.contains(key) && json[key].is_array() ? &json[key] : nullptr;
    for (int i = 0; i < SkillInfo::kLevels; ++i) {
      auto info = std::make_shared<SkillInfo>();
      info->Type = type;
      info->SkillId = i;
      // Set before reading so a bad field keeps its placeholder: damage 12.5 with refill 3 gives
      // damage 1, refill 3 and a false result.
      info->basicDame = 1;
      info->countDown = 5;
      const bool present = entries && static_cast<size_t>(i) < entries->size() &&
                           (*entries)[static_cast<size_t>(i)].is_object();
      if (!present) {
        log.Error("skills " + path + ": " + key + "[" + std::to_string(i) + "] missing");
        ok = false;
      } else {
        const nlohmann::json& e = (*entries)[static_cast<size_t>(i)];
        if (e.contains("damage") && e["damage"].is_number_integer())
          info->basicDame = e["damage"].get<int>();
        else
          ok = false;
        if (e.contains("refill") && e["refill"].is_number())
          info->countDown = e["refill"].get<float>();
        else
          ok = false;
        if (e.contains("icon") && e["icon"].is_string()) info->skillIcon = e["icon"].get<std::string>();
        info->chargePower = clip(e, "chargeSound");
        info->spawmClip = clip(e, "spawnSound");
        info->impactClip = clip(e, "impactSound");
      }
      // Added even when the entry was missing, because a level is found by its position in the
      // list.
      list.push_back(info);
    }
  }
  if (!ok) log.Error("skills " + path + ": some entries are incomplete; they use placeholder values");
  return ok;
}

}  // namespace md
