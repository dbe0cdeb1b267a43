/*
 * Implements the setters and getters of the save records. A setter changes its field in memory
 * first and then calls the record's saved hook, so whatever the hook writes already includes the
 * change; the board's slots are the exception and call no hook. Lookups by index go through one
 * bounds-checked helper, and lookups by value type through one switch, both of which answer null
 * for something they don't know.
 */
#include "data/database.h"

#include <algorithm>

#include "data/saturating.h"

namespace md {
namespace {

// With 10 items, index 9 gives the last one, while 10 and -1 give null. The pointer is good only
// until the vector is resized, so callers use it at once.
template <class T>
T* At(std::vector<T>& items, int index) {
  return index >= 0 && static_cast<size_t>(index) < items.size() ? &items[static_cast<size_t>(index)]
                                                                 : nullptr;
}

template <class T>
const T* At(const std::vector<T>& items, int index) {
  return index >= 0 && static_cast<size_t>(index) < items.size() ? &items[static_cast<size_t>(index)]
                                                                 : nullptr;
}

}  // namespace

// The one place that ties a type to its field; a type without a case here reads as 0 and ignores
// writes.
int32_t* PlayerInfoData::Select(TypeDatabase type) {
  switch (type) {
    case TypeDatabase::Coin:
      return &Coin;
    case TypeDatabase::MeleeCoin:
      return &RequestMeleeCoin;
    case TypeDatabase::RangedCoin:
      return &RequestRangedCoin;
    case TypeDatabase::Level:
      return &Level;
  }
  return nullptr;
}

namespace {

int32_t Bounded(TypeDatabase type, int32_t value) {
  // Only the level has limits: -3 becomes 0, while a coin value of -3 passes unchanged.
  return type == TypeDatabase::Level ? std::clamp(value, 0, PlayerInfoData::kMaxLevel) : value;
}

}  // namespace

void PlayerInfoData::OverrideValueDatabase(TypeDatabase typeDatabase, int value) {
  // The condition covers the assignment alone, so the hook runs even when the type is unknown.
  if (int32_t* field = Select(typeDatabase)) *field = Bounded(typeDatabase, value);
  saved();
}

// The sum is formed before the clamp: a level of 2147483646 plus 1 gives 2147483647, which is
// brought back to 2147483646.
void PlayerInfoData::AddValueDatabase(TypeDatabase typeCurrency, int value) {
  // Unbounded by design (buyers check the balance before they spend), but never past the number's range.
  if (int32_t* field = Select(typeCurrency)) *field = Bounded(typeCurrency, SaturatingAdd(*field, value));
  saved();
}

int PlayerInfoData::GetValueDatabase(TypeDatabase typeCurrency) const {
  // The cast lets a const getter share Select; the field is only read through the pointer.
  const int32_t* field = const_cast<PlayerInfoData*>(this)->Select(typeCurrency);
  return field ? *field : 0;
}

void PlayerInfoData::OverrideState_RemoveAds(bool state) {
  isRemovedAds = state;
  saved();
}

bool PlayerInfoData::GetState_RemoveAds() const {
  return isRemovedAds;
}

void SettingData::OverrideState_Music(bool value) {
  isMusicPlay = value;
  saved();
}

void SettingData::OverrideState_SFX(bool value) {
  isSfxPlay = value;
  saved();
}

void SettingData::OverrideValue_Language(uint8_t value) {
  languageValue = value;
  saved();
}

void SettingData::OverrideState_ScreenShake(bool value) {
  isSceenShake = value;
  saved();
}

void SettingData::OverrideState_LowGraphic(bool value) {
  isLowGraphic = value;
  saved();
}

void SettingData::OverrideState_Fps(bool value) {
  isCheckFps = value;
  saved();
}

// Ids outside the arrays are ignored rather than written past the end.
void SkillSlotData::AddSkill(int slotId, int skillType, int levelSkill) {
  if (SlotData* slot = At(slotDatas, slotId)) {
    slot->state = true;
    slot->skillType = skillType;
    slot->levelSkill = levelSkill;
  }
}

void SkillSlotData::RemoveSkill(int slotId) {
  if (SlotData* slot = At(slotDatas, slotId)) {
    // The state flag is what marks a slot as empty, since level 0 is also a real skill level.
    // SlotId is kept.
    slot->state = false;
    slot->skillType = 0;
    slot->levelSkill = 0;
  }
}

void SkinSlotData::UnlockSkin(int skinId) {
  if (SkinData* skin = At(skinDatas, skinId)) skin->isUnlock = true;
  saved();
}

bool SkinSlotData::GetStateSkin(int skinId) const {
  const SkinData* skin = At(skinDatas, skinId);
  return skin && skin->isUnlock;
}

void SkinSlotData::SetCurrentSkin(int skinId) {
  currentSkin = skinId;
  saved();
}

void SkinSlotData::SetVictorySkin(int skinId) {
  if (SkinData* skin = At(skinDatas, skinId)) skin->isVictoryed = true;
  saved();
}

bool SkinSlotData::GetVictorySkin(int skinId) const {
  const SkinData* skin = At(skinDatas, skinId);
  return skin && skin->isVictoryed;
}

void TutorialData::OverrideValue_Step(int value) {
  step = value;
  saved();
}

}  // namespace md
