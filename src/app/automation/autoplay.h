#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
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

// A built-in player. It only reads the game to decide and acts only through pointer input, the way
// a player's finger would: starts the battle from the lobby, buys items, merges equal pairs, starts
// the fight, taps ready items while fighting and taps on through the result screen, fight after fight.
//
// A new save plays the tutorial as a new player would: a moment after the hand shows, it taps
// where the hand points (or drags the way the second hand shows) and nothing else; while the dim
// shows without a hand it waits. Steps without either play as usual. It never skips the tutorial.
//
// The main loop calls BeforeFrame and AfterFrame around every engine frame. Decisions use the game's
// state and engine.random only, so runs with the same seed and frame steps repeat exactly.
class Autoplay {
 public:
  // Receives one line per finished fight: "fight N level L WIN|LOSE in S.s s coins C".
  using FightLine = std::function<void(const std::string&)>;

  Autoplay(engine::Engine& engine, engine::Backend& backend, FightLine onFight = {});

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

  double rest_ = 0;  // seconds left before the next decision

  // A drag runs over several frames with the pointer held down.
  engine::PointerDrag drag_;

  // What the last action should have changed, so a tap that something swallowed is noticed.
  Action last_ = Action::None;
  int lastCoins_ = 0;
  int lastItems_ = 0;
  engine::Weak<ItemSkill> lastItem_;
  int buyMisses_ = 0, mergeMisses_ = 0, skillMisses_ = 0;
  double refusedAt_ = -1e9;  // unscaled time of the last "not ready" notice
  int adItemsAsked_ = 0;
  double askedAt_ = -1e9, lastAdSeen_ = -1e9;  // unscaled times of the last request and the last ad seen
  bool leaving_ = false;                       // a button that reloads the battle was pressed
  bool resultDone_ = false;                    // the result screen has paid out
  bool claimDecided_ = false, wantsClaim_ = false, claimTried_ = false;
  double claimWaitStart_ = 0;
  bool lastBoughtMelee_ = false;
  bool settle_ = true;           // the fight has just begun or a skill just ended: wait a moment
  engine::WeakObject handSeen_;  // what the tutorial's hand pointed at when last looked

  // The battle being played; a reload starts a fresh round.
  engine::Weak<GameManager> round_;
  bool fightOpen_ = false;
  double fightStart_ = 0;
  int fightLevel_ = 0;  // the level index when the fight started

  // A fight that ended; reported once its battle has closed and paid out.
  struct Ended {
    int level = 0;
    double seconds = 0;
  };
  std::optional<Ended> ended_;
  engine::Weak<GameManager> endedIn_;
  int fights_ = 0;
};

}  // namespace md
