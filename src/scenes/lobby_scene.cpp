/*
 * Builds the start-up scene: a hub object with its services as children, then a canvas with the
 * loading panel, the play button and the areas of the lobby. The hub is made first, so the texts
 * are loaded before the first label is created, and the rig's parsing is started before the
 * interface is built. The parts find one another through plain pointers set here, with the hub
 * given the manager and the notice panel last. The loading panel, play button and notice panel are
 * all left inactive.
 */
#include "hub/hub_services.h"
#include "lobby/loading_panel.h"
#include "lobby/lobby_ui.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/ui/slider.h"
#include "scenes/default_save.h"
#include "scenes/effect_templates.h"
#include "scenes/fighter_assets.h"
#include "scenes/reward_screens.h"
#include "scenes/scenes.h"
#include "scenes/ui_factory.h"
#include "text/game_texts.h"

namespace md::scenes {
namespace {

using engine::Color;
using engine::Vector2;

constexpr Color kTitle{1.0f, 0.95f, 0.78f, 1};
// Shared by the title, the subtitle and the loading percentage.
constexpr Color kTitleOutline{0.16f, 0.05f, 0.2f, 0.95f};
constexpr Color kSubtitle{1.0f, 0.78f, 0.3f, 1};

// The hub and the services it keeps for the whole run.
DatabaseControler* BuildHub(engine::Engine& engine, const LanguageLaunch& language) {
  engine::GameObject* hubObject = engine.CreateObject("DatabaseControler");
  auto* hub = hubObject->AddComponent<DatabaseControler>();
  hub->Database = LoadDefaultSave(engine);
  // Each service is a component on its own child object, and the hub keeps the pointer. The audio
  // manager must exist before the pool is filled below, since MeleeFxTemplate takes it as an
  // argument.
  hub->jsonConverter = engine.CreateObject("jsonConverter", hubObject)->AddComponent<JsonConverter>();
  hub->audioManager = engine.CreateObject("audioManager", hubObject)->AddComponent<AudioManager>();
  hub->adsManager = engine.CreateObject("adsManager", hubObject)->AddComponent<AdsManager>();
  hub->adsManager->Apply(AdsSettings::Load(engine.ContentPath("config/ads.json"), engine.log));
  hub->firebaseManager = engine.CreateObject("firebaseManager", hubObject)->AddComponent<FirebaseManager>();
  hub->poolerManager = engine.CreateObject("poolerManager", hubObject)->AddComponent<PoolerManager>();
  hub->devTool = engine.CreateObject("devTool", hubObject)->AddComponent<DevTool>();
  hub->iAReview = engine.CreateObject("iAReview", hubObject)->AddComponent<IAReview>();
  hub->attPermissionRequest =
      engine.CreateObject("attPermissionRequest", hubObject)->AddComponent<AttPermissionRequest>();
  hub->texts = engine.CreateObject("texts", hubObject)->AddComponent<GameTexts>();
  hub->texts->Load(language);

  // Effect pool and one-shot sounds. Each basic hit of either fighter shows a melee impact for a
  // second, and both can land several a second: 8 copies cover that without running dry.
  hub->poolerManager->listPool.push_back({PoolType::MeleeFx, MeleeFxTemplate(hub->audioManager), 8});
  hub->audioManager->prefabsSfx.soundPrefabs = OneShotSoundTemplate();
  // Sound sources: three interface sounds may overlap (a click, a merge, a reward), two jingles
  // (both fighters charging), one music track that loops.
  auto sources = [&](const char* name, int count, SourceInfo& group) {
    // Puts all sources of a group on one child object of the audio manager and appends them to
    // that group's list, so the count passed in is the number of sounds the group can hold at
    // once.
    engine::GameObject* object = engine.CreateObject(name, &hub->audioManager->gameObject());
    for (int i = 0; i < count; ++i) group.audioSource.push_back(object->AddComponent<engine::AudioSource>());
  };
  sources("interestialAudio", 2, hub->audioManager->interestialAudio);
  sources("backgroundAudio", 1, hub->audioManager->backgroundAudio);
  sources("sfxAudio", 3, hub->audioManager->sfxAudio);
  // Index 0 is valid because the call above asked for one background source; with a count of 0
  // this would read past an empty list.
  hub->audioManager->backgroundAudio.audioSource[0]->loop = true;
  return hub;
}

LoadingPanel* BuildLoadingPanel(engine::Engine& engine, engine::GameObject* parent) {
  engine::GameObject* panelObject = MakeRect(engine, parent, "loadingPanel", {0, 0}, {1080, 1920});
  auto* panel = panelObject->AddComponent<LoadingPanel>();
  panel->backgroundList = {"art/lobby/background_0.svg", "art/lobby/background_1.svg",
                           "art/lobby/background_2.svg"};
  // Starts on the first entry of the list, so the list has to be filled before this line.
  panel->background = MakeImage(engine, panelObject, "background", {0, 0}, {1080, 1920}, Color::White(),
                                panel->backgroundList.front());

  MakeImage(engine, panelObject, "emblem", {0, 640}, {300, 300}, Color::White(), "art/lobby/logo_emblem.svg");
  engine::Text* title =
      MakeText(engine, panelObject, "title", {0, 430}, {1000, 200}, TextId::LobbyTitle, 140, kTitle);
  title->outline = true;
  title->outlineColor = kTitleOutline;
  engine::Text* subtitle =
      MakeText(engine, panelObject, "subtitle", {0, 320}, {800, 100}, TextId::LobbySubtitle, 72, kSubtitle);
  subtitle->outline = true;
  subtitle->outlineColor = kTitleOutline;

  engine::GameObject* bar = MakeRect(engine, panelObject, "fillBar", {0, -640}, {780, 72});
  MakeImage(engine, bar, "track", {0, 0}, {780, 72}, Color::White(), "art/ui/bar_track.svg");
  // The fill is 744 wide in a track of 780, which leaves a rim of 18 at each end. Filling is
  // horizontal, so the picture is uncovered sideways and not squeezed.
  engine::Image* fill =
      MakeImage(engine, bar, "fill", {0, 2}, {744, 40}, Color::White(), "art/ui/bar_fill.svg");
  fill->fillMethod = engine::FillMethod::Horizontal;
  auto* slider = bar->AddComponent<engine::Slider>();
  slider->minValue = 0;
  slider->maxValue = 100;
  slider->fillImage = fill;
  // Comes after the range and the fill image are set, so the starting value is applied to a
  // complete slider. The percentage text below starts from the same 0.
  slider->SetValue(0);
  panel->fillBar = slider;

  panel->loadingText = MakeText(engine, panelObject, "loadingText", {0, -570}, {400, 70},
                                {TextId::LoadingPercent, {LoadingPanel::PercentArg(0)}}, 50);
  panel->loadingText->outlineColor = kTitleOutline;
  panel->loadingText->outline = true;
  panelObject->SetActive(false);  // the hub shows it on its first frame
  return panel;
}

PlayGameButton* BuildPlayButton(engine::Engine& engine, engine::GameObject* parent) {
  engine::Image* image = MakeImage(engine, parent, "playGameButton", {0, -380}, {520, 180}, Color::White(),
                                   "art/ui/button_orange.svg");
  // Button and PlayGameButton go on the picture's own object, so switching that object off hides
  // the picture, the label and the click handling together.
  engine::GameObject* object = &image->gameObject();
  object->AddComponent<engine::Button>();
  auto* play = object->AddComponent<PlayGameButton>();
  engine::Text* label = MakeText(engine, object, "label", {0, 6}, {480, 140}, TextId::LobbyPlay, 76);
  label->outline = true;
  label->outlineColor = {0.55f, 0.16f, 0.0f, 0.9f};
  object->SetActive(false);  // shown when start-up ends
  return play;
}

}  // namespace

// Positions are offsets from the parent's centre with y upwards, on a canvas laid out as 1080 by
// 1920, so y runs from -960 to 960.
void BuildLobbyScene(engine::Engine& engine, const LanguageLaunch& language) {
  DatabaseControler* hub = BuildHub(engine, language);
  PreloadFighterSkeleton(engine);  // while the loading bar fills

  engine::GameObject* canvas = MakeCameraAndCanvas(engine, "lobbyCanvas");
  engine::GameObject* managerObject = MakeRect(engine, canvas, "lobby_UIManager", {0, 0}, {1080, 1920});
  auto* manager = managerObject->AddComponent<Lobby_UIManager>();
  engine::GameObject* containerObject =
      MakeRect(engine, managerObject, "lobby_PanelContainer", {0, 0}, {1080, 1920});
  auto* container = containerObject->AddComponent<Lobby_PanelContainer>();
  manager->lobby_PanelContainer = container;
  container->loadingPanel = BuildLoadingPanel(engine, containerObject);
  container->playGameButton = BuildPlayButton(engine, containerObject);

  engine::GameObject* buttons =
      MakeRect(engine, managerObject, "lobby_ButtonContainer", {0, 0}, {1080, 1920});
  // Both containers hold the same button, so it must be built before this line; there is no second
  // copy to keep in step.
  buttons->AddComponent<Lobby_ButtonContainer>()->playGameButton = container->playGameButton;
  // The three areas tile the height without a gap: top from 640 to 960, middle from -640 to 640,
  // bottom from -960 to -640. Changing one height means moving its neighbours.
  MakeRect(engine, managerObject, "lobby_TopUI", {0, 800}, {1080, 320})->AddComponent<Lobby_TopUI>();
  MakeRect(engine, managerObject, "lobby_MiddleUI", {0, 0}, {1080, 1280})->AddComponent<Lobby_MiddleUI>();
  MakeRect(engine, managerObject, "lobby_BottomUI", {0, -800}, {1080, 320})->AddComponent<Lobby_BottomUI>();
  // Made after the other children of the manager, because its dim layer and dialog are meant to
  // cover them.
  container->nofityPanel = BuildNotifyPanel(engine, managerObject);

  hub->lobby_UIManager = manager;
  hub->UseNotice(container->nofityPanel);
}

}  // namespace md::scenes
