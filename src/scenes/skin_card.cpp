/*
 * Builds the skin card and the frame shared by the popups. A card is one face image with the
 * fighter, stars, lock, burst and equipped mark as its children, and a SkinItem on the same object
 * keeps pointers to the parts that change. The pictures over the face take no hits, so taps reach
 * the button on the face. A popup comes back hidden, and the caller fills it in that state.
 */
#include "scenes/skin_card.h"

#include <array>

#include "platform/anim/skeleton_graphic.h"
#include "scenes/fighter_assets.h"
#include "scenes/ui_factory.h"
#include "skins/skin_item.h"

namespace md::scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

// One, two, three, four, five stars: slate, green, blue, violet, gold.
constexpr std::array<Color, 5> kRarity{{{0.62f, 0.68f, 0.78f, 1},
                                        {0.35f, 0.8f, 0.45f, 1},
                                        {0.3f, 0.6f, 1.0f, 1},
                                        {0.72f, 0.42f, 1.0f, 1},
                                        {1.0f, 0.76f, 0.2f, 1}}};
constexpr Vector2 kCard = kSkinCardSize;
// Unbeaten skins show dark on their cards until beaten.
constexpr Color kUnbeatenTint{0.12f, 0.12f, 0.16f, 1};

}  // namespace

SkinItem* BuildCard(engine::Engine& engine, GameObject* parent, std::string name, Vector2 at) {
  engine::Image* face =
      MakeImage(engine, parent, std::move(name), at, kCard, Color::White(), "art/battle/card.svg");
  GameObject* card = &face->gameObject();
  auto* item = card->AddComponent<SkinItem>();
  item->bg = face;
  item->gradient =
      MakeImage(engine, card, "gradient", {0, 0}, kCard, Color::White(), "art/battle/card_gradient.svg");
  item->gradient->raycastTarget = false;
  item->rarityColors = kRarity;
  GameObject* fighter = MakeRect(engine, card, "skeletonGraphic", {0, 40}, {240, 290});
  item->skeletonGraphic = fighter->AddComponent<engine::SkeletonGraphic>();
  item->skeletonGraphic->data = FighterSkeleton(engine);
  item->skeletonGraphic->animationName = "idle";
  // A caller that wants the fighter in full colour sets this to white after the card is built, as
  // the unlock popup does.
  item->skeletonGraphic->color = kUnbeatenTint;
  item->skeletonGraphic->raycastTarget = false;
  for (int i = 0; i < 5; ++i) {
    // Star centres run from -100 to 100 in steps of 50, so stars 46 wide keep a gap of 4.
    const Vector2 starAt{-100.0f + 50.0f * static_cast<float>(i), -128};
    // The unlit star lies at the same spot as the lit one made after it, so hiding the lit star
    // leaves the unlit one in view.
    MakeImage(engine, card, "starOff" + std::to_string(i), starAt, {46, 46}, Color::White(),
              "art/battle/star_off.svg")
        ->raycastTarget = false;
    engine::Image* star = MakeImage(engine, card, "star" + std::to_string(i), starAt, {46, 46},
                                    Color::White(), "art/battle/star_on.svg");
    star->raycastTarget = false;
    // Only the lit stars are kept, from left to right, so the first n entries make a rating of n
    // stars.
    item->stars.push_back(&star->gameObject());
  }
  item->powerLabel = MakeLabel(engine, card, "powerLabel", {0, -172}, {260, 50}, "0", 38, kGold);
  engine::Image* lock =
      MakeImage(engine, card, "LockIcon", {0, 40}, {110, 110}, Color::White(), "art/battle/lock.svg");
  lock->raycastTarget = false;
  // The lock stays active after building, while the burst and the equipped mark below are switched
  // off.
  item->LockIcon = &lock->gameObject();
  engine::Image* burst = MakeImage(engine, card, "UnlockAnim", {0, 40}, {280, 280}, {1, 1, 1, 0.6f},
                                   "art/battle/unlock_burst.svg");
  burst->raycastTarget = false;
  item->UnlockAnim = &burst->gameObject();
  item->UnlockAnim->SetActive(false);
  engine::Image* check =
      MakeImage(engine, card, "equipedIcon", {100, 160}, {80, 80}, Color::White(), "art/battle/check.svg");
  check->raycastTarget = false;
  item->equipedIcon = &check->gameObject();
  item->equipedIcon->SetActive(false);
  // The button goes on the face's own object, which makes the full 280 x 392 card the tap area.
  item->itemButton = card->AddComponent<engine::Button>();
  return item;
}

// `size` sets only the framed panel; the root and the dim cover the whole 1080 x 1920. Callers add
// their content to the returned root, not to the panel, so their positions count from the middle
// of the screen.
GameObject* BuildPopup(engine::Engine& engine, GameObject* parent, const char* name, Vector2 size) {
  GameObject* root = MakeRect(engine, parent, name, {0, 0}, {1080, 1920});
  MakeImage(engine, root, "dim", {0, 0}, {1080, 1920}, {0, 0, 0, 0.6f});
  MakeImage(engine, root, "panel", {0, 0}, size, Color::White(), "art/battle/popup_small.svg");
  root->SetActive(false);
  return root;
}

}  // namespace md::scenes
