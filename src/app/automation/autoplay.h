#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/random.h"
#include "platform/ui/pointer_aim.h"

namespace engine {
class Backend;
class Engine;
}  // namespace engine

namespace md {

class GameManager;
class GamePlay_PanelContainer;
class ResultPanel;
class ItemSkill;
class SkillSlotManager;
class SkinManager;

// One finished fight, as the career simulator records it.
struct FightRecord {
  int fight = 0;  // counts from 1
  int level = 0;  // the level fought, counting from 1
  bool won = false;
  double seconds = 0;      // game time from the start of the fight to its end
  double playTime = 0;     // seconds of the session when the result was paid, advertisements included
  int coinsBefore = 0;     // when the fight started
  int coinsAfter = 0;      // once the payout landed
  int skin = 0;            // worn during the fight
  int health = 0;          // the worn skin's health
  int boardStrength = 0;   // the board in level-0 items: an item of level n counts 2^n
  int opponentHealth = 0;  // at the start
  int hitsTaken = 0;       // times the player's health fell
  int interstitials = 0;   // advertisements shown since the previous fight's row, of each kind
  int rewarded = 0;
};

// A built-in player. It only reads the game to decide and acts only through pointer input, the way
// a player's finger would: starts the battle from the lobby, buys items, merges equal pairs, starts
// the fight, taps ready items while fighting and taps on through the result screen, fight after fight.
//
// Between fights it keeps the board moving: when the board is full and nothing merges it bins the
// lowest items, it buys towards a merge, watches advertisements for items, multipliers and skins,
// and wears the strongest skin it owns (unlocking beaten ones from the collection). In a fight it
// taps the best ready item after a human reaction time.
//
// Outclassed (its health under a quarter of the opponent's, as without skins from advertisements),
// it cannot outlast the opponent and races instead: the opponent picks at random among the board's
// items, so it grows one item of one kind and fills the other slots with the cheapest items of the
// other kind, which it neither merges nor keeps when the growing kind needs room. In the fight it
// taps only its strongest item: a filler's attack would only hold that one back.
//
// A new save plays the tutorial as a new player would: a moment after the hand shows, it taps
// where the hand points (or drags the way the second hand shows) and nothing else; while the dim
// shows without a hand it waits. Steps without either play as usual. It never skips the tutorial.
//
// The main loop calls BeforeFrame and AfterFrame around every engine frame. Decisions use the game's
// state and autoplay's own random numbers (seeded from the run's seed) only, so runs with the same
// seed and frame steps repeat exactly.
class Autoplay {
 public:
  // Receives one line per finished fight: "fight N level L WIN|LOSE in S.s s coins C".
  using FightLine = std::function<void(const std::string&)>;

  using FightRecorded = std::function<void(const FightRecord&)>;

  Autoplay(engine::Engine& engine, engine::Backend& backend, FightLine onFight = {});
  void SetFightRecorded(FightRecorded onRecord) { onRecord_ = std::move(onRecord); }

  void BeforeFrame();
  void AfterFrame();

  int fightsReported() const { return fights_; }

 private:
  enum class Action { None, Buy, Merge, Skill };

  void Decide();
  // True when the tutorial decides this frame: it has tapped, dragged or waits.
  bool FollowTutorial(GamePlay_PanelContainer& panels);
  void PlayBoard(GameManager& game);
  void PlayFight(GameManager& game);
  bool TryBuy(SkillSlotManager& board);
  bool TryBuyWithAdvertisement(SkillSlotManager& board);
  bool TryMerge(SkillSlotManager& board);
  // Outclassed: the health of the strongest skin it owns is under a quarter of the next opponent's.
  bool Outclassed(const GameManager& game) const;
  // The kind an outclassed player grows: that of its strongest item, or of more value, or ranged
  // (whose attacks hit harder level for level).
  static bool RaceMelee(const SkillSlotManager& board);
  // Outclassed on a full board: bins the strongest item of the kind it does not grow.
  bool TryBinFiller(GameManager& game);
  // The kind whose run of levels from the bottom new purchases would merge up (the longest run
  // from level 1; a level-0 item saves a purchase). The run's items are kept out of the bin.
  struct Chain {
    bool any = false;
    bool melee = false;
    int top = -1;  // levels 0 to top of that kind belong to the run
  };
  static Chain PlanChain(const SkillSlotManager& board);
  // A full board where nothing merges: drags the lowest item outside the chain to the bin.
  bool TryBin(GameManager& game);
  // The collection screen: unlock and wear the strongest beaten skin, then close it.
  void PlayCollection(SkinManager& skins);
  // The strongest beaten skin worth opening the collection for, or -1.
  int SkinToWear(const SkinManager& skins) const;
  bool ScrollTo(SkinManager& skins, const engine::GameObject& card);
  bool StartDrag(const engine::GameObject& from, const engine::GameObject& to, const std::string& what);
  // While a full-screen advertisement shows: closes it once it can be closed. True while one shows.
  bool WatchAdvertisement();
  // The result screen, the reward dialog, the level reward and its equip offer.
  void PlayAfterFight(GamePlay_PanelContainer& panels);
  bool WaitingForAdvertisement() const;
  bool AdRefused() const;
  static int ShownMultiplier(const ResultPanel& result);
  void JudgeLastAction(const SkillSlotManager& board);
  bool Tap(const engine::GameObject& object, const char* what);
  void Rest();
  void TrackFight();

  engine::Engine& engine_;
  engine::Backend& backend_;
  FightLine onFight_;
  FightRecorded onRecord_;
  // Its own draws, seeded from the run's seed: the game's draws stay the same with or without it,
  // so a replay of its session (its taps, without it) repeats the game exactly.
  engine::Random random_;

  double rest_ = 0;  // seconds left before the next decision

  // A drag runs over several frames with the pointer held down.
  engine::PointerDrag drag_;

  // What the last action should have changed, so a tap that something swallowed is noticed.
  Action last_ = Action::None;
  int lastCoins_ = 0;
  int lastItems_ = 0;
  int buyMisses_ = 0, mergeMisses_ = 0, skillMisses_ = 0;
  double refusedAt_ = -1e9;  // unscaled time of the last "not ready" notice
  int adItemsAsked_ = 0;
  double askedAt_ = -1e9, lastAdSeen_ = -1e9;  // unscaled times of the last request and the last ad seen
  bool leaving_ = false;                       // a button that reloads the battle was pressed
  bool resultDone_ = false;                    // the result screen has paid out
  bool claimDecided_ = false, wantsClaim_ = false, claimTried_ = false;
  double claimWaitStart_ = 0;
  bool lastBoughtMelee_ = false;
  bool racing_ = false;          // outclassed this round: see Outclassed
  int binned_ = 0;               // items binned this round
  bool binAsked_ = false;        // the removal question is ours: confirm it
  int collectionVisits_ = 0;     // this round
  int skinAdsAsked_ = 0;         // collection unlocks asked for this round
  bool unlockAsked_ = false;     // the open unlock dialog has had its advertisement asked for
  int scrolls_ = 0;              // drags of the collection this visit
  float lastCardY_ = -1e9f;      // where the wanted card was when last looked (screen pixels)
  bool react_ = false;           // nothing was ready: the next ready item takes a reaction time
  bool settle_ = true;           // the fight has just begun or a skill just ended: wait a moment
  engine::WeakObject handSeen_;  // what the tutorial's hand pointed at when last looked
  engine::WeakObject adClose_;   // the close button of the advertisement showing (each has its own)

  // The battle being played; a reload starts a fresh round.
  engine::Weak<GameManager> round_;
  bool fightOpen_ = false;
  double fightStart_ = 0;
  int fightLevel_ = 0;  // the level index when the fight started

  // A fight that ended; reported once its battle has closed and paid out.
  int fightCoins_ = 0, fightSkin_ = 0, fightHealth_ = 0, fightBoard_ = 0, fightOpponent_ = 0;
  int hitsTaken_ = 0, lastHealth_ = 0;
  struct Ended {
    int level = 0;
    bool won = false;
    double seconds = 0;
    int coins = 0, skin = 0, health = 0, board = 0, opponent = 0, hits = 0;
  };
  std::optional<Ended> ended_;
  engine::Weak<GameManager> endedIn_;
  int fights_ = 0;
  // Advertisements shown since the last fight was reported; the ad network's notices reach these
  // only while this player lives.
  int interstitialsShown_ = 0, rewardedShown_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace md
