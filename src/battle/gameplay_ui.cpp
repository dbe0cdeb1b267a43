/*
 * Connects the battle screens' controls and animation events to the controller, the save and the
 * sounds. The root's Init sets up the middle, top and panel screens in turn and fills the coin and
 * level labels from the save. Pressing the fight button prepares the slots and the bot and
 * triggers a transition; OnFightingGameEvent, called from that transition, then raises the
 * fighting flag and moves the tutorial on.
 */
#include "battle/gameplay_ui.h"

#include "audio/sound_index.h"
#include "battle/battle_access.h"
#include "battle/game_manager.h"
#include "board/skill_slot_manager.h"
#include "board/slot.h"
#include "board/spawn_item_button.h"
#include "combat/bot_controler.h"
#include "combat/character.h"
#include "data/saturating.h"
#include "hub/hub_services.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/ui/text_counter.h"
#include "settings/setting_panel.h"
#include "skins/skin_manager.h"
#include "text/localized_text.h"
#include "tutorial/tutorial_manager.h"

namespace md {
namespace {

int SavedStep() {
  return DatabaseControler::Hub().Database.TutorialData.GetStep();
}

}  // namespace

void CoinStats::Init(int value) {
  if (numberText) numberText->text = TrNumber(value);
}

void CoinStats::SetCoinNumber(int oldValue, int newValue) {
  if (!numberText) return;
  // Ends a count still running on this label, so that two tweens do not write the same text.
  engine().tweens.Kill(numberText);
  engine::TweenCounter(*numberText, oldValue, newValue, 0.5f, true);
}

void GamePlay_TopUi::Init() {
  PlayerInfoData& player = DatabaseControler::Hub().Database.PlayerInfoData;
  if (coinStats) coinStats->Init(player.GetValueDatabase(TypeDatabase::Coin));
  // The saved level counts from 0 and the label from 1, so a stored 0 shows as 1; the same number
  // goes to analytics.
  const int n = SaturatingAdd(player.GetValueDatabase(TypeDatabase::Level), 1);
  for (engine::Text* label : {levelText, levelText_2})
    if (label) SetText(*label, TextId::HudLevel, {TextArg::Number("level", n)});
  if (FirebaseManager* analytics = DatabaseControler::Hub().firebaseManager)
    analytics->SendLevelEvent(n, "START");
}

void GamePlay_PanelContainer::Init() {
  if (skinManager) skinManager->Init();
}

void GamePlay_UIManager::Awake() {
  animatorUI = gameObject().GetComponent<engine::Animator>();
}

void GamePlay_UIManager::Init() {
  gamePlay_MiddleUI->Init();
  gamePlay_TopUi->Init();
  gamePlay_PanelContainer->Init();
}

void GamePlay_UIManager::OnFightingGameEvent() {
  SaveBatch batch;
  GameManager::instance->OnChangeFighting(true);
  TutorialData& tutorial = DatabaseControler::Hub().Database.TutorialData;
  const int step = tutorial.GetStep();
  // In other steps the tutorial is left alone, but the fighting flag is already set by then.
  if (step != tutorial_step::kSecondFight && step != tutorial_step::kFirstFight) return;
  // Stored before Active is called: kFirstFight becomes kFirstMelee, and kSecondFight becomes
  // kImmune.
  tutorial.OverrideValue_Step(step == tutorial_step::kSecondFight ? tutorial_step::kImmune
                                                                  : tutorial_step::kFirstMelee);
  gamePlay_PanelContainer->tutorialManager->Active();
}

void GamePlay_UIManager::PlaySoundKOEvent() {
  PlaySfx(sound::kKnockout, 0.5f);
}

void ButtonFight::Awake() {
  btn = gameObject().GetComponent<engine::Button>();
  if (btn) {
    btn->AddListener([this] { OnFight(); });
    // IsActive(bool) may have run before the button was found; the remembered flag is applied
    // here, and it starts as false.
    btn->interactable = isActive;
  }
}

void ButtonFight::IsActive(bool value) {
  isActive = value;
  if (btn) btn->interactable = value;
}

void ButtonFight::OnFight() {
  GameManager* game = GameManager::instance;
  game->skillSlotManager->IsLockMerge();
  if (auto* bot = game->mainOpponent->gameObject().GetComponent<BotControler>()) bot->SetSkillList();
  // Only triggers the transition: the fight does not count as started until OnFightingGameEvent.
  game->Ui().animatorUI->SetTrigger("Battle");
  const int step = SavedStep();
  // In these two steps the tutorial is switched off here, and OnFightingGameEvent activates it
  // again with the next step.
  if (step == tutorial_step::kSecondFight || step == tutorial_step::kFirstFight)
    game->Tutorial().SetActiveAll(false);
}

void ButtonMenu::Awake() {
  button = gameObject().GetComponent<engine::Button>();
  if (button) button->AddListener([this] { OnClick(); });
}

void ButtonMenu::OnClick() {
  PlaySfx(sound::kClick, 1);
  if (GameManager* game = GameManager::instance) game->Ui().settingPanel->Init();
}

void Fps::Awake() {
  engine().clock.vSyncCount = 0;
  engine().clock.targetFrameRate = 60;
}

}  // namespace md
