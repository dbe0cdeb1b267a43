/*
 * Holds the skin catalogue and keeps the saved skin state, the counter and the collection's cards
 * in step. LoadCatalogue supplies the ratings, then InitSkinInfo adds ids and health and replays
 * the save through the unlock, equip and victory operations that later changes use too. Until the
 * cards exist, these operations write to marks_ and call SkinItem's static helpers; afterwards the
 * cards do both jobs. EnsureCards makes the switch when the screen is enabled. The skins vector
 * must be filled first, as the marks take their size from it.
 */
#include "skins/skin_manager.h"

#include <algorithm>
#include <string>

#include "audio/sound_index.h"
#include "battle/battle_access.h"
#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "combat/character.h"
#include "hub/hub_services.h"
#include "platform/core/engine.h"
#include "platform/core/json_read.h"
#include "skins/skin_item.h"
#include "text/localized_text.h"
#include "tutorial/tutorial_manager.h"

namespace md {
namespace {}  // namespace

std::vector<SkinInfo> SkinManager::LoadCatalogue(const std::string& path, engine::Log& log) {
  return LoadCatalogue(engine::json::ReadFile(path, engine::json::kContentLimits), path, log);
}

// Problems are logged, not returned: the result has 70 entries even for a broken file. Ids and
// health stay 0 here until InitSkinInfo fills them in.
std::vector<SkinInfo> SkinManager::LoadCatalogue(const engine::json::Parsed& parsed, const std::string& path,
                                                 engine::Log& log) {
  constexpr int kSkins = 70;
  std::vector<SkinInfo> catalogue(kSkins);
  engine::json::Problems problems(path);
  const engine::json::Value stars = engine::json::Value(parsed.value, problems)["stars"];
  if (!parsed.ok()) log.Error("skins " + path + ": " + parsed.error);
  if (!stars.IsArray() || stars.size() != static_cast<size_t>(kSkins))
    log.Error("skins " + path + ": needs \"stars\" with 70 ratings from 1 to 5");
  for (int i = 0; i < kSkins; ++i) {
    const engine::json::Value star = stars[static_cast<size_t>(i)];
    // A rating of 7 is clamped to 5 and stored as value 4; a missing one or one that is not an
    // integer counts as 1 and is stored as 0.
    const int rating = star.present() ? std::clamp(star.As<int>().value_or(1), 1, 5) : 1;
    catalogue[static_cast<size_t>(i)].starRating = static_cast<StarRating>(rating - 1);
  }
  for (const std::string& line : problems.lines()) log.Error("skins " + line);
  return catalogue;
}

void SkinManager::Awake() {
  if (closeButton) closeButton->AddListener([this] { OnClose(); });
}

void SkinManager::OnEnable() {
  EnsureCards();
}

// Sizes the marks to the catalogue on demand and gives null for an id outside it. The pointer is
// good only until marks_ is resized.
SkinManager::Marks* SkinManager::MarksOf(int id) {
  if (marks_.size() != skins.size()) marks_.resize(skins.size());
  return id >= 0 && static_cast<size_t>(id) < marks_.size() ? &marks_[static_cast<size_t>(id)] : nullptr;
}

void SkinManager::EnsureCards() {
  if (cardsBuilt() || !buildCard || !cardHolder) return;
  engine::Engine::BuildScope scope(engine());  // a card's parts exist before it wakes
  // Called for its sizing alone: if no operation has run yet, marks_ is still empty and the
  // indexing below would go past its end.
  MarksOf(0);
  for (size_t i = 0; i < cardPlaces.size(); ++i)
    skinItem.push_back(buildCard(*cardHolder, "skinItem" + std::to_string(i), cardPlaces[i]));
  for (size_t i = 0; i < skinItem.size() && i < skins.size(); ++i) {
    skinItem[i]->Init(skins[i]);
    const Marks& marks = marks_[i];
    // Init fills in the skin but sets no marks, so they follow it. ShowMarks neither saves nor
    // counts, as the operations did that when they made the marks.
    skinItem[i]->ShowMarks(marks.unlocked, marks.equipped, marks.victory);
  }
}

void SkinManager::InitSkinInfo() {
  const SkinSlotData& saved = DatabaseControler::Hub().Database.SkinSlotData;
  for (size_t i = 0; i < skins.size(); ++i) {
    const int id = static_cast<int>(i);
    SkinInfo& info = skins[i];
    info.id = id;
    // Id 3 with two stars (value 1) gets 30 x 3 x (1 + 2) + 20 = 290. This has to be set before
    // the equip below, which hands the whole SkinInfo to the fighter.
    info.heath = SkinInfo::Health(id, info.starRating);
    if (i < skinItem.size() && skinItem[i]) skinItem[i]->Init(info);
    // Replaying a saved unlock through the normal operation is also what brings the counter up to
    // the saved number.
    if (saved.GetStateSkin(id)) OnUnlockSkin(id);
    if (id == saved.currentSkin) OnEquipSkin(id);
    if (saved.GetVictorySkin(id)) OnVictorySkin(id);
  }
}

const SkinInfo& SkinManager::GetSkinInfo(int id) const {
  // An unknown id gets a shared default with id 0, one star and no health, so the caller always
  // has a valid reference.
  static const SkinInfo kNone;
  return id >= 0 && static_cast<size_t>(id) < skins.size() ? skins[static_cast<size_t>(id)] : kNone;
}

// Without cards, each operation marks what the card will show and does what the card's own does
// besides its marks.
void SkinManager::OnUnlockSkin(int idSKin) {
  // A built card does the marking, counting and saving itself. marks_ is no longer updated from
  // then on, nor read by EnsureCards, which returns early.
  if (cardsBuilt()) {
    if (idSKin >= 0 && static_cast<size_t>(idSKin) < skinItem.size())
      skinItem[static_cast<size_t>(idSKin)]->OnUnlock();
    return;
  }
  Marks* marks = MarksOf(idSKin);
  if (!marks) return;
  marks->unlocked = true;
  SkinItem::CountAndSaveUnlock(idSKin);
}

void SkinManager::OnEquipSkin(int idSkin) {
  SkinSlotData& saved = DatabaseControler::Hub().Database.SkinSlotData;
  // Copied before anything is saved, because equipping overwrites currentSkin and the old card
  // could no longer be found.
  const int current = saved.currentSkin;
  if (cardsBuilt()) {
    if (current >= 0 && static_cast<size_t>(current) < skinItem.size())
      skinItem[static_cast<size_t>(current)]->UnEquip();
    if (idSkin >= 0 && static_cast<size_t>(idSkin) < skinItem.size())
      skinItem[static_cast<size_t>(idSkin)]->OnEquip();
    return;
  }
  // Cleared before the new mark is set, so equipping the skin already worn leaves it marked.
  if (Marks* worn = MarksOf(current)) worn->equipped = false;
  Marks* marks = MarksOf(idSkin);
  if (!marks) return;
  marks->equipped = true;
  SkinItem::SaveAndWear(skins[static_cast<size_t>(idSkin)]);
}

void SkinManager::OnVictorySkin(int idSKin) {
  if (cardsBuilt()) {
    if (idSKin >= 0 && static_cast<size_t>(idSKin) < skinItem.size())
      skinItem[static_cast<size_t>(idSKin)]->OnVictory();
    return;
  }
  Marks* marks = MarksOf(idSKin);
  if (!marks) return;
  marks->victory = true;
  SkinItem::SaveVictory(idSKin);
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
  // In the lesson, closing the screen drops the button's raised draw order and leads on to the
  // health bar step.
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
  // Outside the lesson's step the button opens the collection itself. During it, the step moves on
  // and the tutorial takes over.
  if (tutorial.GetStep() != tutorial_step::kSkinButton) {
    if (GamePlay_PanelContainer* panels = BattlePanels()) panels->skinManager->gameObject().SetActive(true);
    return;
  }
  tutorial.OverrideValue_Step(tutorial_step::kSkinCard);
  if (TutorialManager* t = BattleTutorial()) t->Active();
}

}  // namespace md
