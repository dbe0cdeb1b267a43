#include "data/database.h"

#include <algorithm>

#include "app/database_controler.h"
#include "app/json_converter.h"
#include "data/saturating.h"

namespace md {
namespace {

// Every saving operation writes the whole file through the hub's file store.
void Save() {
  if (DatabaseControler* hub = DatabaseControler::instance; hub && hub->jsonConverter)
    hub->jsonConverter->SAVE_DATA();
}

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
  return type == TypeDatabase::Level ? std::clamp(value, 0, PlayerInfoData::kMaxLevel) : value;
}

}  // namespace

void PlayerInfoData::OverrideValueDatabase(TypeDatabase typeDatabase, int value) {
  if (int32_t* field = Select(typeDatabase)) *field = Bounded(typeDatabase, value);
  Save();
}

void PlayerInfoData::AddValueDatabase(TypeDatabase typeCurrency, int value) {
  // Unbounded by design (buyers check the balance before they spend), but never past the number's range.
  if (int32_t* field = Select(typeCurrency)) *field = Bounded(typeCurrency, SaturatingAdd(*field, value));
  Save();
}

int PlayerInfoData::GetValueDatabase(TypeDatabase typeCurrency) const {
  const int32_t* field = const_cast<PlayerInfoData*>(this)->Select(typeCurrency);
  return field ? *field : 0;
}

void PlayerInfoData::OverrideState_RemoveAds(bool state) {
  isRemovedAds = state;
  Save();
}

bool PlayerInfoData::GetState_RemoveAds() const {
  return isRemovedAds;
}

void SettingData::OverrideState_Music(bool value) {
  isMusicPlay = value;
  Save();
}

void SettingData::OverrideState_SFX(bool value) {
  isSfxPlay = value;
  Save();
}

void SettingData::OverrideValue_Language(uint8_t value) {
  languageValue = value;
  Save();
}

void SettingData::OverrideState_ScreenShake(bool value) {
  isSceenShake = value;
  Save();
}

void SettingData::OverrideState_LowGraphic(bool value) {
  isLowGraphic = value;
  Save();
}

void SettingData::OverrideState_Fps(bool value) {
  isCheckFps = value;
  Save();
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
    slot->state = false;
    slot->skillType = 0;
    slot->levelSkill = 0;
  }
}

void SkinSlotData::UnlockSkin(int skinId) {
  if (SkinData* skin = At(skinDatas, skinId)) skin->isUnlock = true;
  Save();
}

bool SkinSlotData::GetStateSkin(int skinId) const {
  const SkinData* skin = At(skinDatas, skinId);
  return skin && skin->isUnlock;
}

void SkinSlotData::SetCurrentSkin(int skinId) {
  currentSkin = skinId;
  Save();
}

void SkinSlotData::SetVictorySkin(int skinId) {
  if (SkinData* skin = At(skinDatas, skinId)) skin->isVictoryed = true;
  Save();
}

bool SkinSlotData::GetVictorySkin(int skinId) const {
  const SkinData* skin = At(skinDatas, skinId);
  return skin && skin->isVictoryed;
}

void TutorialData::OverrideValue_Step(int value) {
  step = value;
  Save();
}

}  // namespace md
