/*
 * Builds the screens that follow a fight: the result panel with its multiplier offer and reward
 * dialog, and the panel that offers a new skin. Each builder creates objects from back to front,
 * stores the parts its component will drive as pointers, and leaves the finished screen inactive.
 * Helpers share the common pieces: Decor makes pictures that ignore touches, and AdButton makes a
 * button with a badge. Children are placed relative to their parent's centre, so moving a parent
 * carries its contents along.
 */
#include "scenes/reward_screens.h"

#include <array>
#include <string>

#include "battle/result_panel.h"
#include "battle/reward_needle.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/anim/skeleton_data.h"
#include "scenes/skin_card.h"
#include "scenes/ui_factory.h"
#include "skins/skin_item.h"
#include "skins/unlock_skin_panel.h"

namespace md::scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr Color kLavender{0.82f, 0.76f, 1.0f, 1};

// The multiplier bar, left to right: the x5 is narrow and sits where the needle is fastest.
struct SegmentLook {
  int multiplier;
  // A share of the bar from 0 to 1, not a length; BuildMultiplierOffer multiplies it by kBarInner.
  float width;
  Color color;
};
// The shares add up to 1, so the tiles fill the well exactly. The row is mirrored: 0.43 lies on
// either side of the x5, which puts its tile in the centre, from about -59.6 to 59.6. A changed
// share has to be made up elsewhere, or the row will stop short or overrun.
constexpr std::array<SegmentLook, 7> kSegments{{{2, 0.17f, {0.36f, 0.82f, 0.36f, 1}},
                                                {3, 0.14f, {0.3f, 0.62f, 1.0f, 1}},
                                                {4, 0.12f, {0.72f, 0.44f, 1.0f, 1}},
                                                {5, 0.14f, {1.0f, 0.74f, 0.16f, 1}},
                                                {4, 0.12f, {0.72f, 0.44f, 1.0f, 1}},
                                                {3, 0.14f, {0.3f, 0.62f, 1.0f, 1}},
                                                {2, 0.17f, {0.36f, 0.82f, 0.36f, 1}}}};
constexpr float kBarInner = 852;  // the bar's well, where the segments sit
constexpr int kRayFrames = 8;

engine::Image* Decor(engine::Engine& engine, GameObject* parent, std::string name, Vector2 at, Vector2 size,
                     Color color, std::string art) {
  engine::Image* image = MakeImage(engine, parent, std::move(name), at, size, color, std::move(art));
  // Keeps a picture from catching touches, which matters where it lies over a button, like the
  // badge in AdButton. The dim backdrops are made with MakeImage directly and so skip this.
  image->raycastTarget = false;
  return image;
}

// A picture button with an advertisement badge before its label.
engine::Button* AdButton(engine::Engine& engine, GameObject* parent, const char* name, Vector2 at,
                         Vector2 size, GameText text, float fontSize, engine::Text** label) {
  engine::Button* button = MakeButton(engine, parent, name, at, size, "art/battle/button_green.svg");
  GameObject* object = &button->gameObject();
  // Badge and label are placed from the button's width so that they never overlap. At 540 wide the
  // badge spans -238 to -142 and the label starts at -140; the gap of 2 is the same for any width.
  Decor(engine, object, "adBadge", {-size.x / 2 + 80, 8}, {96, 96}, Color::White(),
        "art/battle/ad_badge.svg");
  *label =
      MakeLabel(engine, object, "label", {40, 8}, {size.x - 180, size.y - 40}, std::move(text), fontSize);
  return button;
}

void BuildMultiplierOffer(engine::Engine& engine, GameObject* result, ResultPanel* panel) {
  GameObject* offer = MakeRect(engine, result, "rewardPanel", {0, -60}, {880, 640});
  panel->rewardPanel = offer;
  MakeLabel(engine, offer, "title", {0, 272}, {700, 80}, TextId::ResultLuckyTitle, 54, kGold);
  MakeLabel(engine, offer, "hint", {0, 218}, {760, 56}, TextId::ResultLuckyHint, 34, kLavender);

  GameObject* bar =
      &Decor(engine, offer, "bar", {0, 70}, {900, 180}, Color::White(), "art/battle/multiplier_bar.svg")
           ->gameObject();
  // Sits on the offer itself, so the needle belongs to the object that is switched on and off with
  // the offer.
  auto* needle = offer->AddComponent<RewardNeedle>();
  needle->resultPanel = panel;
  needle->barWidth = kBarInner;
  // Running left edge of the next tile. It starts at -426; the first tile is 0.17 * 852, about
  // 144.8 wide, so its centre is about -353.6 and the next one starts at about -281.2.
  float left = -kBarInner / 2;
  for (size_t i = 0; i < kSegments.size(); ++i) {
    const SegmentLook& look = kSegments[i];
    const float width = look.width * kBarInner;
    const Vector2 at{left + width / 2, 3};
    left += width;
    // The tile is drawn 6 narrower than its share, which leaves 3 free at each end; the needle's
    // segment keeps the full share.
    const Vector2 size{width - 6, 116};
    // The limits lie between the shares in use, so rounding cannot tip a tile into the wrong
    // picture: 0.17 is wide, 0.14 mid and 0.12 narrow.
    const char* art = look.width > 0.16f   ? "art/battle/multiplier_tile_wide.svg"
                      : look.width > 0.13f ? "art/battle/multiplier_tile_mid.svg"
                                           : "art/battle/multiplier_tile_narrow.svg";
    GameObject* segment =
        &Decor(engine, bar, "segment" + std::to_string(i), at, size, look.color, art)->gameObject();
    Color glowColor = Color::Lerp(look.color, Color::White(), 0.6f);
    // The glow starts invisible but keeps its tint, the tile's colour moved 60 percent towards
    // white, so raising alpha is enough to light it.
    glowColor.a = 0;
    RewardNeedle::Segment entry;
    // The needle is given the share, not the pixel width, and gets the bar's full width separately
    // through barWidth; both must describe the same bar for the needle and the tiles to agree.
    entry.multiplier = look.multiplier;
    entry.width = look.width;
    entry.object = segment;
    entry.glow =
        Decor(engine, segment, "glow", {0, 0}, {width + 90, 240}, glowColor, "art/battle/soft_glow.svg");
    MakeLabel(engine, segment, "label", {0, 2}, {width, 90},
              {TextId::ResultMultiplier, {TextArg::Number("times", look.multiplier)}},
              look.multiplier == 5 ? 58.0f : 50.0f);
    needle->segments.push_back(entry);
  }
  // Made after the tiles so that it lies over them.
  needle->needle =
      &Decor(engine, bar, "needle", {0, 6}, {70, 200}, Color::White(), "art/battle/multiplier_needle.svg")
           ->gameObject();

  Decor(engine, offer, "goldGlow", {0, -90}, {560, 220}, {1, 0.8f, 0.3f, 0.35f}, "art/battle/soft_glow.svg");
  Decor(engine, offer, "goldCoin", {-120, -90}, {104, 104}, Color::White(), "art/battle/coin.svg");
  panel->goldText = MakeLabel(engine, offer, "goldText", {100, -90}, {320, 120}, "0", 88, kGold);
  panel->goldText->alignment = engine::TextAlignment::Left;

  // AdButton writes the label into claimX, which gives the panel a handle for changing the number.
  // The text starts at 2, the multiplier of the first tile.
  panel->claimBtn = AdButton(engine, offer, "claimBtn", {0, -245}, {540, 170},
                             {TextId::ResultClaimTimes, {TextArg::Number("times", 2)}}, 62, &panel->claimX);
  panel->claimX->gameObject().name = "claimX";
  needle->claimBtn = panel->claimBtn;
  offer->SetActive(false);
}

ResuftRewardPanel* BuildRewardDialog(engine::Engine& engine, GameObject* result) {
  GameObject* root = MakeRect(engine, result, "resuftRewardPanel", {0, 0}, {1080, 1920});
  MakeImage(engine, root, "dim", {0, 0}, {1080, 1920}, {0, 0, 0, 0.6f});
  auto* dialog = root->AddComponent<ResuftRewardPanel>();
  GameObject* box =
      &MakeImage(engine, root, "dialogBox", {0, 60}, {800, 600}, Color::White(), "art/battle/popup_small.svg")
           ->gameObject();
  MakeLabel(engine, box, "title", {0, 222}, {600, 80}, TextId::RewardTitle, 60, kGold);
  Decor(engine, box, "glow", {0, 100}, {420, 220}, {1, 0.85f, 0.4f, 0.5f}, "art/battle/soft_glow.svg");
  Decor(engine, box, "coinLeft", {-82, 84}, {100, 100}, Color::White(), "art/battle/coin.svg");
  Decor(engine, box, "coinRight", {82, 84}, {100, 100}, Color::White(), "art/battle/coin.svg");
  // Made last and larger, so it overlaps the coins beside it by 30 on each side; made earlier it
  // would lie underneath them.
  Decor(engine, box, "coinMiddle", {0, 108}, {124, 124}, Color::White(), "art/battle/coin.svg");
  // The text starts with a line break: the count sits on the second line.
  dialog->dialog = MakeLabel(engine, box, "dialog", {0, -30}, {720, 150}, "", 50);
  dialog->claimBtn =
      MakeButton(engine, box, "claimBtn", {0, -180}, {400, 140}, "art/battle/button_green.svg");
  MakeLabel(engine, &dialog->claimBtn->gameObject(), "label", {0, 6}, {360, 110}, TextId::RewardClaim, 60);
  // The dialog is a child of the result panel but has its own switch, so showing the result does
  // not bring the dialog up with it.
  root->SetActive(false);
  return dialog;
}

}  // namespace

ResultPanel* BuildResultPanel(engine::Engine& engine, GameObject* root) {
  GameObject* result = MakeRect(engine, root, "resultPanel", {0, 0}, {1080, 1920});
  MakeImage(engine, result, "dim", {0, 0}, {1080, 1920}, {0.02f, 0.0f, 0.06f, 0.8f});
  auto* panel = result->AddComponent<ResultPanel>();
  Decor(engine, result, "frame", {0, 60}, {920, 1040}, Color::White(), "art/battle/result_frame.svg");

  Decor(engine, result, "bannerGlow", {0, 610}, {1080, 560}, {1, 0.82f, 0.4f, 0.3f},
        "art/battle/soft_glow.svg");
  // Both banners are created active in the same place, and the panel holds a pointer to each so
  // that one can be shown without the other.
  panel->victoryBanner = &Decor(engine, result, "victoryBanner", {0, 600}, {900, 300}, Color::White(),
                                "art/battle/win_banner.svg")
                              ->gameObject();
  MakeLabel(engine, panel->victoryBanner, "label", {0, 20}, {700, 150}, TextId::ResultVictory, 110, kGold);
  panel->defeatBanner = &Decor(engine, result, "defeatBanner", {0, 600}, {900, 300}, Color::White(),
                               "art/battle/lose_banner.svg")
                             ->gameObject();
  MakeLabel(engine, panel->defeatBanner, "label", {0, 20}, {700, 150}, TextId::ResultDefeat, 110);

  GameObject* earn = MakeRect(engine, result, "youearnObject", {0, 385}, {680, 120});
  panel->youearnObject = earn;
  Decor(engine, earn, "pill", {0, 0}, {680, 120}, Color::White(), "art/battle/reward_pill.svg");
  Decor(engine, earn, "coin", {-270, 2}, {96, 96}, Color::White(), "art/battle/coin.svg");
  panel->youEarnCoin = MakeLabel(engine, earn, "youEarnCoin", {30, 0}, {560, 100}, "", 56, kGold);
  earn->SetActive(false);

  BuildMultiplierOffer(engine, result, panel);

  panel->skipBtn = MakeButton(engine, result, "skipBtn", {0, -590}, {400, 130}, "art/battle/button_blue.svg");
  MakeLabel(engine, &panel->skipBtn->gameObject(), "label", {0, 6}, {360, 100}, TextId::ResultSkip, 50);
  panel->skipBtn->gameObject().SetActive(false);

  // Built after the offer and the skip button, so its full-screen dim covers them.
  panel->resuftRewardPanel = BuildRewardDialog(engine, result);
  result->SetActive(false);
  return panel;
}

namespace {

EquipSkinOnUnlock* BuildEquipOffer(engine::Engine& engine, GameObject* panel) {
  GameObject* popup = BuildPopup(engine, panel, "equipSkinOnUnlock", {800, 600});
  GameObject* box = popup;
  auto* offer = popup->AddComponent<EquipSkinOnUnlock>();
  MakeLabel(engine, box, "title", {0, 222}, {640, 80}, TextId::EquipOfferTitle, 54, kGold);
  MakeLabel(engine, box, "message", {0, 60}, {700, 100}, TextId::EquipOfferMessage, 56);
  offer->unlockButton =
      MakeButton(engine, box, "unlockButton", {0, -130}, {420, 150}, "art/battle/button_green.svg");
  MakeLabel(engine, &offer->unlockButton->gameObject(), "label", {0, 6}, {380, 120}, TextId::EquipButton, 62);
  offer->closeButton = MakeButton(engine, box, "closeButton", {350, 250}, {110, 110}, "art/battle/close.svg");
  // Relies on BuildPopup giving the popup a child named "dim"; renaming it there breaks this
  // lookup. The backdrop is tied to the same close button, so there is one way of closing to
  // maintain.
  MakeClosable(popup->FindChild("dim"), offer->closeButton);
  return offer;
}

}  // namespace

UnlockSkinPanel* BuildUnlockSkinPanel(engine::Engine& engine, GameObject* root) {
  GameObject* object = MakeRect(engine, root, "unlockSkinPanel", {0, 0}, {1080, 1920});
  MakeImage(engine, object, "dim", {0, 0}, {1080, 1920}, {0.03f, 0.01f, 0.08f, 0.88f});
  auto* animator = object->AddComponent<engine::Animator>();
  // The path serves as the key for the asset store and is repeated inside the loader, here and for
  // the timeline below. Change both together, or the key will stand for a different file.
  animator->controller =
      engine.assets.Get<engine::AnimatorController>("anim/unlock_panel_controller.json", [&engine] {
        return engine::AnimatorController::Load(engine.ContentPath("anim/unlock_panel_controller.json"),
                                                engine.log);
      });
  animator->skeletonData =
      engine.assets.Get<engine::SkeletonData>("anim/unlock_panel_timeline.json", [&engine] {
        return engine::SkeletonData::Load(engine.ContentPath("anim/unlock_panel_timeline.json"), engine.log);
      });
  auto* panel = object->AddComponent<UnlockSkinPanel>();
  auto* fx = object->AddComponent<UnlockSkinFx>();

  // Used by the rays and the card holder alike, which keeps the card in the middle of the rays.
  constexpr Vector2 kCardAt{0, 170};
  fx->rays = Decor(engine, object, "rays", kCardAt, {1100, 1100}, {1, 0.95f, 0.8f, 0.35f},
                   "art/battle/light_rays_0.svg");
  // Lists light_rays_0 to light_rays_7. The image above already shows frame 0, so kRayFrames has
  // to match the number of pictures.
  for (int i = 0; i < kRayFrames; ++i)
    fx->rayFrames.push_back("art/battle/light_rays_" + std::to_string(i) + ".svg");

  Decor(engine, object, "ribbon", {0, 730}, {940, 240}, Color::White(), "art/battle/reward_ribbon.svg");
  MakeLabel(engine, object, "title", {0, 742}, {700, 110}, TextId::UnlockTitle, 80);
  MakeLabel(engine, object, "subtitle", {0, 580}, {800, 60}, TextId::UnlockSubtitle, 42, kLavender);

  GameObject* holder = MakeRect(engine, object, "cardHolder", kCardAt, kSkinCardSize);
  // Enlarges everything under the holder: the lock, given as 110, shows at 165, and offsets grow
  // by the same factor.
  holder->transform.SetLocalScale({1.5f, 1.5f, 1});
  panel->skinItem = BuildCard(engine, holder, "skinItem", {0, 0});
  panel->skinItem->isNotReacheble = true;
  GameObject* card = &panel->skinItem->gameObject();
  // The beaten mark and the flash are children of the card and follow its movement. The lock,
  // sparkles and stamp hang from the holder, so they keep their place when the card alone is moved
  // or scaled.
  fx->card = card;
  GameObject* beaten =
      &Decor(engine, card, "beatenMark", {-72, 168}, {170, 74}, Color::White(), "art/battle/beaten_badge.svg")
           ->gameObject();
  MakeLabel(engine, beaten, "label", {6, 4}, {150, 60}, TextId::UnlockBeaten, 30);
  fx->flash = Decor(engine, card, "flash", {0, 0}, kSkinCardSize, {1, 1, 1, 0}, "art/battle/card_flash.svg");
  fx->flyingLock =
      Decor(engine, holder, "flyingLock", {0, 40}, {110, 110}, Color::White(), "art/battle/lock.svg");
  // Shares the lock's position at {0, 40}, and all twelve sparkles start at its centre, so they
  // spread from where the lock is.
  GameObject* burst = MakeRect(engine, holder, "sparkles", {0, 40}, {10, 10});
  for (int i = 0; i < 12; ++i)
    fx->sparkles.push_back(Decor(engine, burst, "sparkle" + std::to_string(i), {0, 0}, {64, 64},
                                 Color::White(), "art/battle/sparkle.svg"));
  GameObject* stamp = &Decor(engine, holder, "unlockedStamp", {0, -60}, {250, 70}, Color::White(),
                             "art/battle/reward_pill.svg")
                           ->gameObject();
  MakeLabel(engine, stamp, "label", {0, 0}, {240, 60}, TextId::UnlockStamp, 40, kGold);
  fx->unlockedStamp = stamp;

  MakeLabel(engine, object, "caption", {0, -245}, {860, 60}, TextId::UnlockCaption, 40);
  // AdButton writes through its label argument without testing it, so it needs a real address even
  // though the panel keeps no pointer to this text.
  engine::Text* unlockLabel = nullptr;
  panel->unlockBtn =
      AdButton(engine, object, "unlockBtn", {0, -400}, {540, 170}, TextId::UnlockButton, 66, &unlockLabel);
  panel->laterBtn =
      MakeButton(engine, object, "laterBtn", {0, -590}, {380, 120}, "art/battle/button_blue.svg");
  MakeLabel(engine, &panel->laterBtn->gameObject(), "label", {0, 6}, {340, 90}, TextId::UnlockLater, 46);

  // Built last and inside the panel, so it lies over the card and buttons and disappears when the
  // panel is switched off.
  panel->equipSkinOnUnlock = BuildEquipOffer(engine, object);
  object->SetActive(false);
  return panel;
}

}  // namespace md::scenes
