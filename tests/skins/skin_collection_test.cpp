/*
 * Checks the skin collection from the health formula up to the scrolling grid of cards. Beating,
 * unlocking and equipping a skin changes the save, the counter and the fighter at once, while the
 * cards are built later, when the screen first shows. Several tests therefore activate the screen
 * before they touch a card, and one compares cards built early and late. The last test drags with
 * raw pointer events to separate scrolling from tapping.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "combat/character.h"
#include "harness/game_harness.h"
#include "hub/hub_services.h"
#include "platform/anim/skeleton_graphic.h"
#include "platform/ui/scroll_rect.h"
#include "skins/skin_item.h"
#include "skins/skin_manager.h"

namespace md::testing {
namespace {

SkinManager& Collection() {
  return *GameManager::instance->gamePlayUIManager->gamePlay_PanelContainer->skinManager;
}
// Returns a reference to the live database, so the tests see a change in memory without waiting
// for a save.
Database& Save() {
  return DatabaseControler::instance->Database;
}

class SkinCollectionTest : public ::testing::Test {
 protected:
  void SetUp() override { game.EnterBattle(); }
  GameHarness game{5};
};

// The rows fit 20 + 60 * id + 30 * id * s, where s runs from 0 for One to 4 for Five. Skin 10 with
// three stars gives 20 + 600 + 600 = 1220. For skin 0 both products vanish, so its stars make no
// difference.
TEST(SkinHealth, FollowsIdAndStars) {
  const struct {
    int id;
    StarRating stars;
    int health;
  } cases[] = {{0, StarRating::Five, 20},     {1, StarRating::One, 80},      {1, StarRating::Five, 200},
               {10, StarRating::Three, 1220}, {35, StarRating::Three, 4220}, {69, StarRating::One, 4160},
               {69, StarRating::Five, 12440}};
  for (const auto& c : cases) EXPECT_EQ(SkinInfo::Health(c.id, c.stars), c.health) << c.id;
}

TEST_F(SkinCollectionTest, TheCatalogueIsBuiltFromTheSaveWithOneEquippedCard) {
  SkinManager& skins = Collection();
  // The 70 skin records exist as soon as the battle is entered, before any card does.
  ASSERT_EQ(skins.skins.size(), 70u);
  skins.gameObject().SetActive(true);  // the cards are built when the screen first shows
  ASSERT_EQ(skins.skinItem.size(), 70u);
  int equipped = 0;
  for (size_t i = 0; i < skins.skinItem.size(); ++i) {
    SkinItem& card = *skins.skinItem[i];
    EXPECT_EQ(card.skinInfo.id, static_cast<int>(i));
    EXPECT_EQ(card.skinInfo.heath, SkinInfo::Health(card.skinInfo.id, card.skinInfo.starRating));
    EXPECT_EQ(card.powerLabel->text, std::to_string(card.skinInfo.heath));
    int shown = 0;
    for (auto* star : card.stars) shown += star->activeSelf() ? 1 : 0;
    // StarRating counts from zero, so a card shows one star more than the enum's value: One is 0
    // and lights a single star.
    EXPECT_EQ(shown, static_cast<int>(card.skinInfo.starRating) + 1) << i;
    if (card.IsEquip()) ++equipped;
  }
  EXPECT_EQ(equipped, 1);
  EXPECT_TRUE(skins.skinItem[static_cast<size_t>(Save().SkinSlotData.currentSkin)]->IsEquip());
}

// What a tap on a card opens, by its state (first match wins).
TEST_F(SkinCollectionTest, ACardTapOpensThePopupItsStateCallsFor) {
  SkinManager& skins = Collection();
  skins.gameObject().SetActive(true);
  enum class Opens { Nothing, Warning, Equip, Unlock };
  const struct {
    const char* name;
    bool inert, victory, equipped, owned;
    Opens opens;
  } cases[] = {
      {"inert", true, true, false, false, Opens::Nothing},
      {"not beaten, owned", false, false, false, true, Opens::Warning},
      {"equipped", false, true, true, true, Opens::Nothing},
      {"owned", false, true, false, true, Opens::Equip},
      {"beaten, locked", false, true, false, false, Opens::Unlock},
  };
  for (const auto& c : cases) {
    SkinItem& card = *skins.skinItem[5];
    // The flags are set on the card itself and not through the save, so that combinations normal
    // play may not reach can be tried too.
    card.isNotReacheble = c.inert;
    card.isVictory = c.victory;
    card.isEquiped = c.equipped;
    card.isUnlock = c.owned;
    // All three popups are closed first; one left open by the previous row would otherwise pass
    // for this row's result.
    for (engine::Component* popup : std::initializer_list<engine::Component*>{
             skins.wanningUnlock, skins.equipSkinPopup, skins.unlockSkinPopup})
      popup->gameObject().SetActive(false);
    card.OnHitItemButton();
    EXPECT_EQ(skins.wanningUnlock->gameObject().activeSelf(), c.opens == Opens::Warning) << c.name;
    EXPECT_EQ(skins.equipSkinPopup->gameObject().activeSelf(), c.opens == Opens::Equip) << c.name;
    EXPECT_EQ(skins.unlockSkinPopup->gameObject().activeSelf(), c.opens == Opens::Unlock) << c.name;
  }
}

TEST_F(SkinCollectionTest, EquippingChangesTheFighterAndItsHealthAtOnce) {
  SkinManager& skins = Collection();
  skins.OnVictorySkin(9);
  skins.OnUnlockSkin(9);
  // One skin is already unlocked in a new save, so unlocking skin 9 brings the counter to two.
  EXPECT_EQ(skins.countUnlock->text, "2/70");
  skins.OnEquipSkin(9);
  EXPECT_EQ(Save().SkinSlotData.GetCurrentSkin(), 9);
  // The fighter's health is compared before the screen is shown, so equipping must not depend on
  // the cards.
  EXPECT_EQ(GameManager::instance->mainPlayer->GetHeath(), skins.GetSkinInfo(9).heath);
  skins.gameObject().SetActive(true);
  EXPECT_TRUE(skins.skinItem[9]->IsEquip());
  EXPECT_FALSE(skins.skinItem[0]->IsEquip());
}

// The cards are built when the screen first shows: what was beaten, unlocked and worn before then
// shows on them, and the save, the counter and the fighter come out as with the cards built first.
TEST(SkinCollectionCards, ACardBuiltLateShowsWhatHappenedToItsSkinBefore) {
  // Plays one fixed sequence and returns what can be seen afterwards as text, so two runs compare
  // with a single equality. Each call creates its own game, which is gone before the next one
  // starts, so nothing carries over between them.
  const auto play = [](bool cardsFirst) {
    GameHarness game(5);
    game.EnterBattle();
    SkinManager& skins = Collection();
    if (cardsFirst) skins.EnsureCards();
    EXPECT_EQ(skins.cardsBuilt(), cardsFirst);
    // The ids cover the mixed cases: 12 is beaten but locked, 44 is unlocked without being beaten,
    // and 30 is worn and then replaced by 9, so its card must not still show as equipped.
    for (const int id : {9, 12, 30}) skins.OnVictorySkin(id);
    for (const int id : {9, 30, 44}) skins.OnUnlockSkin(id);
    skins.OnEquipSkin(30);
    skins.OnEquipSkin(9);
    skins.gameObject().SetActive(true);
    // The counter, the health and the worn skin take the first three places, so the entry for card
    // n is at index 3 + n.
    std::vector<std::string> seen{skins.countUnlock->text,
                                  std::to_string(GameManager::instance->mainPlayer->GetHeath()),
                                  std::to_string(Save().SkinSlotData.GetCurrentSkin())};
    EXPECT_EQ(skins.skinItem.size(), 70u);
    for (const SkinItem* card : skins.skinItem) {
      const engine::Color tint = card->skeletonGraphic->color;
      seen.push_back(
          std::to_string(card->skinInfo.id) + " " + std::to_string(card->IsUnlock()) +
          std::to_string(card->IsEquip()) + std::to_string(card->IsVictory()) +
          std::to_string(card->LockIcon->activeSelf()) + std::to_string(card->UnlockAnim->activeSelf()) +
          std::to_string(card->equipedIcon->activeSelf()) + " " + std::to_string(tint.r) + " " +
          card->powerLabel->text + " " + std::to_string(Save().SkinSlotData.GetStateSkin(card->skinInfo.id)) +
          std::to_string(Save().SkinSlotData.GetVictorySkin(card->skinInfo.id)));
    }
    return seen;
  };
  const std::vector<std::string> late = play(false);
  EXPECT_EQ(late, play(true));
  // Guards the indexing below, which reaches index 12 and so needs at least 13 entries.
  ASSERT_GE(late.size(), 3u + 10);
  EXPECT_EQ(late[2], "9");
  // After the id come six flags: unlocked, equipped, beaten, lock icon, unlock animation and
  // equipped icon. The single 0 is the lock icon, which must be hidden on an unlocked card.
  EXPECT_EQ(late[3 + 9].substr(0, 8), "9 111011") << "unlocked, worn and beaten";
}

TEST_F(SkinCollectionTest, TheSkinButtonOpensAndTheCloseButtonClosesTheScreen) {
  // Find returns the object by name, and the tap goes to the object that holds its Button, so the
  // screen opens through real input.
  game.Tap(game.engine().Find("skinButton")->GetComponent<engine::Button>()->gameObject());
  EXPECT_TRUE(Collection().gameObject().activeSelf());
  game.Tap(Collection().closeButton->gameObject());
  EXPECT_FALSE(Collection().gameObject().activeSelf());
}

}  // namespace
}  // namespace md::testing

namespace md::testing {
namespace {

TEST(SkinCollectionScroll, DraggingScrollsTheGridWithoutTappingCards) {
  GameHarness game(5);
  game.EnterBattle();
  SkinManager& skins = *GameManager::instance->gamePlayUIManager->gamePlay_PanelContainer->skinManager;
  skins.gameObject().SetActive(true);
  game.StepFrames(1);
  engine::GameObject& content = *skins.itemHolder->FindChild("content");
  const float before = content.transform.LocalPosition().y;
  // Press on a card and pull upwards: the grid follows, the card is not tapped.
  const engine::Vector2 start = game.ScreenPointOf(skins.skinItem[4]->gameObject());
  game.backend().InjectPointer(engine::PointerEvent::Kind::Down, start);
  game.StepFrames(1);
  // The pull covers 500 pixels in ten moves of 50, with a frame after each so that the grid sees a
  // drag and not a single jump.
  for (int i = 1; i <= 10; ++i) {
    game.backend().InjectPointer(engine::PointerEvent::Kind::Move,
                                 {start.x, start.y + 50.0f * static_cast<float>(i)});
    game.StepFrames(1);
  }
  game.backend().InjectPointer(engine::PointerEvent::Kind::Up, {start.x, start.y + 500});
  game.StepFrames(30);
  // The limit is 400 and not the full 500, leaving room for movement used up before the drag
  // begins.
  EXPECT_GT(content.transform.LocalPosition().y, before + 400) << "the grid scrolled up";
  // Had the release counted as a tap, card 4 would have opened one of these popups.
  EXPECT_FALSE(skins.wanningUnlock->gameObject().activeSelf());
  EXPECT_FALSE(skins.unlockSkinPopup->gameObject().activeSelf());
  // Scrolling stops at the end of the grid.
  for (int i = 0; i < 30; ++i) {
    // Thirty long pulls ask for far more than the grid's length, so it must stop at its end
    // instead of running on. Each pull is released before the next press begins.
    game.backend().InjectPointer(engine::PointerEvent::Kind::Down, start);
    game.StepFrames(1);
    game.backend().InjectPointer(engine::PointerEvent::Kind::Move, {start.x, start.y + 1500});
    game.StepFrames(1);
    game.backend().InjectPointer(engine::PointerEvent::Kind::Up, {start.x, start.y + 1500});
    game.StepFrames(1);
  }
  game.StepFrames(60);
  auto* scroll = skins.itemHolder->GetComponent<engine::ScrollRect>();
  // A normalized position of 1 is the bottom of the grid, where the last card is in view. The
  // frames stepped before this let any movement after the final release die down.
  EXPECT_FLOAT_EQ(scroll->normalizedPosition(), 1);
  // The last card can now be tapped: it is not beaten, so the warning opens.
  game.Tap(skins.skinItem[69]->gameObject());
  EXPECT_TRUE(skins.wanningUnlock->gameObject().activeSelf());
}

}  // namespace
}  // namespace md::testing
