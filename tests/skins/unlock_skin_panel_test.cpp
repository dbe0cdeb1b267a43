/*
 * Plays the offer of a new skin on a booted game, mostly through its own buttons, and checks the
 * panel, the save in memory and the save on disk. Saying later, equipping and the tutorial's free
 * unlock each end in a closing transition and a reload of the scene. The small accessors look
 * everything up afresh on each call, because that reload replaces the objects they return.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "combat/character.h"
#include "data/database_json.h"
#include "harness/game_harness.h"
#include "hub/hub_services.h"
#include "platform/anim/animator.h"
#include "platform/anim/skeleton_graphic.h"
#include "services/fake_services.h"
#include "skins/skin_item.h"
#include "skins/skin_manager.h"
#include "skins/unlock_skin_panel.h"

namespace md::testing {
namespace {

constexpr int kOffered = 4;

Database& Save() {
  return DatabaseControler::instance->Database;
}
GamePlay_PanelContainer& Panels() {
  return *GameManager::instance->gamePlayUIManager->gamePlay_PanelContainer;
}
UnlockSkinPanel& Panel() {
  return *Panels().unlockSkinPanel;
}
// The index is the skin's id. After a reload this is the new scene's card.
SkinItem& CollectionCard(int id) {
  Panels().skinManager->EnsureCards();  // as the screen does when it first shows
  return *Panels().skinManager->skinItem[static_cast<size_t>(id)];
}
bool Shown(const engine::GameObject& object) {
  return object.ActiveInHierarchy();
}
// Time spent in the interface animator's current state. Entering a state again takes it back to
// zero, which is how a repeated close shows.
float ClosingTime() {
  return GameManager::instance->gamePlayUIManager->animatorUI->stateTime();
}

class UnlockSkinPanelTest : public ::testing::Test {
 protected:
  // The engine takes ownership of the network, so its raw pointer is kept before the move. Step 19
  // is past the tutorial's free unlock, and loads is read last so that a test counts just its own
  // reloads.
  void SetUp() override {
    // Advertisements are always ready and show nothing: a test calls OnReward for a watched one.
    auto network = std::make_unique<FakeAdNetwork>();
    network->rewardedReady = true;
    ads = network.get();
    game.engine().SetAdNetwork(std::move(network));
    game.EnterBattle();
    ads->initialized.Raise();
    Save().TutorialData.step = 19;
    loads = game.engine().scenes.loadCount();
  }
  void Offer() { Panel().Init(Panels().skinManager->GetSkinInfo(kOffered)); }
  // Lets a pending save finish, then compares the whole file with the state in memory, so any
  // change left unsaved fails it.
  bool SavedOnDisk() {
    game.SettleSave();
    return engine::Storage::ReadAll(game.SavePath()).text == DatabaseJson::ToCompactJson(Save());
  }
  // Unlocked by a completed advertisement; the equip offer is up.
  void UnlockAndWaitForTheEquipOffer() {
    Offer();
    game.Tap(Panel().unlockBtn->gameObject());
    ads->EarnReward();
    game.StepSeconds(1.05);
  }
  GameHarness game{11};
  int loads = 0;
  FakeAdNetwork* ads = nullptr;
};

TEST_F(UnlockSkinPanelTest, TheOfferShowsTheSkinInFullColourAndMarksItBeaten) {
  // Beaten and unlocked are separate flags: opening the offer sets the first, while the second
  // stays false until a reward.
  ASSERT_FALSE(Save().SkinSlotData.GetVictorySkin(kOffered));
  Offer();
  EXPECT_TRUE(Shown(Panel().gameObject()));
  EXPECT_EQ(Panel().skinItem->skinInfo.id, kOffered);
  EXPECT_EQ(Panel().skinItem->skeletonGraphic->color, engine::Color::White());
  EXPECT_TRUE(Save().SkinSlotData.GetVictorySkin(kOffered));
  EXPECT_TRUE(CollectionCard(kOffered).IsVictory());
  EXPECT_FALSE(Save().SkinSlotData.GetStateSkin(kOffered));
  EXPECT_TRUE(SavedOnDisk());
}

TEST_F(UnlockSkinPanelTest, LaterReloadsAndTheSkinStaysBeatenForTheCollection) {
  Offer();
  game.Tap(Panel().laterBtn->gameObject());
  EXPECT_FALSE(Panel().laterBtn->interactable);
  game.StepSeconds(1.1);
  ASSERT_EQ(game.engine().scenes.loadCount(), loads + 1);
  game.StepFrames(1);
  EXPECT_TRUE(CollectionCard(kOffered).IsVictory()) << "the collection now offers its unlock";
  EXPECT_FALSE(CollectionCard(kOffered).IsUnlock());
}

TEST_F(UnlockSkinPanelTest, ARewardUnlocksTheSkinAndASecondLaterOffersToEquipIt) {
  Offer();
  game.Tap(Panel().unlockBtn->gameObject());
  EXPECT_FALSE(Panel().unlockBtn->interactable);
  EXPECT_FALSE(Save().SkinSlotData.GetStateSkin(kOffered)) << "only the reward unlocks";
  ads->EarnReward();  // reaches the panel through the reward table
  EXPECT_TRUE(Save().SkinSlotData.GetStateSkin(kOffered));
  EXPECT_TRUE(CollectionCard(kOffered).IsUnlock());
  EXPECT_TRUE(SavedOnDisk());
  EXPECT_FALSE(Shown(*Panel().skinItem->LockIcon));
  EXPECT_TRUE(Shown(*Panel().skinItem->UnlockAnim));
  game.StepFrames(1);
  EXPECT_EQ(Panel().anim->currentState(), "unlock");
  // The frame above and these 0.9 s stop short of the second; the next 0.15 s pass it, at about
  // 1.07 s in all.
  game.StepSeconds(0.9);
  EXPECT_FALSE(Shown(Panel().equipSkinOnUnlock->gameObject()));
  game.StepSeconds(0.15);
  ASSERT_TRUE(Shown(Panel().equipSkinOnUnlock->gameObject()));
  EXPECT_EQ(Panel().equipSkinOnUnlock->skinInfo.id, kOffered);

  game.Tap(Panel().equipSkinOnUnlock->unlockButton->gameObject());
  EXPECT_EQ(Save().SkinSlotData.currentSkin, kOffered);
  EXPECT_TRUE(SavedOnDisk());
  // Equipping changes the fighter at once: its health is already the new skin's before the scene
  // loads again.
  EXPECT_EQ(GameManager::instance->mainPlayer->GetHeath(), Panels().skinManager->GetSkinInfo(kOffered).heath);
  game.StepSeconds(1.1);
  EXPECT_EQ(game.engine().scenes.loadCount(), loads + 1);
}

TEST_F(UnlockSkinPanelTest, TheTutorialUnlocksForFreeAndReloadsWithoutTheEquipOffer) {
  // From step 12, opening the offer moves the tutorial to 13 and the unlock to 14, with no reward
  // raised.
  Save().TutorialData.step = 12;
  Offer();
  EXPECT_EQ(Save().TutorialData.GetStep(), 13);
  game.Tap(Panel().unlockBtn->gameObject());
  EXPECT_EQ(Save().TutorialData.GetStep(), 14);
  EXPECT_TRUE(Save().SkinSlotData.GetStateSkin(kOffered)) << "no advertisement needed";
  EXPECT_FALSE(Panel().unlockBtn->interactable);
  EXPECT_TRUE(SavedOnDisk());
  // When a usual unlock would offer to equip, this one is already closing; the reload follows
  // about a second later.
  game.StepSeconds(1.05);
  EXPECT_FALSE(Shown(Panel().equipSkinOnUnlock->gameObject()));
  EXPECT_EQ(GameManager::instance->gamePlayUIManager->animatorUI->currentState(), "endgame");
  game.StepSeconds(1.05);
  EXPECT_EQ(game.engine().scenes.loadCount(), loads + 1);
}

// A second press must not start the closing transition again, nor equip after a close.
TEST(UnlockSkinPanelButtons, EachWayOutActsOnce) {
  const struct {
    const char* first;
    const char* second;
    // Whether the skin is worn after both taps. The first tap decides: closing after equipping
    // keeps it, and equipping after closing does nothing.
    bool equipped;
  } cases[] = {{"laterBtn", "laterBtn", false},
               {"unlockButton", "unlockButton", true},
               {"unlockButton", "closeButton", true},
               {"closeButton", "unlockButton", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " then " + c.second);
    GameHarness game{11};
    game.EnterBattle();
    Save().TutorialData.step = 19;
    Panel().Init(Panels().skinManager->GetSkinInfo(kOffered));
    // The equip buttons belong to the offer that comes a second after a reward, so these cases
    // raise the reward directly and wait.
    if (std::string(c.first) != "laterBtn") {
      Panel().OnReward();
      game.StepSeconds(1.05);
    }
    engine::GameObject& panel = Panel().gameObject();
    game.Tap(*panel.FindDescendant(c.first));
    game.StepSeconds(0.3);
    game.Tap(*panel.FindDescendant(c.second));
    // A second closing would start the state anew and read close to 0; at least 0.3 s shows the
    // first still running.
    EXPECT_GE(ClosingTime(), 0.3f);
    EXPECT_EQ(Save().SkinSlotData.currentSkin == kOffered, c.equipped);
  }
}

}  // namespace
}  // namespace md::testing
