#include "skins/skin_manager.h"

#include <nlohmann/json.hpp>

#include "app/hub_services.h"
#include "audio/sound_index.h"
#include "battle/battle_access.h"
#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "platform/core/engine.h"
#include "skins/skin_item.h"
#include "text/localized_text.h"
#include "tutorial/tutorial_manager.h"

namespace md {
namespace {}  // namespace

std::vector<SkinInfo> SkinManager::LoadCatalogue(const std::string& path, engine::Log& log) {
  constexpr int kSkins = 70;
  std::vector<SkinInfo> catalogue(kSkins);
  const auto read = engine::Storage::ReadAll(path);
  const auto json = read.text ? nlohmann::json::parse(*read.text, nullptr, false) : nlohmann::json();
  const nlohmann::json* stars =
      json.is_object() && json.contains("stars") && json["stars"].is_array() ? &json["stars"] : nullptr;
  if (!stars || stars->size() != kSkins)
    log.Error("skins " + path + ": needs \"stars\" with 70 ratings from 1 to 5");
  for (int i = 0; i < kSkins; ++i) {
    int rating = 1;
    if (stars && static_cast<size_t>(i) < stars->size() &&
        (*stars)[static_cast<size_t>(i)].is_number_integer())
      rating = std::clamp((*stars)[static_cast<size_t>(i)].get<int>(), 1, 5);
    catalogue[static_cast<size_t>(i)].starRating = static_cast<StarRating>(rating - 1);
  }
  return catalogue;
}

void SkinManager::Awake() {
  if (closeButton) closeButton->AddListener([this] { OnClose(); });
}

void SkinManager::InitSkinInfo() {
  const SkinSlotData& saved = DatabaseControler::instance->Database.SkinSlotData;
  for (size_t i = 0; i < skins.size(); ++i) {
    const int id = static_cast<int>(i);
    SkinInfo& info = skins[i];
    info.id = id;
    info.heath = SkinInfo::Health(id, info.starRating);
    if (i < skinItem.size() && skinItem[i]) skinItem[i]->Init(info);
    if (saved.GetStateSkin(id)) OnUnlockSkin(id);
    if (id == saved.currentSkin) OnEquipSkin(id);
    if (saved.GetVictorySkin(id)) OnVictorySkin(id);
  }
}

const SkinInfo& SkinManager::GetSkinInfo(int id) const {
  static const SkinInfo kNone;
  return id >= 0 && static_cast<size_t>(id) < skins.size() ? skins[static_cast<size_t>(id)] : kNone;
}

void SkinManager::OnUnlockSkin(int idSKin) {
  if (idSKin >= 0 && static_cast<size_t>(idSKin) < skinItem.size())
    skinItem[static_cast<size_t>(idSKin)]->OnUnlock();
}

void SkinManager::OnEquipSkin(int idSkin) {
  const int current = DatabaseControler::instance->Database.SkinSlotData.currentSkin;
  if (current >= 0 && static_cast<size_t>(current) < skinItem.size())
    skinItem[static_cast<size_t>(current)]->UnEquip();
  if (idSkin >= 0 && static_cast<size_t>(idSkin) < skinItem.size())
    skinItem[static_cast<size_t>(idSkin)]->OnEquip();
}

void SkinManager::OnVictorySkin(int idSKin) {
  if (idSKin >= 0 && static_cast<size_t>(idSKin) < skinItem.size())
    skinItem[static_cast<size_t>(idSKin)]->OnVictory();
}

void SkinManager::AddCountSkin() {
  ++countSkinUnlock;
  if (countUnlock)
    SetText(*countUnlock, TextId::SkinsCount,
            {TextArg::Number("unlocked", countSkinUnlock),
             TextArg::Number("total", static_cast<long long>(skins.size()))});
}

void SkinManager::OnClose() {
  DatabaseControler* hub = DatabaseControler::instance;
  SaveBatch batch;
  if (hub->adsManager) hub->adsManager->ShowBanner();
  PlaySfx(sound::kClick, 1);
  gameObject().SetActive(false);
  TutorialData& tutorial = hub->Database.TutorialData;
  if (tutorial.GetStep() == tutorial_step::kCloseCollection) {
    if (closeButton)
      if (auto* front = closeButton->gameObject().GetComponent<engine::DrawOrderOverride>())
        front->overrideSorting = false;
    tutorial.OverrideValue_Step(tutorial_step::kHealthBar);
    if (TutorialManager* t = BattleTutorial()) t->Active();
  }
}

void SkinButton::Awake() {
  button = gameObject().GetComponent<engine::Button>();
  if (button) button->AddListener([this] { OnClick(); });
}

void SkinButton::OnClick() {
  DatabaseControler* hub = DatabaseControler::instance;
  SaveBatch batch;
  if (hub->adsManager) hub->adsManager->DestroyBanner();
  PlaySfx(sound::kClick, 1);
  TutorialData& tutorial = hub->Database.TutorialData;
  if (tutorial.GetStep() != tutorial_step::kSkinButton) {
    if (GamePlay_PanelContainer* panels = BattlePanels()) panels->skinManager->gameObject().SetActive(true);
    return;
  }
  tutorial.OverrideValue_Step(tutorial_step::kSkinCard);
  if (TutorialManager* t = BattleTutorial()) t->Active();
}

}  // namespace md
