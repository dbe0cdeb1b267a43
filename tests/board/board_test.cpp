#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "battle/battle_access.h"
#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "board/skill_slot_manager.h"
#include "board/slot.h"
#include "board/spawn_item_button.h"
#include "combat/character.h"
#include "combat/skill_info.h"
#include "harness/game_harness.h"
#include "hub/hub_services.h"
#include "platform/physics/collider2d.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "scenes/battle_layout.h"
#include "services/nofity_panel.h"
#include "skins/skin_manager.h"

namespace md::testing {
namespace {

SkillSlotManager& Board() {
  return *GameManager::instance->skillSlotManager;
}
Slot& SlotAt(int i) {
  return *Board().slots[static_cast<size_t>(i)];
}
PlayerInfoData& Player() {
  return DatabaseControler::instance->Database.PlayerInfoData;
}

// The two properties of a board item that decide whether it merges. Levels start at 0.
struct Item {
  SkillType type;
  int level;
};

class BoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.EnterBattle();
    game.StepSeconds(1.1);  // the buttons wake after a second
  }
  // Puts an item straight on the slot, past the purchase with its price and its search for a free
  // slot.
  void Put(int slot, Item item) { SlotAt(slot).CreateItem(item.type, item.level); }
  // Empty unless the slot is full and its item has skill data, so the tests use the result as the
  // answer to whether the slot is occupied.
  std::optional<Item> At(int slot) {
    Slot& s = SlotAt(slot);
    if (s.GetState() != SlotState::Full || !s.itemSkill || !s.itemSkill->skillInfo) return std::nullopt;
    return Item{s.itemSkill->skillInfo->Type, s.itemSkill->skillInfo->SkillId};
  }
  // Presses on `from`, moves over ten frames to `to`, releases there.
  void Drag(engine::GameObject& from, engine::Vector2 to) { game.Drag(game.ScreenPointOf(from), to); }
  void Drag(int from, engine::GameObject& to) { Drag(SlotAt(from).gameObject(), game.ScreenPointOf(to)); }
  engine::GameObject& Bin() {
    return GameManager::instance->gamePlayUIManager->gamePlay_MiddleUI->bin->gameObject();
  }
  WarningPopup& Dialog() {
    return *GameManager::instance->gamePlayUIManager->gamePlay_PanelContainer->warningPopup;
  }

  GameHarness game{2};
};

// Every row of the press and release table, from a board holding `source` in slot 0.
TEST_F(BoardTest, DropsMoveMergeOrReturnByWhatLiesUnderThem) {
  // Two items of the same type and level become one of the next level: 3 and 3 give 4. Level 9 is
  // the top, so two of those stay apart, like items that differ in type or level.
  const Item melee3{SkillType::Melee, 3};
  // clang-format off
  const struct Case {
    const char* name;
    std::optional<Item> target;  // what slot 5 holds before the drop
    std::optional<Item> source;
    bool toSlot5;  // false: released far from every shape
    std::optional<Item> expectSource, expectTarget;
  } cases[] = {
      {"merge", melee3, melee3, true, std::nullopt, Item{SkillType::Melee, 4}},
      {"empty slot: move", std::nullopt, melee3, true, std::nullopt, melee3},
      {"top level never merges", Item{SkillType::Ranged, 9}, Item{SkillType::Ranged, 9}, true, Item{SkillType::Ranged, 9}, Item{SkillType::Ranged, 9}},
      {"other type", Item{SkillType::Ranged, 3}, melee3, true, melee3, Item{SkillType::Ranged, 3}},
      {"other level", Item{SkillType::Melee, 2}, melee3, true, melee3, Item{SkillType::Melee, 2}},
      {"nowhere", std::nullopt, melee3, false, melee3, std::nullopt},
  };
  // clang-format on
  for (const Case& c : cases) {
    // All cases share one board, so both slots are emptied first and a frame passes before they
    // are filled again.
    for (int i : {0, 5}) SlotAt(i).RemoveItem();
    game.StepFrames(1);
    Put(0, *c.source);
    if (c.target) Put(5, *c.target);
    if (c.toSlot5)
      Drag(0, SlotAt(5).gameObject());
    else
      Drag(SlotAt(0).gameObject(), {540, 1700});  // over the stage: no shape there
    // Two empty slots match, an empty and a full one do not; has_value is compared first, so both
    // values exist when the fields are read.
    auto same = [](const std::optional<Item>& a, const std::optional<Item>& b) {
      return a.has_value() == b.has_value() && (!a || (a->type == b->type && a->level == b->level));
    };
    EXPECT_TRUE(same(At(0), c.expectSource)) << c.name;
    EXPECT_TRUE(same(At(5), c.expectTarget)) << c.name;
    EXPECT_FALSE(Board().carrying()) << c.name;
    // The save mirrors the board.
    const auto& records = DatabaseControler::instance->Database.SkillSlotData.slotDatas;
    EXPECT_EQ(records[0].state, c.expectSource.has_value()) << c.name;
    EXPECT_EQ(records[5].state, c.expectTarget.has_value()) << c.name;
  }
}

TEST_F(BoardTest, APressAndReleaseOnTheSameItemLeavesItWhereItWas) {
  Put(2, {SkillType::Ranged, 1});
  // The item is picked up and dropped on its own slot, which must not count as a merge with
  // itself.
  game.Tap(SlotAt(2).gameObject());
  game.StepFrames(1);
  ASSERT_TRUE(At(2));
  EXPECT_EQ(At(2)->level, 1);
  EXPECT_FALSE(Board().carrying());
}

// Only a press starts a drag: a finger that comes down elsewhere and lifts over an item leaves it.
TEST_F(BoardTest, AReleaseOverAnItemDoesNotPickItUp) {
  Put(2, {SkillType::Ranged, 1});
  game.backend().InjectPointer(engine::PointerEvent::Kind::Down, {540, 1700});
  game.StepFrames(1);
  const engine::Vector2 over = game.ScreenPointOf(SlotAt(2).gameObject());
  // The finger is already over the item before it lifts, so the release alone is tested, not a
  // jump.
  game.backend().InjectPointer(engine::PointerEvent::Kind::Move, over);
  game.StepFrames(1);
  game.backend().InjectPointer(engine::PointerEvent::Kind::Up, over);
  game.StepFrames(2);
  EXPECT_FALSE(Board().carrying());
  EXPECT_EQ(SlotAt(2).GetState(), SlotState::Full);
  EXPECT_TRUE(SlotAt(2).itemSkill->gameObject().activeSelf());
}

// OnCance is the answer no. DisableDialog is the answer yes: it removes the item, provided the
// slot still holds the one the question was about.
TEST_F(BoardTest, TheBinAsksFirstAndRemovesOnlyTheItemItAskedAbout) {
  Put(1, {SkillType::Melee, 0});
  Drag(1, Bin());
  ASSERT_TRUE(Dialog().gameObject().activeSelf());
  EXPECT_EQ(Dialog().mess->text, "你确定移除它吗？");
  EXPECT_TRUE(At(1)) << "the item went back while the question is open";
  Dialog().OnCance();
  EXPECT_TRUE(At(1));

  Drag(1, Bin());
  Dialog().DisableDialog();
  EXPECT_FALSE(At(1)) << "confirmed";

  // The open dialog covers the board: a drag under it is refused.
  Put(1, {SkillType::Melee, 0});
  Drag(1, Bin());
  Drag(1, SlotAt(7).gameObject());
  EXPECT_TRUE(At(1)) << "not dragged from under the dialog";
  EXPECT_FALSE(At(7));
  EXPECT_FALSE(Board().carrying());
  // Another item put in its place meanwhile: the answer does not touch it.
  SlotAt(1).RemoveItem();
  Put(1, {SkillType::Ranged, 2});
  Dialog().DisableDialog();
  ASSERT_TRUE(At(1));
  EXPECT_EQ(At(1)->type, SkillType::Ranged);
}

// The removal dialog's confirm button lies over the fight button: a quick double tap on it removes
// the item and nothing more.
TEST_F(BoardTest, ADoubleTapOnConfirmDoesNotStartTheFight) {
  Put(1, {SkillType::Melee, 0});
  Drag(1, Bin());
  ASSERT_TRUE(Dialog().gameObject().activeSelf());
  // A point of the confirm button that is over the fight button too.
  const float k = game.backend().ScreenSize().y / 1920;
  // 80 and 30 are layout units on a height of 1920, and k turns them into screen pixels: on a
  // screen 960 high k is 0.5 and the shift is 40 by 15.
  const engine::Vector2 both =
      game.ScreenPointOf(Dialog().confirm->gameObject()) + engine::Vector2{80 * k, 30 * k};
  ASSERT_EQ(game.engine().ui().ButtonAt(both), Dialog().confirm);
  game.backend().InjectTap(both);
  // Six frames let the first tap arrive and the dialog close, so that the second tap finds the
  // fight button under the same point.
  game.StepFrames(6);
  ASSERT_FALSE(Dialog().gameObject().activeSelf());
  ASSERT_EQ(game.engine().ui().ButtonAt(both)->gameObject().name, "buttonFight");
  game.backend().InjectTap(both);
  game.StepFrames(1);
  EXPECT_FALSE(At(1)) << "removed";
  // The lock comes with the press of the fight button, while the fighting flag waits for the
  // transition, so the lock shows a stray press sooner.
  EXPECT_FALSE(Board().locked()) << "the fight did not start";
}

// The dragged copy is drawn above everything on the board, the bin and the purchase buttons included,
// and above slots that the tutorial brings in front.
TEST_F(BoardTest, TheDraggedCopyIsDrawnAboveTheBoard) {
  Put(0, {SkillType::Melee, 0});
  SetInFront(SlotAt(5).gameObject(), true);
  // Pressed and held: the copy exists while an item is carried, so the draw list is taken before
  // the release.
  game.backend().InjectPointer(engine::PointerEvent::Kind::Down, game.ScreenPointOf(SlotAt(0).gameObject()));
  game.StepFrames(1);
  ASSERT_TRUE(Board().carrying());
  std::vector<engine::UIDrawItem> items;
  game.engine().ui().CollectDrawList(items);
  // Position of the last drawn graphic that belongs to root or lies below it in the object tree,
  // or -1 if there is none. The walk goes from the graphic up through its parents.
  auto last = [&](const engine::GameObject& root) {
    int at = -1;
    for (size_t i = 0; i < items.size(); ++i)
      for (const engine::GameObject* o = &items[i].graphic->gameObject(); o; o = o->parent())
        if (o == &root) at = static_cast<int>(i);
    return at;
  };
  auto first = [&](const engine::GameObject& root) {
    for (size_t i = 0; i < items.size(); ++i)
      for (const engine::GameObject* o = &items[i].graphic->gameObject(); o; o = o->parent())
        if (o == &root) return static_cast<int>(i);
    return -1;
  };
  const int copy = first(Board().draggedCopy()->gameObject());
  ASSERT_NE(copy, -1);
  // Later entries are drawn over earlier ones, so the first graphic of the copy must come after
  // the last of the others.
  for (const engine::GameObject* below : {&Bin(), &Board().spawnMeleeBtn->gameObject(),
                                          &Board().spawnRangedBtn->gameObject(), &SlotAt(5).gameObject()})
    EXPECT_LT(last(*below), copy) << below->name;
  game.backend().InjectPointer(engine::PointerEvent::Kind::Up, game.ScreenPointOf(SlotAt(0).gameObject()));
  game.StepFrames(1);
}

// Whatever is laid over the board takes the pointer: a drag under it moves nothing.
TEST_F(BoardTest, ScreensLaidOverTheBoardKeepItsItemsStill) {
  Put(0, {SkillType::Melee, 0});
  game.Tap(GameManager::instance->gamePlayUIManager->gamePlay_MiddleUI->skinButton->gameObject());
  game.StepSeconds(0.5);
  // Makes sure that the skin screen is really open, as the refused drag below would prove nothing
  // otherwise.
  ASSERT_TRUE(GameManager::instance->gamePlayUIManager->gamePlay_PanelContainer->skinManager->gameObject()
                  .ActiveInHierarchy());
  Drag(0, SlotAt(5).gameObject());
  EXPECT_TRUE(At(0));
  EXPECT_FALSE(At(5));
  EXPECT_FALSE(Board().carrying());
}

// A dialog that opens during a drag takes the release: the item goes back.
TEST_F(BoardTest, AReleaseUnderADialogThatOpenedMidDragReturnsTheItem) {
  Put(0, {SkillType::Melee, 0});
  game.backend().InjectPointer(engine::PointerEvent::Kind::Down, game.ScreenPointOf(SlotAt(0).gameObject()));
  game.StepFrames(1);
  ASSERT_TRUE(Board().carrying());
  Dialog().ShowDialog(TextId::BoardRemoveAsk, 3);
  const engine::Vector2 over = game.ScreenPointOf(SlotAt(5).gameObject());
  game.backend().InjectPointer(engine::PointerEvent::Kind::Move, over);
  game.StepFrames(1);
  game.backend().InjectPointer(engine::PointerEvent::Kind::Up, over);
  game.StepFrames(1);
  EXPECT_FALSE(Board().carrying());
  EXPECT_TRUE(At(0));
  EXPECT_FALSE(At(5));
}

// A dim over the board (as the tutorial lays one) covers it, except slots brought in front of it.
TEST_F(BoardTest, SlotsBroughtInFrontOfADimStayPressable) {
  for (int i : {0, 3, 5}) Put(i, {SkillType::Melee, 0});
  engine::GameObject& panels =
      GameManager::instance->gamePlayUIManager->gamePlay_PanelContainer->gameObject();
  engine::GameObject* dim = game.engine().CreateObject("dim", &panels);
  // As large as the whole layout, so slot 3 lies under it, while 0 and 5 are brought in front.
  dim->AddComponent<engine::RectTransform>()->size = {1080, 1920};
  dim->AddComponent<engine::Image>();
  for (int i : {0, 5}) SetInFront(SlotAt(i).gameObject(), true);
  game.StepFrames(1);
  // The press decides: slot 5 could be reached, but the finger comes down on the dim over slot 3.
  Drag(3, SlotAt(5).gameObject());
  EXPECT_TRUE(At(3)) << "under the dim";
  Drag(0, SlotAt(5).gameObject());
  EXPECT_FALSE(At(0));
  ASSERT_TRUE(At(5));
  EXPECT_EQ(At(5)->level, 1) << "merged in front of the dim";
}

TEST_F(BoardTest, PurchasesPayRaiseThePriceAndStopAtAFullBoard) {
  const int price = Player().GetValueDatabase(TypeDatabase::MeleeCoin);
  const int ranged = Player().GetValueDatabase(TypeDatabase::RangedCoin);
  Player().OverrideValueDatabase(TypeDatabase::Coin, 3 * price + 30);
  for (int i = 0; i < 3; ++i) Board().CreateItemOnSlot(SkillType::Melee, 0);
  EXPECT_EQ(Player().GetValueDatabase(TypeDatabase::Coin), 0) << "p + (p + 10) + (p + 20)";
  EXPECT_EQ(Player().GetValueDatabase(TypeDatabase::MeleeCoin), price + 30);
  EXPECT_EQ(Player().GetValueDatabase(TypeDatabase::RangedCoin), ranged);
  EXPECT_EQ(Board().spawnMeleeBtn->coinText->text, std::to_string(price + 30));
  for (int i : {0, 1, 2}) EXPECT_TRUE(At(i)) << i;

  // Too few coins: nothing is paid or created.
  Board().CreateItemOnSlot(SkillType::Ranged, 0);
  EXPECT_FALSE(At(3));
  EXPECT_EQ(Player().GetValueDatabase(TypeDatabase::RangedCoin), ranged);

  Player().OverrideValueDatabase(TypeDatabase::Coin, 100000);
  for (int i = 3; i < 12; ++i) Put(i, {SkillType::Ranged, 0});
  const int coins = Player().GetValueDatabase(TypeDatabase::Coin);
  game.engine().log.ClearCaptured();
  NofityPanel& notice = *GameManager::instance->gamePlayUIManager->gamePlay_PanelContainer->nofityPanel;
  notice.DisableDialog();  // the advertisement asked for above was not ready
  Board().CreateItemOnSlot(SkillType::Melee, 0);
  EXPECT_NE(game.LogIndex("All slot is full"), -1);
  EXPECT_EQ(Player().GetValueDatabase(TypeDatabase::Coin), coins);
  EXPECT_TRUE(notice.gameObject().activeSelf()) << "the player is told the board is full";
  EXPECT_NE(notice.mess->text.find("格子已满"), std::string::npos) << notice.mess->text;
}

TEST_F(BoardTest, PurchaseButtonsShowThePriceAndWhetherTheCoinsCoverIt) {
  SpawnItemButton& melee = *Board().spawnMeleeBtn;
  const int price = Player().GetValueDatabase(TypeDatabase::MeleeCoin);
  Player().OverrideValueDatabase(TypeDatabase::Coin, price - 1);
  melee.CheckEnoughMoney();
  EXPECT_TRUE(melee.adsObject->activeSelf());
  EXPECT_FALSE(melee.moneyObject->activeSelf());
  EXPECT_EQ(melee.coinText->text, "看视频") << "short of coins, the button says it plays an advertisement";
  Player().OverrideValueDatabase(TypeDatabase::Coin, price);
  melee.CheckEnoughMoney();
  EXPECT_EQ(melee.coinText->text, std::to_string(price)) << "the price comes back with the coins";
  game.Tap(melee.gameObject());
  EXPECT_TRUE(At(0));
  EXPECT_EQ(Player().GetValueDatabase(TypeDatabase::Coin), 0);
  EXPECT_TRUE(melee.adsObject->activeSelf()) << "markers follow the new balance after a tap";
  EXPECT_EQ(melee.coinText->text, "看视频");
  Player().OverrideValueDatabase(TypeDatabase::Coin, 100000);
  melee.CheckEnoughMoney();
  EXPECT_EQ(melee.coinText->text, std::to_string(price + 10)) << "the raised price";
}

// A reward item arrives with a glow on its slot; the glow leaves with the item, however it leaves,
// and the bin is back to its size after every drop, on it or elsewhere.
TEST_F(BoardTest, TheRewardGlowLeavesWithItsItemAndTheBinShrinksAfterEveryDrop) {
  const auto glowing = [](int i) { return SlotAt(i).fxReward->activeSelf(); };
  const auto binScale = [this] { return Bin().transform.LocalScale().x; };
  const struct {
    const char* name;
    std::function<void()> leave;
  } cases[] = {
      {"binned",
       [this] {
         Drag(0, Bin());
         Dialog().DisableDialog();
       }},
      {"moved", [this] { Drag(0, SlotAt(5).gameObject()); }},
      {"merged",
       [this] {
         Put(6, {SkillType::Melee, 0});
         Drag(0, SlotAt(6).gameObject());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 12; ++i) SlotAt(i).RemoveItem();
    Board().CreateItemReward(SkillType::Melee, 0);
    ASSERT_TRUE(At(0));
    EXPECT_TRUE(glowing(0));
    c.leave();
    EXPECT_FALSE(At(0));
    EXPECT_FALSE(glowing(0)) << "no glow on an empty slot";
    EXPECT_EQ(binScale(), 1.0f);
  }
  // Dropped on the bin and cancelled: the item stays (and keeps its glow), the bin shrinks.
  for (int i = 0; i < 12; ++i) SlotAt(i).RemoveItem();
  Board().CreateItemReward(SkillType::Melee, 0);
  Drag(0, Bin());
  EXPECT_EQ(binScale(), 1.0f);
  Dialog().OnCance();
  EXPECT_TRUE(At(0));
  EXPECT_TRUE(glowing(0));
}

TEST_F(BoardTest, DuringAFightTheBoardIgnoresThePointerAndItemsRefill) {
  Put(0, {SkillType::Melee, 0});
  // The reference stays good through the test because the item is neither moved nor removed.
  ItemSkill& item = *SlotAt(0).itemSkill;
  game.Tap(item.gameObject());
  EXPECT_FALSE(GameManager::instance->mainPlayer->GetStateActive())
      << "a new item is not ready before the fight";
  // Despite its name this asks nothing: it locks the board, as the press of the fight button does.
  Board().IsLockMerge();
  Drag(0, SlotAt(4).gameObject());
  EXPECT_TRUE(At(0)) << "no drag once the fight button was pressed";
  GameManager::instance->OnChangeFighting(true);
  // Items become ready once the fighting flag is set.
  game.StepFrames(2);
  EXPECT_TRUE(item.isActive);
  game.Tap(item.gameObject());
  EXPECT_TRUE(GameManager::instance->mainPlayer->GetStateActive());
  EXPECT_FALSE(item.isActive);
  // The tap's own frame already ran one frame of the refill.
  EXPECT_NEAR(item.timeToFill, item.skillInfo->countDown - 1.0f / 60, 1e-4);
  // The fill runs from 1 down to 0 over the countdown: with a countdown of 2 s, one frame leaves 1
  // - 1/120, about 0.992.
  EXPECT_NEAR(item.fill->fillAmount, 1 - 1.0f / 60 / item.skillInfo->countDown, 1e-4);
  game.StepSeconds(static_cast<double>(item.skillInfo->countDown) + 0.1);
  EXPECT_TRUE(item.isActive) << "ready again after the refill";
}

// Boxes in world units, to compare shapes with each other and with the controls around them.
struct Box {
  float x0, y0, x1, y1;
  // Strict comparison: boxes that share an edge do not overlap, so 0 to 1 and 1 to 2 lie side by
  // side.
  bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};
Box ShapeBox(const engine::Collider2D& shape) {
  // The size is scaled by absolute values, so a mirrored object still gets a positive width. The
  // box holds for shapes that are not rotated.
  const engine::Vector3 scale = shape.transform().LossyScale();
  const engine::Vector2 c = shape.transform().TransformPoint({shape.offset.x, shape.offset.y, 0}).XY();
  const float hw = shape.size.x * std::abs(scale.x) / 2, hh = shape.size.y * std::abs(scale.y) / 2;
  return {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
}
Box ControlBox(const engine::GameObject& object) {
  // Two opposite corners are taken to world space and then sorted, because a negative scale would
  // swap them.
  const engine::Rect r = object.GetComponent<engine::RectTransform>()->LocalRect();
  const engine::Vector2 a = object.transform.TransformPoint({r.x, r.y, 0}).XY();
  const engine::Vector2 b = object.transform.TransformPoint({r.x + r.width, r.y + r.height, 0}).XY();
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// A drop lands where it looks as if it lands: no shape overlaps another shape or control, even with the
// bin grown under a hovering item, and none reaches into the banner's band.
TEST_F(BoardTest, HitShapesOverlapNothingElseEvenWithTheBinGrown) {
  std::vector<std::pair<std::string, Box>> controls;
  for (const char* name : {"buttonFight", "skinButton", "buttonMenu", "spawnMeleeBtn", "spawnRangedBtn"})
    controls.emplace_back(name, ControlBox(*game.engine().Find(name)));
  const engine::GameObject& middle =
      GameManager::instance->gamePlayUIManager->gamePlay_MiddleUI->gameObject();
  // The constant is a height in the middle panel's own space, so it is brought to the world units
  // of the boxes.
  const float bannerTop = middle.transform.TransformPoint({0, scenes::battle::kBannerTop, 0}).y;
  for (const bool grown : {false, true}) {
    GameManager::instance->gamePlayUIManager->gamePlay_MiddleUI->bin->OnSellect(grown);
    std::vector<std::pair<std::string, Box>> shapes;
    // Measured again in both rounds, as the bin's shape changes with its state.
    for (Slot* slot : Board().slots)
      shapes.emplace_back(slot->gameObject().name,
                          ShapeBox(*slot->gameObject().GetComponent<engine::Collider2D>()));
    shapes.emplace_back("bin", ShapeBox(*Bin().GetComponent<engine::Collider2D>()));
    for (size_t i = 0; i < shapes.size(); ++i) {
      EXPECT_GE(shapes[i].second.y0, bannerTop) << shapes[i].first << " grown " << grown;
      // Starts after i, so a shape is not compared with itself and a pair is tested once: 13
      // shapes make 78 pairs.
      for (size_t j = i + 1; j < shapes.size(); ++j)
        EXPECT_FALSE(shapes[i].second.Overlaps(shapes[j].second))
            << shapes[i].first << " / " << shapes[j].first << " grown " << grown;
      for (const auto& [name, box] : controls)
        EXPECT_FALSE(shapes[i].second.Overlaps(box))
            << shapes[i].first << " / " << name << " grown " << grown;
    }
  }
}

TEST(BoardRestart, TheBoardComesBackFromTheSaveExactly) {
  TempFolder folder;
  {
    GameHarness game(3, folder.path());
    game.EnterBattle();
    SlotAt(0).CreateItem(SkillType::Melee, 2);
    SlotAt(6).CreateItem(SkillType::Ranged, 7);
    DatabaseControler::instance->Database.TutorialData.OverrideValue_Step(19);  // any write saves the board
  }
  GameHarness game(3, folder.path());
  game.EnterBattle();
  for (size_t i = 0; i < Board().slots.size(); ++i) {
    Slot& slot = *Board().slots[i];
    const bool full = i == 0 || i == 6;
    ASSERT_EQ(slot.GetState() == SlotState::Full, full) << i;
    if (!full) continue;
    EXPECT_EQ(slot.itemSkill->skillInfo->Type, i == 0 ? SkillType::Melee : SkillType::Ranged);
    EXPECT_EQ(slot.itemSkill->skillInfo->SkillId, i == 0 ? 2 : 7);
    // The label counts from 1: level 2 reads 3 and level 7 reads 8.
    EXPECT_EQ(slot.itemSkill->levelSkillText->text, i == 0 ? "3" : "8");
  }
}

}  // namespace
}  // namespace md::testing
