#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "data/save_hook.h"
#include "data/type_database.h"

namespace md {

class DatabaseJson;

// Name, level, coins and the two item prices.
class PlayerInfoData {
 public:
  // The highest level: one below the number's range, so that the level shown (level + 1) still fits.
  // A win there keeps it there.
  static constexpr int32_t kMaxLevel = std::numeric_limits<int32_t>::max() - 1;

  // Setters below write the whole save file before they return.
  void OverrideValueDatabase(TypeDatabase typeDatabase, int value);
  void AddValueDatabase(TypeDatabase typeCurrency, int value);
  int GetValueDatabase(TypeDatabase typeCurrency) const;
  void OverrideState_RemoveAds(bool state);
  bool GetState_RemoveAds() const;

  bool operator==(const PlayerInfoData&) const = default;

 private:
  // Lets parsing fill the fields without the setters, which would write the file once per value
  // while it is being loaded.
  friend class DatabaseJson;
  int32_t* Select(TypeDatabase type);

  std::string Name;
  // Counts from 0 and is shown one higher, so parsing caps it one below the 32-bit maximum.
  int32_t Level = 0;
  int32_t Coin = 10000;
  int32_t RequestMeleeCoin = 50;
  int32_t RequestRangedCoin = 50;
  bool isRemovedAds = false;

 public:
  SaveHook saved;  // told after every setter
};

// The player's switches.
class SettingData {
 public:
  void OverrideState_Music(bool value);
  bool GetState_Music() const { return isMusicPlay; }
  void OverrideState_SFX(bool value);
  bool GetState_SFX() const { return isSfxPlay; }
  void OverrideValue_Language(uint8_t value);
  uint8_t GetValue_Language() const { return languageValue; }
  // A new save's language: kept in memory, written with the next saving change.
  void AdoptValue_Language(uint8_t value) { languageValue = value; }
  void OverrideState_ScreenShake(bool value);
  bool GetState_ScreenShake() const { return isSceenShake; }
  void OverrideState_LowGraphic(bool value);
  bool GetState_LowGraphic() const { return isLowGraphic; }
  void OverrideState_Fps(bool value);
  bool GetState_Fps() const { return isCheckFps; }

  bool operator==(const SettingData&) const = default;

 private:
  friend class DatabaseJson;
  bool isMusicPlay = false;
  bool isSfxPlay = false;
  uint8_t languageValue = 0;
  bool isSceenShake = false;
  bool isLowGraphic = false;
  bool isCheckFps = false;

 public:
  SaveHook saved;  // told after every setter
};

struct SlotData {
  // Equals the slot's index in the board; parsing overwrites a stored id that differs.
  int32_t SlotId = 0;
  bool state = false;
  // Kept as a plain number for the file; parsing replaces values outside the known skill types.
  int32_t skillType = 0;
  int32_t levelSkill = 0;

  bool operator==(const SlotData&) const = default;
};

// The merge board. Changes here stay in memory until the next save write.
struct SkillSlotData {
  std::vector<SlotData> slotDatas;

  void AddSkill(int slotId, int skillType, int levelSkill);
  void RemoveSkill(int slotId);

  bool operator==(const SkillSlotData&) const = default;
};

struct SkinData {
  bool isUnlock = false;
  bool isVictoryed = false;

  bool operator==(const SkinData&) const = default;
};

struct SkinSlotData {
  // An index into skinDatas, not a count, so 0 is the first skin.
  int32_t currentSkin = 0;
  std::vector<SkinData> skinDatas;

  void UnlockSkin(int skinId);
  bool GetStateSkin(int skinId) const;
  void SetCurrentSkin(int skinId);
  int GetCurrentSkin() const { return currentSkin; }
  void SetVictorySkin(int skinId);
  bool GetVictorySkin(int skinId) const;

  bool operator==(const SkinSlotData&) const = default;
  SaveHook saved;  // told after every setter
};

struct TutorialData {
  // Parsing clamps this to the range from 0 to the last tutorial step.
  int32_t step = 0;

  int GetStep() const { return step; }
  void OverrideValue_Step(int value);

  bool operator==(const TutorialData&) const = default;
  SaveHook saved;  // told after every setter
};

// The whole save, mirrored in the save file.
struct Database {
  // The md:: prefix is needed because each member has the same name as its type.
  md::PlayerInfoData PlayerInfoData;
  md::SettingData SettingData;
  md::SkillSlotData SkillSlotData;
  md::SkinSlotData SkinSlotData;
  md::TutorialData TutorialData;

  // Every setter that writes the save tells `save` (which must outlive the records).
  void AttachSave(const std::function<void()>* save) {
    PlayerInfoData.saved.Attach(save);
    SettingData.saved.Attach(save);
    SkinSlotData.saved.Attach(save);
    TutorialData.saved.Attach(save);
  }

  // A new field joins this comparison by itself, but the JSON writer and reader list their keys by
  // hand and need it added to both.
  bool operator==(const Database&) const = default;
};

}  // namespace md
