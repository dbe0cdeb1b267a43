#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/json_read.h"
#include "platform/core/math.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "skins/skin_info.h"

namespace engine {
class Log;
}

namespace md {

class EquipSkin;
class SkinItem;
class UnlockSkinPopup;
class WanningUnlock;

// The skin catalogue and the collection screen: 70 cards, a counter of unlocked skins, three popups.
class SkinManager : public engine::Component {
 public:
  // A win that leaves the level below this offers the beaten skin (so skins 0 to 68 are offered,
  // and skin 69 never is).
  static constexpr int kSkinsOffered = 70;
  // The opponent wears it from level 69 on: a win there beats it, so the collection can unlock it.
  static constexpr int kLastSkin = kSkinsOffered - 1;

  std::vector<SkinInfo> skins;
  engine::GameObject* itemHolder = nullptr;
  engine::Text* countUnlock = nullptr;
  UnlockSkinPopup* unlockSkinPopup = nullptr;
  EquipSkin* equipSkinPopup = nullptr;
  WanningUnlock* wanningUnlock = nullptr;
  engine::Button* closeButton = nullptr;
  // The cards, built when the screen first shows (EnsureCards): most fights never open it. Until
  // then what the cards would show is kept here, and the screen's operations do what the cards'
  // would have done to the save and the fighter.
  std::vector<SkinItem*> skinItem;
  // Builds one card under `parent` at `at` (the scene's look of a card).
  std::function<SkinItem*(engine::GameObject& parent, const std::string& name, engine::Vector2 at)> buildCard;
  // Where the cards go, and where each stands.
  engine::GameObject* cardHolder = nullptr;
  std::vector<engine::Vector2> cardPlaces;
  int countSkinUnlock = 0;

  void Awake() override;
  void OnEnable() override;
  // Builds the cards once, each showing its skin as the screen's operations so far left it.
  void EnsureCards();
  bool cardsBuilt() const { return !skinItem.empty(); }
  void Init() { InitSkinInfo(); }
  void InitSkinInfo();
  const SkinInfo& GetSkinInfo(int id) const;
  void OnUnlockSkin(int idSKin);
  void OnEquipSkin(int idSkin);
  void OnVictorySkin(int idSKin);
  void AddCountSkin();
  void OnClose();

  // Star ratings from content/config/skins.json (70 entries); missing or bad ones are one star.
  static std::vector<SkinInfo> LoadCatalogue(const std::string& path, engine::Log& log);
  // The same from the file as already read and parsed (`path` names it in the messages).
  static std::vector<SkinInfo> LoadCatalogue(const engine::json::Parsed& parsed, const std::string& path,
                                             engine::Log& log);

 private:
  // What a card not yet built shows.
  struct Marks {
    bool unlocked = false, equipped = false, victory = false;
  };
  std::vector<Marks> marks_;
  Marks* MarksOf(int id);
};

// The HUD button that opens the collection.
class SkinButton : public engine::Component {
 public:
  engine::Button* button = nullptr;

  void Awake() override;
  void OnClick();
};

}  // namespace md
