#include "app/automation/autoplay.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "battle/result_panel.h"
#include "board/skill_slot_manager.h"
#include "board/slot.h"
#include "board/spawn_item_button.h"
#include "combat/character.h"
#include "combat/skill_info.h"
#include "data/saturating.h"
#include "hub/database_controler.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/services/ad_network.h"
#include "platform/ui/pointer_aim.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "services/nofity_panel.h"
#include "skins/skin_item.h"
#include "skins/skin_manager.h"
#include "skins/unlock_skin_panel.h"
#include "tutorial/tutorial_manager.h"

namespace md {
namespace {

using engine::Vector2;
using engine::Vector3;

constexpr int kDragMoves = 8;
constexpr uint64_t kOwnSeedSalt =
    0x6175746f706c6179;  // "autoplay"  // a practised hand: quicker than a scripted drag

// Swallowed buys or merges in a row before the round goes on without them (a tutorial overlay,
// say); the next battle tries again.
constexpr int kMaxMisses = 3;
constexpr float kShortestRest = 0.2f, kLongestRest = 0.5f;
constexpr int kAdItemsPerRound = 2;
constexpr double kAdPatience = 1.5;  // seconds after an advertisement for its reward to land
constexpr int kGoodMultiplier = 4;
constexpr double kRefusalMemory = 8;  // seconds after "not ready" before asking for another
constexpr double kLongestNeedleWait = 4;
constexpr float kShortestReaction = 0.25f, kLongestReaction = 0.6f;

PlayerInfoData* Player() {
  return DatabaseControler::instance ? &DatabaseControler::Hub().Database.PlayerInfoData : nullptr;
}

int TutorialStep() {
  return DatabaseControler::instance ? DatabaseControler::Hub().Database.TutorialData.GetStep()
                                     : tutorial_step::kDone;
}

int Coins() {
  const PlayerInfoData* player = Player();
  return player ? player->GetValueDatabase(TypeDatabase::Coin) : 0;
}

bool Shown(const engine::GameObject* object) {
  return object && !object->IsDestroyed() && object->ActiveInHierarchy();
}

// The item a slot shows, if any (a dragged item's slot shows none).
ItemSkill* ItemIn(const Slot* slot) {
  if (!slot || slot->GetState() != SlotState::Full || !slot->itemSkill || !slot->itemSkill->skillInfo)
    return nullptr;
  return Shown(&slot->itemSkill->gameObject()) ? slot->itemSkill : nullptr;
}

int CountItems(const SkillSlotManager& board) {
  return static_cast<int>(std::count_if(board.slots.begin(), board.slots.end(), [](const Slot* s) {
    return s && s->GetState() != SlotState::Empty;
  }));
}

}  // namespace

Autoplay::Autoplay(engine::Engine& engine, engine::Backend& backend, FightLine onFight)
    : engine_(engine),
      backend_(backend),
      onFight_(std::move(onFight)),
      random_(engine.random.seed() ^ kOwnSeedSalt) {
  const std::weak_ptr<int> alive = alive_;
  engine.ads().interstitial.displayed.Add([this, alive](const std::string&, const engine::AdInfo&) {
    if (!alive.expired()) ++interstitialsShown_;
  });
  engine.ads().rewarded.displayed.Add([this, alive](const std::string&, const engine::AdInfo&) {
    if (!alive.expired()) ++rewardedShown_;
  });
}

void Autoplay::BeforeFrame() {
  if (drag_.active()) {
    if (!drag_.Next(backend_)) Rest();
    return;
  }
  if (rest_ > 0) return;
  Decide();
}

void Autoplay::AfterFrame() {
  if (!drag_.active() && rest_ > 0) rest_ -= static_cast<double>(engine_.clock.unscaledDeltaTime);
  TrackFight();
}

void Autoplay::Rest() {
  rest_ = static_cast<double>(random_.Range(kShortestRest, kLongestRest));
}

bool Autoplay::Tap(const engine::GameObject& object, const char* what) {
  const std::optional<Vector2> point = engine::ScreenCentreOf(engine_, object);
  // Like a player, not on the spot of a tap that has just opened or closed a screen.
  if (!point || engine_.ui().WouldSwallowPressAt(*point)) return false;
  engine_.log.Info(std::string("autoplay: ") + what);
  backend_.InjectTap(*point);
  Rest();
  return true;
}

bool Autoplay::WatchAdvertisement() {
  if (!engine_.ads().IsShowingFullscreenAd()) return false;
  lastAdSeen_ = engine_.clock.unscaledTime;
  // Watched to the end: the close button shows once the countdown is over. Looked up once an
  // advertisement (a walk of the whole scene), as it is asked every frame while one shows.
  if (!adClose_) adClose_ = engine_.Find(engine::kAdCloseButtonName);
  if (const engine::GameObject* close = adClose_.Get(); Shown(close)) Tap(*close, "close the advertisement");
  return true;
}

void Autoplay::Decide() {
  if (WatchAdvertisement()) return;
  GameManager* game = GameManager::instance;
  if (!game) {
    // The lobby: the play button shows once loading is done.
    if (const engine::GameObject* play = engine_.Find("playGameButton")) Tap(*play, "play");
    return;
  }
  GamePlay_PanelContainer& panels = game->Panels();
  if (Shown(&panels.nofityPanel->gameObject()) && panels.nofityPanel->confirm) {
    refusedAt_ = engine_.clock.unscaledTime;  // nothing to watch for a while
    Tap(panels.nofityPanel->confirm->gameObject(), "no advertisement ready");
    return;
  }
  if (WarningPopup* removal = panels.warningPopup; Shown(&removal->gameObject())) {
    // Removes only what it dragged to the bin on purpose; a stray drop keeps its item.
    engine::Button* answer = binAsked_ ? removal->confirm : removal->cance;
    if (answer) Tap(answer->gameObject(), binAsked_ ? "bin the item" : "keep the item");
    binAsked_ = false;
    return;
  }
  if (FollowTutorial(panels)) return;
  if (SkinManager* skins = panels.skinManager; skins && Shown(&skins->gameObject())) {
    PlayCollection(*skins);
    return;
  }
  if (game->IsEndGame()) {
    if (!leaving_) PlayAfterFight(panels);
    return;
  }
  if (game->IsFighting()) return PlayFight(*game);
  PlayBoard(*game);
}

bool Autoplay::FollowTutorial(GamePlay_PanelContainer& panels) {
  const TutorialManager* tutorial = panels.tutorialManager;
  if (TutorialStep() >= tutorial_step::kDone || !tutorial || !Shown(&tutorial->gameObject())) return false;
  engine::GameObject* from = tutorial->dragFrom();
  engine::GameObject* to = tutorial->dragTo();
  const bool drag = from && to;
  engine::GameObject* target = drag ? from : tutorial->handTarget();
  if (!target) {
    handSeen_ = nullptr;
    // The dim alone: the tutorial is showing something and goes on by itself.
    return tutorial->bg && Shown(tutorial->bg);
  }
  if (handSeen_.Get() != target) {
    // A new hand: the moment a player takes to see where it points.
    handSeen_ = target;
    Rest();
    return true;
  }
  if (drag)
    StartDrag(*from, *to, "follow the hand: drag");
  else
    Tap(*target, "follow the hand");
  return true;
}

bool Autoplay::WaitingForAdvertisement() const {
  // A request shows its advertisement at once; after it closes the reward lands within a frame or two.
  const double since = engine_.clock.unscaledTime - std::max(askedAt_, lastAdSeen_);
  return !AdRefused() && since < kAdPatience;
}

void Autoplay::PlayAfterFight(GamePlay_PanelContainer& panels) {
  const double now = engine_.clock.unscaledTime;
  if (UnlockSkinPanel* reward = panels.unlockSkinPanel; reward && Shown(&reward->gameObject())) {
    if (EquipSkinOnUnlock* equip = reward->equipSkinOnUnlock; equip && Shown(&equip->gameObject())) {
      // The new skin is worn when it is stronger than the one worn now.
      const SkinManager* skins = panels.skinManager;
      const int worn = DatabaseControler::Hub().Database.SkinSlotData.currentSkin;
      const bool stronger = skins && equip->skinInfo.heath > skins->GetSkinInfo(worn).heath;
      engine::Button* button = stronger ? equip->unlockButton : equip->closeButton;
      if (button && button->interactable &&
          Tap(button->gameObject(), stronger ? "equip the new skin" : "keep my skin"))
        leaving_ = true;
      return;
    }
    const int offered = reward->skinItem ? reward->skinItem->skinInfo.id : -1;
    const bool owned = offered >= 0 && DatabaseControler::Hub().Database.SkinSlotData.GetStateSkin(offered);
    const bool asked = reward->unlockBtn && !reward->unlockBtn->interactable;
    if (owned && asked) return;  // the unlock plays, then the equip offer comes
    if (TutorialStep() == tutorial_step::kFreeSkin) {
      // The tutorial's free unlock, also before its hand shows (a run resumed at this step): "later"
      // would lose it.
      if (reward->unlockBtn && reward->unlockBtn->interactable)
        Tap(reward->unlockBtn->gameObject(), "unlock the tutorial's skin");
      return;
    }
    if (!owned && !asked && !AdRefused()) {
      if (Tap(reward->unlockBtn->gameObject(), "unlock the skin with an advertisement")) askedAt_ = now;
      return;
    }
    if (asked && WaitingForAdvertisement()) return;
    if (reward->laterBtn && reward->laterBtn->interactable && Tap(reward->laterBtn->gameObject(), "later"))
      leaving_ = true;
    return;
  }

  ResultPanel* result = panels.resultPanel;
  // Done with the result screen: its buttons stay clickable after a claim, and a second press
  // would pay again.
  if (!result || !Shown(&result->gameObject()) || resultDone_) return;
  if (ResuftRewardPanel* dialog = result->resuftRewardPanel; dialog && Shown(&dialog->gameObject())) {
    if (dialog->claimBtn && Tap(dialog->claimBtn->gameObject(), "take the multiplied coins"))
      resultDone_ = true;
    return;
  }
  if (!claimDecided_) {
    claimDecided_ = true;
    wantsClaim_ = random_.Range(0, 2) == 0;
    claimWaitStart_ = now;
  }
  engine::Button* claim = result->claimBtn;
  if (wantsClaim_ && !claimTried_ && !AdRefused() && claim && claim->interactable &&
      Shown(&claim->gameObject())) {
    // Waits for the needle on a big multiplier, but not for ever.
    if (ShownMultiplier(*result) < kGoodMultiplier && now - claimWaitStart_ < kLongestNeedleWait) return;
    if (Tap(claim->gameObject(), "claim the multiplier")) {
      claimTried_ = true;
      askedAt_ = now;
    }
    return;
  }
  if (claimTried_ && WaitingForAdvertisement()) return;
  if (result->skipBtn && result->skipBtn->interactable && Shown(&result->skipBtn->gameObject()) &&
      Tap(result->skipBtn->gameObject(), "next fight"))
    resultDone_ = true;
}

bool Autoplay::AdRefused() const {
  return engine_.clock.unscaledTime - refusedAt_ < kRefusalMemory;
}

int Autoplay::ShownMultiplier(const ResultPanel& result) {
  if (!result.claimX) return 0;
  const std::string& text = result.claimX->text;
  const size_t x = text.rfind('X');
  return x == std::string::npos ? 0 : std::atoi(text.c_str() + x + 1);
}

void Autoplay::JudgeLastAction(const SkillSlotManager& board) {
  const int items = CountItems(board);
  if (last_ == Action::Buy) {
    const bool bought = items > lastItems_ || Coins() < lastCoins_;
    buyMisses_ = bought ? 0 : buyMisses_ + 1;
  } else if (last_ == Action::Merge) {
    mergeMisses_ = items < lastItems_ ? 0 : mergeMisses_ + 1;
  }
  last_ = Action::None;
}

void Autoplay::PlayBoard(GameManager& game) {
  SkillSlotManager* board = game.skillSlotManager;
  ButtonFight* fight = game.Middle().buttonFight;
  // Locked once the fight is asked for; the board opens a moment after the battle loads.
  if (board->locked() || board->carrying() || !fight->IsActive()) return;
  JudgeLastAction(*board);
  racing_ = Outclassed(game);
  if (mergeMisses_ < kMaxMisses && TryMerge(*board)) return;
  if (racing_ ? TryBinFiller(game) : TryBin(game)) return;
  if (buyMisses_ < kMaxMisses && TryBuy(*board)) return;
  if (collectionVisits_ == 0 && SkinToWear(*game.Panels().skinManager) >= 0) {
    ++collectionVisits_;
    scrolls_ = 0;
    if (Tap(game.Middle().skinButton->gameObject(), "open the skin collection")) return;
  }
  Tap(fight->gameObject(), "fight");
}

bool Autoplay::TryBuy(SkillSlotManager& board) {
  const PlayerInfoData* player = Player();
  if (!player || CountItems(board) >= static_cast<int>(board.slots.size())) return false;
  const int coins = player->GetValueDatabase(TypeDatabase::Coin);
  const auto affordable = [&](const SpawnItemButton* button, TypeDatabase price) {
    return button && button->IsActived() && Shown(&button->gameObject()) &&
           coins >= player->GetValueDatabase(price);
  };
  const bool melee = affordable(board.spawnMeleeBtn, TypeDatabase::MeleeCoin);
  const bool ranged = affordable(board.spawnRangedBtn, TypeDatabase::RangedCoin);
  if (!melee && !ranged) return TryBuyWithAdvertisement(board);

  // Once items have been binned to make room, the kind whose run of levels the purchases merge up;
  // otherwise what the board has less of, and on a tie the other kind than last time (a board of
  // both kinds grows evenly, without rushing one item to a level that out-hits the worn skin).
  int meleeItems = 0, rangedItems = 0;
  for (const Slot* slot : board.slots)
    if (const ItemSkill* item = ItemIn(slot))
      ++(item->skillInfo->Type == SkillType::Melee ? meleeItems : rangedItems);
  bool pickMelee = meleeItems != rangedItems ? meleeItems < rangedItems : !lastBoughtMelee_;
  if (const Chain chain = PlanChain(board); chain.any && binned_ > 0) pickMelee = chain.melee;
  // Racing: the growing kind when the coins allow, a cheap filler for an empty slot otherwise.
  if (racing_) pickMelee = RaceMelee(board);
  if (!melee || !ranged) pickMelee = melee;

  SpawnItemButton* button = pickMelee ? board.spawnMeleeBtn : board.spawnRangedBtn;
  lastItems_ = CountItems(board);
  lastCoins_ = coins;
  if (!Tap(button->gameObject(), pickMelee ? "buy melee" : "buy ranged")) return false;
  last_ = Action::Buy;
  lastBoughtMelee_ = pickMelee;
  return true;
}

bool Autoplay::TryBuyWithAdvertisement(SkillSlotManager& board) {
  // Short of coins, a player sometimes watches an advertisement for a free item.
  if (AdRefused() || adItemsAsked_ >= kAdItemsPerRound || random_.Range(0, 2) != 0) return false;
  SpawnItemButton* button = random_.Range(0, 2) == 0 ? board.spawnMeleeBtn : board.spawnRangedBtn;
  if (!button || !button->IsActived() || !Tap(button->gameObject(), "watch an advertisement for an item"))
    return false;
  ++adItemsAsked_;
  return true;
}

bool Autoplay::TryMerge(SkillSlotManager& board) {
  // The highest equal pair first, so the strongest items grow; racing, only of the growing kind.
  const bool raceMelee = racing_ && RaceMelee(board);
  const Slot* from = nullptr;
  const Slot* to = nullptr;
  int best = -1;
  for (size_t i = 0; i < board.slots.size(); ++i) {
    const ItemSkill* a = ItemIn(board.slots[i]);
    if (!a || a->skillInfo->SkillId <= best) continue;
    if (racing_ && (a->skillInfo->Type == SkillType::Melee) != raceMelee) continue;
    for (size_t j = i + 1; j < board.slots.size(); ++j) {
      const ItemSkill* b = ItemIn(board.slots[j]);
      if (b && SkillSlotManager::CanMerge(*a->skillInfo, *b->skillInfo)) {
        best = a->skillInfo->SkillId;
        to = board.slots[i];
        from = board.slots[j];
        break;
      }
    }
  }
  if (!from) return false;
  const int items = CountItems(board);
  if (!StartDrag(from->gameObject(), to->gameObject(),
                 "merge slot" + std::to_string(from->SlotId) + " onto slot" + std::to_string(to->SlotId)))
    return false;
  lastItems_ = items;
  last_ = Action::Merge;
  return true;
}

bool Autoplay::StartDrag(const engine::GameObject& from, const engine::GameObject& to,
                         const std::string& what) {
  const std::optional<Vector2> start = engine::ScreenCentreOf(engine_, from);
  const std::optional<Vector2> end = engine::ScreenCentreOf(engine_, to);
  if (!start || !end) return false;
  engine_.log.Info("autoplay: " + what);
  drag_.Start(backend_, *start, *end, kDragMoves);
  return true;
}

void Autoplay::PlayFight(GameManager& game) {
  const Character* fighter = game.mainPlayer;
  const SkillSlotManager* board = game.skillSlotManager;
  if (!fighter || !board) return;
  if (fighter->GetStateActive()) {
    settle_ = true;
    // A tap that took starts the attack (a short refill may be over before the attack is).
    if (last_ == Action::Skill) skillMisses_ = 0;
    last_ = Action::None;
    return;
  }
  if (settle_) {
    // A moment to see the fight begin or the skill end, as a player would, before the next tap.
    settle_ = false;
    Rest();
    return;
  }
  if (last_ == Action::Skill) {
    // No attack followed the tap: something swallowed it.
    ++skillMisses_;
    last_ = Action::None;
  }
  std::vector<ItemSkill*> ready;
  int strongest = -1;
  for (const Slot* slot : board->slots)
    if (ItemSkill* item = ItemIn(slot)) {
      strongest = std::max(strongest, item->skillInfo->SkillId);
      if (item->isActive) ready.push_back(item);
    }
  // Racing, a weaker item's attack would only hold back the strongest one, soon ready again.
  if (racing_)
    std::erase_if(ready, [strongest](const ItemSkill* item) { return item->skillInfo->SkillId < strongest; });
  if (ready.empty()) {
    react_ = true;
    return;
  }
  if (react_) {
    // An item just turned ready: the moment a player takes to see it.
    react_ = false;
    rest_ = static_cast<double>(random_.Range(kShortestReaction, kLongestReaction));
    return;
  }
  std::stable_sort(ready.begin(), ready.end(), [](const ItemSkill* a, const ItemSkill* b) {
    return a->skillInfo->SkillId > b->skillInfo->SkillId;
  });
  // The best one; when taps keep being swallowed, the next ones in turn.
  ItemSkill* pick = ready[static_cast<size_t>(skillMisses_) % ready.size()];
  const char* what = pick->skillInfo->Type == SkillType::Melee ? "melee skill" : "ranged skill";
  if (!Tap(pick->gameObject(), what)) return;
  last_ = Action::Skill;
}

void Autoplay::TrackFight() {
  GameManager* game = GameManager::instance;
  if (game && round_.Get() != game) {
    round_ = game;
    fightOpen_ = false;
    settle_ = true;
    last_ = Action::None;
    buyMisses_ = mergeMisses_ = skillMisses_ = 0;
    adItemsAsked_ = 0;
    binned_ = 0;
    binAsked_ = false;
    collectionVisits_ = skinAdsAsked_ = 0;
    unlockAsked_ = react_ = false;
    leaving_ = resultDone_ = claimDecided_ = wantsClaim_ = claimTried_ = false;
    askedAt_ = -1e9;
  }
  const PlayerInfoData* player = Player();
  if (game && player && !fightOpen_ && game->IsFighting() && !game->IsEndGame()) {
    fightOpen_ = true;
    fightStart_ = engine_.clock.time;
    fightLevel_ = player->GetValueDatabase(TypeDatabase::Level);
    fightCoins_ = Coins();
    fightSkin_ = DatabaseControler::Hub().Database.SkinSlotData.currentSkin;
    fightHealth_ = game->Panels().skinManager->GetSkinInfo(fightSkin_).heath;
    fightOpponent_ = game->mainOpponent ? game->mainOpponent->GetHeath() : 0;
    lastHealth_ = game->mainPlayer ? game->mainPlayer->GetHeath() : 0;
    hitsTaken_ = 0;
    fightBoard_ = 0;
    if (game->skillSlotManager)
      for (const Slot* slot : game->skillSlotManager->slots)
        if (const ItemSkill* item = ItemIn(slot)) fightBoard_ += 1 << item->skillInfo->SkillId;
  }
  if (game && fightOpen_ && game->mainPlayer) {
    const int health = game->mainPlayer->GetHeath();
    if (health < lastHealth_) ++hitsTaken_;
    lastHealth_ = health;
  }
  if (game && fightOpen_ && game->IsEndGame()) {
    fightOpen_ = false;
    ended_ = Ended{fightLevel_, game->IsVictory(), engine_.clock.time - fightStart_,
                   fightCoins_, fightSkin_,        fightHealth_,
                   fightBoard_, fightOpponent_,    hitsTaken_};
    endedIn_ = game;
  }
  // The payout lands by the time the battle closes.
  if (!ended_ || endedIn_.Get() || !player) return;
  const bool won = ended_->won;
  const int shownLevel = SaturatingAdd(ended_->level, 1);
  char line[128];
  std::snprintf(line, sizeof line, "fight %d level %d %s in %.1f s coins %d", ++fights_, shownLevel,
                won ? "WIN" : "LOSE", ended_->seconds, Coins());
  const FightRecord record{fights_,
                           shownLevel,
                           won,
                           ended_->seconds,
                           engine_.clock.unscaledTime,
                           ended_->coins,
                           Coins(),
                           ended_->skin,
                           ended_->health,
                           ended_->board,
                           ended_->opponent,
                           ended_->hits,
                           interstitialsShown_,
                           rewardedShown_};
  interstitialsShown_ = rewardedShown_ = 0;
  ended_.reset();
  engine_.log.Info(std::string("autoplay: ") + line);
  if (onFight_) onFight_(line);
  if (onRecord_) onRecord_(record);
}

}  // namespace md
