#include "scenes/battle_scene.h"

#include <memory>
#include <string>

#include "battle/battle_wiring.h"
#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "board/skill_slot_manager.h"
#include "board/slot.h"
#include "board/spawn_item_button.h"
#include "combat/backgound_controler.h"
#include "combat/bone_collection.h"
#include "combat/bone_follower.h"
#include "combat/bot_controler.h"
#include "combat/camera_controler.h"
#include "combat/character.h"
#include "combat/character_event_hepler.h"
#include "combat/prefabs_manager.h"
#include "combat/skill_manager.h"
#include "combat/stage_look.h"
#include "hub/hub_services.h"
#include "platform/anim/animator.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "scenes/battle_layout.h"
#include "scenes/effect_templates.h"
#include "scenes/fighter_assets.h"
#include "scenes/scenes.h"
#include "scenes/ui_factory.h"

namespace md::scenes {
namespace {

using engine::GameObject;

constexpr int kFighterSortingOrder = 10;

// A fighter: its object (character, attachment points, shield) and the skeleton that plays it.
template <class T>
T* BuildFighter(engine::Engine& engine, const char* name, engine::Vector3 at, bool facesLeft) {
  GameObject* root = engine.CreateObject(name);
  root->transform.SetLocalPosition(at);
  if (facesLeft) root->transform.SetLocalScale({-1, 1, 1});
  auto* bones = root->AddComponent<BoneCollection>();
  auto* fighter = root->AddComponent<T>();
  fighter->charType = facesLeft ? CharType::Bot : CharType::Player;

  GameObject* body = engine.CreateObject("skeleton", root);
  auto* skeleton = body->AddComponent<engine::SkeletonAnimation>();
  skeleton->data = FighterSkeleton(engine);
  skeleton->initialSkin = "Skin_0";
  skeleton->sortingOrder = kFighterSortingOrder;
  auto* animator = body->AddComponent<engine::Animator>();
  animator->controller = FighterController(engine);
  body->AddComponent<CharacterEventHepler>();
  fighter->skeletonAnimator = skeleton;

  const std::pair<SkillBoneType, const char*> points[] = {
      {SkillBoneType::Skill1, "skill1"}, {SkillBoneType::Skill2, "skill2"}, {SkillBoneType::Skill3, "skill3"},
      {SkillBoneType::Hand_L, "hand_L"}, {SkillBoneType::Hand_R, "hand_R"}, {SkillBoneType::Feet_L, "feet_L"},
      {SkillBoneType::Feet_R, "feet_R"}, {SkillBoneType::Center, "center"}};
  for (const auto& [type, bone] : points) {
    GameObject* point = engine.CreateObject(bone, root);
    auto* follower = point->AddComponent<BoneFollower>();
    follower->SetSkeleton(skeleton);
    follower->SetBoneName(bone);
    bones->SetBone(type, point);
  }

  GameObject* shield = engine.CreateObject("shield", root);
  shield->transform.SetLocalPosition({0.4f, 1.6f, 0});
  auto* look = shield->AddComponent<engine::SpriteRenderer>();
  look->sprite = "art/battle/unlock_burst.svg";
  look->size = {2.6f, 2.6f};
  look->color = {0.45f, 0.85f, 1, 0.7f};
  look->sortingOrder = kFighterSortingOrder + 1;
  shield->SetActive(false);
  fighter->shield = shield;
  return fighter;
}

// The charge close-up's cinematic bars: dark bands over the top and bottom of the fight, under the
// whole HUD. Hidden until the camera closes in.
GameObject* BuildCloseUpBars(engine::Engine& engine, GameObject* canvas) {
  // One parent holds both bands, so a single switch shows or hides them. Measured from the canvas
  // middle, the top band runs from 620 to the upper edge at 960, the bottom one from -270 to -40.
  // Neither takes touches, so they do not block the controls.
  GameObject* bars = MakeRect(engine, canvas, "closeUpBars", {0, 0}, engine::Canvas::kReferenceResolution);
  constexpr engine::Color kBar{0.02f, 0.01f, 0.04f, 0.8f};
  MakeImage(engine, bars, "top", {0, 790}, {1080, 340}, kBar)->raycastTarget = false;
  MakeImage(engine, bars, "bottom", {0, -155}, {1080, 230}, kBar)->raycastTarget = false;
  bars->SetActive(false);
  return bars;
}

}  // namespace

void BuildBattleScene(engine::Engine& engine) {
  // The controller first: everything else finds it through its instance when created.
  GameObject* managerObject = engine.CreateObject("GameManager");
  auto* game = managerObject->AddComponent<GameManager>();

  GameObject* cameraObject = engine.CreateObject("mainCamera");
  cameraObject->transform.SetLocalPosition(battle::kCameraPosition);
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->orthographicSize = battle::kFramingSize;
  camera->lensShift = {0, battle::kLensShift};
  camera->backgroundColor = {0.1f, 0.07f, 0.16f, 1};  // the stage art's darkest floor colour
  game->cameraControler = cameraObject->AddComponent<CameraControler>();
  game->cameraControler->visibleTop = battle::kHealthBarsBottom;
  game->cameraControler->feetLine = battle::kFeetLowest;

  // The stage follows the camera, which sets the background's own scale and x every framing frame;
  // its parent holds the height. The background stands for the whole picture (centred on it); its
  // child draws the part that ever shows.
  GameObject* stage = engine.CreateObject("stage", cameraObject);
  stage->transform.SetLocalPosition({0, battle::kStageHeight, 0});
  GameObject* backdrop = engine.CreateObject("background", stage);
  backdrop->transform.SetLocalPosition({-battle::kCameraPosition.x / 5, 0, 20});
  backdrop->transform.SetLocalScale({battle::kFramingStageScale, battle::kFramingStageScale, 1});
  GameObject* shown = engine.CreateObject("shownPart", backdrop);
  shown->transform.SetLocalPosition({battle::kStageShownOffset.x, battle::kStageShownOffset.y, 0});
  auto* background = shown->AddComponent<engine::SpriteRenderer>();
  const std::string shownView = "#svgView(viewBox(" + std::to_string(battle::kStageShownLeft) + "," +
                                std::to_string(battle::kStageShownTop) + "," +
                                std::to_string(battle::kStageArtWidth - battle::kStageShownLeft) + "," +
                                std::to_string(battle::kStageArtHeight - battle::kStageShownTop) + "))";
  background->sprite = "art/battle/stage_background.svg" + shownView;
  background->size = battle::kStageShownSize;
  background->sortingOrder = -100;
  // Low graphics draw the plain stage instead: the sky in the clear colour, the horizon and the
  // floor tiles (the art's rows kStagePlainTop to kStagePlainBottom) in flat bands of a small
  // picture, and below them one flat fill.
  GameObject* floor = engine.CreateObject("plainFloor", shown);
  const float shownHeight = battle::kStageShownSize.y;
  const float floorTop = shownHeight / 2 - shownHeight * battle::StageShownShare(battle::kStagePlainTop);
  const float floorBottom =
      shownHeight / 2 - shownHeight * battle::StageShownShare(battle::kStagePlainBottom);
  GameObject* tiles = engine.CreateObject("tiles", floor);
  tiles->transform.SetLocalPosition({0, (floorTop + floorBottom) / 2, 0});
  auto* plain = tiles->AddComponent<engine::SpriteRenderer>();
  plain->sprite = "art/battle/stage_plain.svg";
  plain->size = {battle::kStageShownSize.x, floorTop - floorBottom};
  plain->sortingOrder = background->sortingOrder;
  GameObject* ground = engine.CreateObject("ground", floor);
  const float groundHeight = floorBottom + shownHeight / 2;
  ground->transform.SetLocalPosition({0, floorBottom - groundHeight / 2, 0});
  auto* fill = ground->AddComponent<FlatBand>();
  fill->size = {battle::kStageShownSize.x, groundHeight};
  fill->color = {0.165f, 0.102f, 0.212f, 1};  // the art's floor below the tiles
  fill->sortingOrder = background->sortingOrder;
  floor->SetActive(false);
  auto* look = shown->AddComponent<StageLook>();
  look->picture = background;
  look->art = background->sprite;
  look->plainFloor = floor;
  look->plainTiles = plain;
  look->plainGround = fill;
  look->groundColor = fill->color;
  look->camera = camera;
  look->artClear = camera->backgroundColor;
  look->plainSky = {0.5f, 0.2f, 0.52f, 1};  // the art's dusk between the deep sky and the sunset
  game->backgoundControler = backdrop->AddComponent<BackgoundControler>();
  game->backgoundControler->newColor = {0.42f, 0.36f, 0.58f, 1};  // dusk: the charge's glow stands out

  GameObject* catalogue = engine.CreateObject("skillManager");
  game->skillManager = catalogue->AddComponent<SkillManager>();
  const engine::ClipLibrary* clips = DatabaseControler::instance && DatabaseControler::Hub().audioManager
                                         ? &DatabaseControler::Hub().audioManager->clips()
                                         : nullptr;
  // Read and parsed once a run; each load builds its own catalogue from it, and reports the same.
  const std::string skillsPath = engine.ContentPath("config/skills.json");
  const auto skills = engine.assets.Get<engine::json::Parsed>(skillsPath, [&skillsPath] {
    return std::make_shared<const engine::json::Parsed>(
        engine::json::ReadFile(skillsPath, engine::json::kContentLimits));
  });
  game->skillManager->LoadCatalogue(*skills, skillsPath, clips, engine.log);
  game->prefabsManager = engine.CreateObject("prefabsManager")->AddComponent<PrefabsManager>();
  FillEffectTemplates(*game->prefabsManager, clips);  // effect templates; slotItem is the board's

  game->mainPlayer = BuildFighter<PlayerControler>(engine, "mainPlayer", battle::kPlayerPosition, false);
  game->mainOpponent = BuildFighter<BotControler>(engine, "mainOpponent", battle::kOpponentPosition, true);

  engine::GameObject* canvas = engine.CreateObject("battleCanvas");
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::RectTransform>()->size = engine::Canvas::kReferenceResolution;
  game->cameraControler->screamObject = BuildCloseUpBars(engine, canvas);
  game->gamePlayUIManager = BuildBattleHud(engine, canvas);
  BuildBoard(engine, *game);
  CheckBattleWiring(*game);
}

}  // namespace md::scenes
