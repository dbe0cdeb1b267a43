#include "app/hub_services.h"
#include "app/loading_panel.h"
#include "app/lobby_ui.h"
#include "platform/core/engine.h"
#include "platform/ui/slider.h"
#include "scenes/default_save.h"
#include "scenes/scenes.h"
#include "scenes/ui_factory.h"

namespace md::scenes {
namespace {

using engine::Color;
using engine::Vector2;

constexpr Color kBarBack{0.06f, 0.07f, 0.12f, 0.85f};
constexpr Color kBarFill{1.0f, 0.74f, 0.18f, 1};
constexpr Color kPlayColor{0.98f, 0.45f, 0.12f, 1};

// The hub and the services it keeps for the whole run.
DatabaseControler* BuildHub(engine::Engine& engine) {
  engine::GameObject* hubObject = engine.CreateObject("DatabaseControler");
  auto* hub = hubObject->AddComponent<DatabaseControler>();
  hub->Database = LoadDefaultSave(engine);
  hub->jsonConverter = engine.CreateObject("jsonConverter", hubObject)->AddComponent<JsonConverter>();
  hub->audioManager = engine.CreateObject("audioManager", hubObject)->AddComponent<AudioManager>();
  hub->adsManager = engine.CreateObject("adsManager", hubObject)->AddComponent<AdsManager>();
  hub->firebaseManager = engine.CreateObject("firebaseManager", hubObject)->AddComponent<FirebaseManager>();
  hub->poolerManager = engine.CreateObject("poolerManager", hubObject)->AddComponent<PoolerManager>();
  hub->devTool = engine.CreateObject("devTool", hubObject)->AddComponent<DevTool>();
  hub->iAReview = engine.CreateObject("iAReview", hubObject)->AddComponent<IAReview>();
  hub->attPermissionRequest =
      engine.CreateObject("attPermissionRequest", hubObject)->AddComponent<AttPermissionRequest>();
  return hub;
}

LoadingPanel* BuildLoadingPanel(engine::Engine& engine, engine::GameObject* parent) {
  engine::GameObject* panelObject = MakeRect(engine, parent, "loadingPanel", {0, 0}, {1080, 1920});
  auto* panel = panelObject->AddComponent<LoadingPanel>();
  panel->backgroundList = {"art/lobby/background_0.svg", "art/lobby/background_1.svg"};
  panel->background = MakeImage(engine, panelObject, "background", {0, 0}, {1080, 1920}, Color::White(),
                                panel->backgroundList.front());

  MakeText(engine, panelObject, "title", {0, 520}, {1000, 220}, "MERGE DUEL", 150, {1, 0.93f, 0.75f, 1})
      ->outline = true;

  engine::GameObject* bar = MakeRect(engine, panelObject, "fillBar", {0, -640}, {760, 56});
  MakeImage(engine, bar, "track", {0, 0}, {760, 56}, kBarBack)->cornerRadius = 28;
  engine::Image* fill = MakeImage(engine, bar, "fill", {0, 0}, {744, 40}, kBarFill);
  fill->fillMethod = engine::FillMethod::Horizontal;
  fill->cornerRadius = 20;
  auto* slider = bar->AddComponent<engine::Slider>();
  slider->minValue = 0;
  slider->maxValue = 100;
  slider->fillImage = fill;
  slider->SetValue(0);
  panel->fillBar = slider;

  panel->loadingText = MakeText(engine, panelObject, "loadingText", {0, -560}, {400, 80}, "0%", 54);
  panel->loadingText->outline = true;
  panelObject->SetActive(false);  // the hub shows it on its first frame
  return panel;
}

PlayGameButton* BuildPlayButton(engine::Engine& engine, engine::GameObject* parent) {
  engine::Image* image = MakeImage(engine, parent, "playGameButton", {0, -380}, {520, 170}, kPlayColor);
  image->cornerRadius = 60;
  engine::GameObject* object = &image->gameObject();
  object->AddComponent<engine::Button>();
  auto* play = object->AddComponent<PlayGameButton>();
  MakeText(engine, object, "label", {0, 0}, {500, 150}, "开始战斗", 76)->outline = true;
  object->SetActive(false);  // shown when start-up ends
  return play;
}

}  // namespace

void BuildLobbyScene(engine::Engine& engine) {
  DatabaseControler* hub = BuildHub(engine);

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
  buttons->AddComponent<Lobby_ButtonContainer>()->playGameButton = container->playGameButton;
  MakeRect(engine, managerObject, "lobby_TopUI", {0, 800}, {1080, 320})->AddComponent<Lobby_TopUI>();
  MakeRect(engine, managerObject, "lobby_MiddleUI", {0, 0}, {1080, 1280})->AddComponent<Lobby_MiddleUI>();
  MakeRect(engine, managerObject, "lobby_BottomUI", {0, -800}, {1080, 320})->AddComponent<Lobby_BottomUI>();

  hub->lobby_UIManager = manager;
}

}  // namespace md::scenes
