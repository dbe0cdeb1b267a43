/*
 * Builds the battle HUD under the given canvas and returns the manager that holds its parts.
 * BuildBattleHud creates the layers from back to front, since later siblings draw above earlier
 * ones: top bar, menu button, middle layer, settings, panels, screen fade. Each part's component
 * is stored in a field of GamePlay_UIManager or of one of its layers as it is made. BuildBoard
 * later adds the board and its dialog through those fields, so the middle layer and the panel
 * container must be set by the time this returns.
 */
#include "battle/gameplay_ui.h"
#include "battle/result_panel.h"
#include "battle/screen_transitions.h"
#include "board/skill_slot_manager.h"
#include "board/slot.h"
#include "board/spawn_item_button.h"
#include "combat/heath_bar.h"
#include "combat/hit_fx.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/anim/skeleton_data.h"
#include "platform/ui/key_shortcut.h"
#include "platform/ui/slider.h"
#include "scenes/battle_layout.h"
#include "scenes/battle_scene.h"
#include "scenes/reward_screens.h"
#include "scenes/settings_screen.h"
#include "scenes/tutorial_screen.h"
#include "scenes/ui_factory.h"
#include "services/nofity_panel.h"
#include "settings/setting_panel.h"
#include "skins/skin_manager.h"
#include "skins/unlock_skin_panel.h"
#include "tutorial/tutorial_manager.h"

namespace md::scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

// Stacks backing, trailing fill, main fill, frame and texts in that order, so each draws over the
// one before. With rightToLeft only the fill images are mirrored, through a scale of -1 on x; the
// texts stay outside that scale and remain readable.
HeathBar* BuildHealthBar(engine::Engine& engine, GameObject* parent, const char* name, Vector2 at,
                         const char* fillArt, bool rightToLeft) {
  GameObject* root = MakeRect(engine, parent, name, at, {460, 70});
  auto* bar = root->AddComponent<HeathBar>();
  MakeImage(engine, root, "backing", {0, 0}, {440, 50}, {0.06f, 0.04f, 0.1f, 0.9f})->cornerRadius = 25;
  auto slider = [&](const char* sliderName, const char* art) {
    GameObject* object = MakeRect(engine, root, sliderName, {0, 0}, {440, 50});
    engine::Image* fill = MakeImage(engine, object, "fill", {0, 0}, {440, 50}, Color::White(), art);
    fill->fillMethod = engine::FillMethod::Horizontal;
    if (rightToLeft) fill->transform().SetLocalScale({-1, 1, 1});  // empties towards the middle
    auto* s = object->AddComponent<engine::Slider>();
    // The slider drives this image's horizontal fill; with a maximum of 1 and a value of 1 the bar
    // starts full.
    s->fillImage = fill;
    s->maxValue = 1;
    s->SetValue(1);
    return s;
  };
  // Made before the main bar so that it lies underneath: the trail shows only where the main fill
  // has already drawn back.
  bar->SecondaryBar = slider("SecondaryBar", "art/battle/health_fill_trail.svg");
  bar->MainBar = slider("MainBar", fillArt);
  MakeImage(engine, root, "frame", {0, 0}, {460, 70}, Color::White(), "art/battle/health_frame.svg");
  bar->healthText = MakeLabel(engine, root, "healthText", {0, 0}, {400, 56}, "0", 40);
  // Sits at the bar's outer end, on the side away from the badge. For the opponent, 120 plus half
  // of 220 reaches 230, the edge of the 460 wide bar. Vertically it spans 37 to 87, just above the
  // bar's own top at 35.
  bar->nameText = MakeLabel(engine, root, "nameText", {rightToLeft ? 120.0f : -120.0f, 62}, {220, 50},
                            rightToLeft ? TextId::HudOpponent : TextId::HudYou, 36, kGold);
  return bar;
}

// The full-screen layers: result, popups, tutorial.
GamePlay_PanelContainer* BuildPanels(engine::Engine& engine, GameObject* parent) {
  GameObject* root = MakeRect(engine, parent, "gamePlay_PanelContainer", {0, 0}, {1080, 1920});
  auto* panels = root->AddComponent<GamePlay_PanelContainer>();
  // The skin screen comes first and so lies lowest in this container. The container's warningPopup
  // is not set here: BuildBoard adds that dialog later as a further child.
  panels->skinManager = BuildSkinScreen(engine, root);

  panels->resultPanel = BuildResultPanel(engine, root);
  panels->unlockSkinPanel = BuildUnlockSkinPanel(engine, root);
  // The dim covers the screens above; notices must stay above it to be answered.
  panels->tutorialManager = BuildTutorial(engine, root);
  panels->nofityPanel = BuildNotifyPanel(engine, root);
  return panels;
}

}  // namespace

// The caller stores the result in the GameManager before it calls BuildBoard, which reaches the
// middle layer and the panels through it.
GamePlay_UIManager* BuildBattleHud(engine::Engine& engine, GameObject* canvas) {
  GameObject* root = MakeRect(engine, canvas, "gamePlayUIManager", {0, 0}, {1080, 1920});
  // The screens' transitions: an animator with event-only animations.
  auto* animator = root->AddComponent<engine::Animator>();
  // The store keeps the loaded controller under this path, so the lambda reads the file only when
  // the entry is not there yet. The timeline below works the same way.
  animator->controller = engine.assets.Get<engine::AnimatorController>("anim/hud_controller.json", [&engine] {
    return engine::AnimatorController::Load(engine.ContentPath("anim/hud_controller.json"), engine.log);
  });
  animator->skeletonData = engine.assets.Get<engine::SkeletonData>("anim/hud_timeline.json", [&engine] {
    return engine::SkeletonData::Load(engine.ContentPath("anim/hud_timeline.json"), engine.log);
  });
  auto* ui = root->AddComponent<GamePlay_UIManager>();
  ui->animatorUI = animator;
  auto* transitions = root->AddComponent<ScreenTransitions>();
  // These strings must match the event names in the animation data, or the handlers are not
  // called. Capturing the raw ui pointer relies on the manager and the animator sharing one
  // object.
  animator->AddEventHandler("OnFightingGameEvent", [ui] { ui->OnFightingGameEvent(); });
  animator->AddEventHandler("PlaySoundKOEvent", [ui] { ui->PlaySoundKOEvent(); });
  root->AddComponent<Fps>();

  // Top bar: coins, level, menu.
  GameObject* top = MakeRect(engine, root, "gamePlay_TopUi", {0, 860}, {1080, 200});
  // Centred at 860 and 200 high, the bar spans 760 to 960 and so ends flush with the top of the
  // 1920 high canvas.
  MakeImage(engine, top, "bar", {0, 0}, {1080, 200}, Color::White(), "art/battle/topbar.svg");
  ui->gamePlay_TopUi = top->AddComponent<GamePlay_TopUi>();
  // The bar's art has a slot on each side: the level on the left, the coins on the right.
  MakeImage(engine, top, "coinIcon", {178, 6}, {84, 84}, Color::White(), "art/battle/coin.svg");
  GameObject* coins = MakeRect(engine, top, "coinStats", {370, 6}, {280, 90});
  ui->gamePlay_TopUi->coinStats = coins->AddComponent<CoinStats>();
  ui->gamePlay_TopUi->coinStats->numberText =
      MakeLabel(engine, coins, "numberText", {0, 0}, {280, 90}, "0", 56, kGold);
  // The icon ends at x 220 (178 + 42) and the number's box starts at 230 (370 - 140). Left
  // alignment keeps the number next to the icon however many digits it has.
  ui->gamePlay_TopUi->coinStats->numberText->alignment = engine::TextAlignment::Left;
  ui->gamePlay_TopUi->levelText = MakeLabel(engine, top, "levelText", {-322, 6}, {360, 90},
                                            {TextId::HudLevel, {TextArg::Number("level", 1)}}, 60);
  // A child of the root, not of the top bar, because its y is a canvas position in the button row.
  // It mirrors the skin button at -430, but is not in hideWhenFighting, so that list leaves it on
  // screen in a fight.
  engine::Button* menu = MakeButton(engine, root, "buttonMenu", {430, battle::kButtonRowY}, {140, 140},
                                    "art/battle/button_round.svg");
  MakeImage(engine, &menu->gameObject(), "icon", {0, 0}, {80, 80}, Color::White(), "art/battle/icon_menu.svg")
      ->raycastTarget = false;
  menu->gameObject().AddComponent<ButtonMenu>();
  // With nothing open over the board, Esc and the back button open the settings.
  menu->gameObject().AddComponent<engine::KeyShortcut>()->keys = {engine::Key::Escape, engine::Key::Back};

  // Middle layer: health bars, fight and skin buttons, outcome effects.
  GameObject* middle = MakeRect(engine, root, "gamePlay_MiddleUI", {0, 0}, {1080, 1920});
  GamePlay_MiddleUI* mid = middle->AddComponent<GamePlay_MiddleUI>();
  ui->gamePlay_MiddleUI = mid;
  // The bars span -510 to -50 and 50 to 510, so the 130 wide badge drawn after them overlaps each
  // by 15. The height 700 is also written into battle::kHealthBarsBottom, which tells the camera
  // how high the view is free; change both together.
  mid->PlayerHeathBar = BuildHealthBar(engine, middle, "PlayerHeathBar", {-280, 700},
                                       "art/battle/health_fill_player.svg", false);
  mid->OpponentHeathBar = BuildHealthBar(engine, middle, "OpponentHeathBar", {280, 700},
                                         "art/battle/health_fill_opponent.svg", true);
  MakeImage(engine, middle, "vsBadge", {0, 700}, {130, 130}, Color::White(), "art/battle/vs_badge.svg");
  // A dark tag under the badge, so the level reads over any part of the stage.
  engine::Image* levelTag =
      MakeImage(engine, middle, "levelTag", {0, 612}, {196, 58}, {0.08f, 0.04f, 0.14f, 0.85f});
  // Half of the height 58, which makes the ends fully round.
  levelTag->cornerRadius = 29;
  levelTag->raycastTarget = false;
  // Placed in the middle layer but owned by the top bar's component, which holds both level texts;
  // that component must therefore exist already.
  ui->gamePlay_TopUi->levelText_2 = MakeLabel(engine, middle, "levelText_2", {0, 612}, {196, 58},
                                              {TextId::HudLevel, {TextArg::Number("level", 1)}}, 40, kGold);

  engine::Button* skin = MakeButton(engine, middle, "skinButton", {-430, battle::kButtonRowY}, {140, 140},
                                    "art/battle/button_round.svg");
  MakeImage(engine, &skin->gameObject(), "icon", {0, 4}, {84, 84}, Color::White(), "art/battle/icon_skin.svg")
      ->raycastTarget = false;
  mid->skinButton = skin->gameObject().AddComponent<SkinButton>();

  engine::Button* fight = MakeButton(engine, middle, "buttonFight", {0, battle::kButtonRowY}, {420, 170},
                                     "art/battle/button_fight.svg");
  MakeLabel(engine, &fight->gameObject(), "label", {0, 8}, {380, 130}, TextId::HudFight, 84);
  mid->buttonFight = fight->gameObject().AddComponent<ButtonFight>();
  fight->gameObject().AddComponent<engine::KeyShortcut>()->keys = {
      engine::Key::Return, engine::Key::KeypadEnter, engine::Key::Space};

  mid->youWinFx = &MakeImage(engine, middle, "youWinFx", {0, 260}, {900, 300}, Color::White(),
                             "art/battle/win_banner.svg")
                       ->gameObject();
  MakeLabel(engine, mid->youWinFx, "label", {0, 20}, {700, 150}, TextId::HudWin, 110, kGold);
  // The label is added first and the banner hidden afterwards. Both outcome banners share one
  // place, so they are meant to show one at a time.
  mid->youWinFx->SetActive(false);
  mid->youLoseFx = &MakeImage(engine, middle, "youLoseFx", {0, 260}, {900, 300}, Color::White(),
                              "art/battle/lose_banner.svg")
                        ->gameObject();
  MakeLabel(engine, mid->youLoseFx, "label", {0, 20}, {700, 150}, TextId::HudLose, 110);
  mid->youLoseFx->SetActive(false);
  // The hit counter: a big count over a small caption, invisible until the first hit. It shows low in
  // the middle, where the fight button rests between fights: the framing keeps the heads well above.
  GameObject* hits = MakeRect(engine, middle, "hitFx", {0, battle::kHitCounterY}, {300, 200});
  // The group's alpha hides the count and its caption together while the object itself stays
  // active, unlike the outcome banners.
  hits->AddComponent<engine::CanvasGroup>()->alpha = 0;
  mid->hitFx = hits->AddComponent<HitFx>();
  mid->hitFx->valueHit =
      MakeLabel(engine, hits, "valueHit", {0, 24}, {300, 150}, "0", 130, {1.0f, 0.72f, 0.25f, 1});
  MakeLabel(engine, hits, "caption", {0, -72}, {300, 56}, TextId::HudCombo, 44, kGold);

  // The board's backing, and a quiet band where the ad banner shows.
  MakeImage(engine, middle, "bannerBand", {0, (battle::kBannerTop - 960) / 2},
            {1080, 960 + battle::kBannerTop}, {0.03f, 0.02f, 0.07f, 0.92f})
      ->raycastTarget = false;
  // Centre and height come from the two edges: from -120 down to -810 gives a centre of -465 and a
  // height of 690. The band above fills the rest, -810 to -960, in the same way. The fight
  // button's lower edge is -35 - 85 = -120, so it just meets this panel.
  MakeImage(engine, middle, "boardPanel", {0, (battle::kBannerTop - 120) / 2},
            {1040, -120 - battle::kBannerTop}, {0.05f, 0.04f, 0.12f, 0.72f})
      ->cornerRadius = 40;

  engine::Text* bannerText =
      MakeLabel(engine, middle, "fightBanner", {0, 300}, {900, 260}, TextId::HudFightBanner, 190, kGold);
  GameObject* fightBanner = &bannerText->gameObject();
  fightBanner->SetActive(false);
  transitions->fightBanner = fightBanner;
  // The objects are listed, not their components, so whole buttons with their labels and icons go.
  transitions->hideWhenFighting = {&fight->gameObject(), &skin->gameObject()};

  // Under the panels, so the privacy button's notice shows above it.
  ui->settingPanel = BuildSettingPanel(engine, root);
  // Made after the settings panel and beside it under the root, so it draws above the settings.
  ui->settingPanel->languagePanel = BuildLanguagePanel(engine, root);
  ui->gamePlay_PanelContainer = BuildPanels(engine, root);

  // The last child of the root, so the black covers every layer. BuildBoard adds its objects
  // inside the middle layer and the panels, which keeps this one last.
  GameObject* fade = MakeRect(engine, root, "screenFade", {0, 0}, {1080, 1920});
  MakeImage(engine, fade, "black", {0, 0}, {1080, 1920}, {0, 0, 0, 1});
  transitions->fade = fade->AddComponent<engine::CanvasGroup>();
  // Starts inactive, since the group's alpha is not set here and the black image would otherwise
  // cover the HUD.
  fade->SetActive(false);
  return ui;
}

}  // namespace md::scenes
