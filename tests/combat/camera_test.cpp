/*
 * Checks where the battle camera looks and what ends up on screen. The lens shift tests use a bare
 * engine with one camera. The controller tests enter a battle, pin the two fighters' centre
 * points, step single frames and compare the camera, the backdrop and the overlay with worked
 * numbers. The layout tests leave the fighters animated, play through taps on named buttons, and
 * turn world points into canvas units to compare heads, feet, bars and board. Controller and
 * layout tests reach the scene through GameManager::instance, so SetUp must enter the battle
 * before anything else is read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "battle/game_manager.h"
#include "combat/backgound_controler.h"
#include "combat/bone_collection.h"
#include "combat/bone_follower.h"
#include "combat/camera_controler.h"
#include "combat/character.h"
#include "harness/game_harness.h"
#include "hub/hub_services.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/engine_fixture.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "scenes/battle_layout.h"

namespace md::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

// Compares each axis alone, within 1e-4, because eased positions come out of float arithmetic and
// rarely match exactly. The text passed in names the table row that failed.
void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// ---- the lens shift: the camera's position shows off the screen's middle ----

class LensShiftTest : public engine::testing::EngineTest {
 protected:
  LensShiftTest() {
    cameraObject = engine_.CreateObject("camera");
    camera = cameraObject->AddComponent<engine::Camera>();
  }
  engine::GameObject* cameraObject;
  engine::Camera* camera;
};

// The shift is a fraction of the whole screen, not of half of it: 0.25 up moves the position's
// image by 0.25 * 1920 = 480 pixels, from 960 to 1440, and 0.25 to the right moves it by 270, from
// 540 to 810. The size plays no part in these pixel values, so the rows vary it freely.
TEST_F(LensShiftTest, TheCameraPositionShowsShiftedAndScreenPointsRoundTrip) {
  // The headless screen is 1080 x 1920 (aspect 9:16).
  struct Case {
    Vector2 shift;
    float size;
    Vector3 position;
    Vector2 screenOfPosition;
  } cases[] = {
      {{0, 0}, 5, {1, 2, -10}, {540, 960}},
      {{0, 0.25f}, 5, {1, 2, -10}, {540, 1440}},
      {{0, -0.1f}, 8, {-3, 0, -10}, {540, 768}},
      {{0.25f, 0.2f}, 6.4f, {0, 1.6f, -10}, {810, 1344}},
  };
  for (const Case& c : cases) {
    camera->lensShift = c.shift;
    camera->orthographicSize = c.size;
    cameraObject->transform.SetLocalPosition(c.position);
    const Vector2 shown = camera->WorldToScreenPoint(c.position);
    EXPECT_NEAR(shown.x, c.screenOfPosition.x, 1e-2f) << c.shift.y;
    EXPECT_NEAR(shown.y, c.screenOfPosition.y, 1e-2f) << c.shift.y;
    // The middle of the screen is the view's centre, one shift away from the position.
    const Vector3 middle = camera->ScreenToWorldPoint({540, 960});
    const Vector3 center = camera->ViewCenter();
    EXPECT_NEAR(middle.x, center.x, 1e-4f);
    EXPECT_NEAR(middle.y, center.y, 1e-4f);
    // The size is half the view's height, so a shift of one spans 2 * size world units. With shift
    // 0.25 and size 5 the view's centre lies 2.5 units below the camera's position.
    EXPECT_NEAR(c.position.y - center.y, c.shift.y * 2 * c.size, 1e-4f);
    // Two opposite corners and one uneven point go to the world and back, so a shift applied in
    // only one of the two directions would show up here even if the middle still agreed.
    for (const Vector2 screen : {Vector2{0, 0}, Vector2{1080, 1920}, Vector2{130, 1700}}) {
      const Vector2 back = camera->WorldToScreenPoint(camera->ScreenToWorldPoint(screen));
      EXPECT_NEAR(back.x, screen.x, 1e-2f);
      EXPECT_NEAR(back.y, screen.y, 1e-2f);
    }
  }
}

TEST_F(LensShiftTest, TheCanvasKeepsItsPlaceOnScreenAndTakesItsClicks) {
  camera->orthographicSize = 6.4f;
  camera->lensShift = {0, 0.22f};
  cameraObject->transform.SetLocalPosition({3, 1.6f, -10});
  engine::GameObject* canvas = engine_.CreateObject("canvas");
  canvas->AddComponent<engine::Canvas>();
  int clicks = 0;
  engine::GameObject* object = engine_.CreateObject("button", canvas);
  object->transform.SetLocalPosition({0, -600});
  object->AddComponent<engine::RectTransform>()->size = {200, 100};
  object->AddComponent<engine::Image>();
  object->AddComponent<engine::Button>()->AddListener([&clicks] { ++clicks; });
  // The canvas is placed for the camera's present size, shift and position, so the sync comes
  // after all three are set. It is called by hand because no frame has run before the button's
  // position is read.
  engine_.ui().SyncCanvases();

  // Canvas units stay screen pixels around the screen's middle, whatever the shift.
  const Vector2 shown = camera->WorldToScreenPoint(object->transform.Position());
  EXPECT_NEAR(shown.x, 540, 1e-2f);
  EXPECT_NEAR(shown.y, 960 - 600, 1e-2f);
  // The tap uses the same y-up pixels that WorldToScreenPoint returns: 600 units below the middle
  // is 960 - 600 = 360. The listener can only have counted it once a step has processed the input.
  backend_.InjectTap({540, 960 - 600});
  Step();
  EXPECT_EQ(clicks, 1);
}

// ---- the camera controller in the battle scene ----

class CameraControlerTest : public ::testing::Test {
 protected:
  // A fatal assertion here makes gtest skip the test body, so the tests may use the camera and the
  // controller without checking them for null again.
  void SetUp() override {
    game.EnterBattle();
    GameManager& manager = *GameManager::instance;
    ASSERT_NE(manager.cameraControler, nullptr);
    ASSERT_NE(manager.backgoundControler, nullptr);
    camera = game.engine().mainCamera();
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(&camera->gameObject(), &manager.cameraControler->gameObject()) << "it steers from where it is";
    // The centre points stay where the tests put them.
    for (Character* fighter : {manager.mainPlayer, manager.mainOpponent}) {
      engine::GameObject* center = fighter->bones()->GetBone(SkillBoneType::Center);
      center->GetComponent<BoneFollower>()->SetSkeleton(nullptr);
      centers.push_back(center);
    }
  }
  void PlaceCenters(Vector3 player, Vector3 opponent) {
    centers[0]->transform.SetPosition(player);
    centers[1]->transform.SetPosition(opponent);
  }
  CameraControler& Controler() { return *GameManager::instance->cameraControler; }
  engine::Transform& Background() { return GameManager::instance->backgoundControler->transform(); }
  engine::GameObject* Overlay() { return Controler().screamObject.Get(); }
  void Frame(double seconds) { game.engine().Frame(seconds); }

  GameHarness game{5};
  engine::Camera* camera = nullptr;
  std::vector<engine::GameObject*> centers;
};

// The size is the distance between the centres plus 2. In the second row the centres are 4 and 3
// units apart on the two axes, so 5 in all, which gives size 7 round the midpoint (1, 3.5). The
// camera covers ten times the frame's seconds of the remaining way, at most all of it: 0.05 s goes
// halfway, 0.1 s and 0.25 s arrive.
TEST_F(CameraControlerTest, FramingFollowsTheMidpointAndZoomsWithTheDistance) {
  struct Case {
    const char* name;
    Vector3 player, opponent;
    Vector3 cameraFrom;
    double frame;
    Vector3 cameraTo;
    float size;
  } cases[] = {
      {"10.4 apart and level", {-5.2f, 1.6f, 0}, {5.2f, 1.6f, 0}, {4, -1, -10}, 0.1, {0, 1.6f, -10}, 12.4f},
      {"a long frame jumps, no further", {-1, 2, 0}, {3, 5, 0}, {0, 0, -10}, 0.25, {1, 3.5f, -10}, 7},
      {"a short frame eases", {0, 4, 0}, {4, 4, 0}, {1.6f, 0, -6}, 0.05, {1.8f, 2, -8}, 6},
      // Eased to x 1, the fighter at 4 would stand on the screen's edge (the view reaches 4.375).
      {"a lagging camera keeps both whole", {0, 4, 0}, {4, 4, 0}, {0, 0, -6}, 0.05, {1.725f, 2, -8}, 6},
  };
  for (const Case& c : cases) {
    PlaceCenters(c.player, c.opponent);
    // Each row sets its own starting position, because the easing depends on where the camera was
    // and would otherwise carry over from the row before.
    camera->transform().SetPosition(c.cameraFrom);
    Frame(c.frame);
    ExpectNear(camera->transform().Position(), c.cameraTo, c.name);
    EXPECT_NEAR(camera->orthographicSize, c.size, 1e-4f) << c.name << ": no easing of the size";
    // The backdrop grows in step with the view, with scale 1 at size 12.4, so size 6 gives about
    // 0.484. It slides against the camera by a fifth of its x: camera x 1.725 puts it at -0.345.
    const float scale = c.size / 12.4f;
    ExpectNear(Background().LocalScale(), {scale, scale, 1}, c.name);
    ExpectNear(Background().LocalPosition(), {c.cameraTo.x / -5, 0, 20}, c.name);
    EXPECT_FALSE(Overlay()->activeSelf()) << c.name;
  }
}

TEST_F(CameraControlerTest, ACloseUpFollowsItsTargetAndLeavesTheBackgroundAlone) {
  PlaceCenters({-3, 1.6f, 0}, {3, 1.6f, 0});
  Frame(0.1);
  // Copies, not references, taken after a framing frame. The close-ups below change the camera's
  // size and position, and the backdrop must still match these values.
  const Vector3 scale = Background().LocalScale(), position = Background().LocalPosition();
  engine::Transform& target = centers[1]->transform;

  // A close-up eases twice as fast as framing, by twenty times the frame's seconds: 0.05 s arrives
  // at the target, and 0.025 s covers half the way, from (0, 0) to (1, 2) for a target at (2, 4).
  // The size is taken over at once in both rows.
  struct Case {
    Vector3 target;
    float size;
    Vector3 cameraFrom;
    double frame;
    Vector3 cameraTo;
  } cases[] = {
      {{3, 2, 0}, 6, {0, 1.6f, -10}, 0.05, {3, 2, -10}},
      {{2, 4, 0}, 4, {0, 0, -10}, 0.025, {1, 2, -10}},
  };
  for (const Case& c : cases) {
    target.SetPosition(c.target);
    Controler().SetTarget(target, true, c.size);
    camera->transform().SetPosition(c.cameraFrom);
    Frame(c.frame);
    ExpectNear(camera->transform().Position(), c.cameraTo, "close-up");
    EXPECT_FLOAT_EQ(camera->orthographicSize, c.size);
    EXPECT_TRUE(Overlay()->activeSelf());
    ExpectNear(Background().LocalScale(), scale, "kept from the last framing frame");
    ExpectNear(Background().LocalPosition(), position, "kept from the last framing frame");
  }

  // The charge ends: framing again, the overlay goes.
  PlaceCenters({-3, 1.6f, 0}, {3, 1.6f, 0});
  // Passing false ends the close-up, whatever the transform. The centres are 6 apart, so framing
  // returns to size 8, and 0.1 s is long enough to cover the whole way back to the midpoint.
  Controler().SetTarget(target, false);
  Frame(0.1);
  ExpectNear(camera->transform().Position(), {0, 1.6f, -10}, "framing");
  EXPECT_FLOAT_EQ(camera->orthographicSize, 8);
  EXPECT_FALSE(Overlay()->activeSelf());
}

TEST_F(CameraControlerTest, ATargetThatGoesAwayLeavesTheCameraFraming) {
  PlaceCenters({-3, 1.6f, 0}, {3, 1.6f, 0});
  engine::GameObject* spark = game.engine().CreateObject("spark");
  spark->transform.SetLocalPosition({5, 5, 0});
  Controler().SetTarget(spark->transform, true, 4);
  Frame(0.1);
  EXPECT_TRUE(Overlay()->activeSelf());
  // Nothing calls SetTarget(..., false) here. The controller has to notice by itself that the
  // followed object is gone, and the very next frame must already frame the fighters and hide the
  // overlay.
  game.engine().Destroy(spark);
  Frame(0.1);
  ExpectNear(camera->transform().Position(), {0, 1.6f, -10}, "framing");
  EXPECT_FALSE(Overlay()->activeSelf());
}

// A charge ball held over the head (the strongest ranged charge closes in at size 6) clears the
// health bars.
TEST_F(CameraControlerTest, AChargeBallHeldOverTheHeadStaysBelowTheHealthBars) {
  Character& fighter = *GameManager::instance->mainPlayer;
  PlaceCenters({-2.2f, 1.6f, 0}, {2.2f, 1.6f, 0});
  // The ball hangs on the Skill2 point, so this point is pinned too. Otherwise the pose would move
  // it away from the height the check is worked out for.
  engine::GameObject* point = fighter.bones()->GetBone(SkillBoneType::Skill2);
  point->GetComponent<BoneFollower>()->SetSkeleton(nullptr);
  point->transform.SetPosition({-2, 3.8f, 0});
  game.engine().CreateObject("chargeBall", point);
  Controler().SetTarget(centers[0]->transform, true, 6);
  Frame(0.1);
  // The ball's top is taken as 1.5 units above its point, at y 5.3. The bars' lower edge is a
  // fraction of the screen's height, so it is multiplied by 1920 to compare pixels, with half a
  // pixel to spare. The second check stops the first from being met by pushing the fighter off the
  // bottom.
  const Vector2 top = camera->WorldToScreenPoint({-2, 3.8f + 1.5f, 0});
  EXPECT_LE(top.y, 1920 * scenes::battle::kHealthBarsBottom + 0.5f);
  const Vector2 followed = camera->WorldToScreenPoint(centers[0]->transform.Position());
  EXPECT_GT(followed.y, 0) << "the fighter stays in view";
}

// The stage picture covers the view wherever a fight takes the camera: pushed far to one side, close
// together or far apart, framing or closing in after any framing.
TEST_F(CameraControlerTest, TheStagePictureCoversEveryViewAFightReaches) {
  engine::Random& random = game.engine().random;
  // Turns the picture's two opposite corners into world space, which takes in the scale and slide
  // the controller gave it, and asks that they enclose the view's corners. Comparing two corners
  // is enough because neither rectangle is rotated.
  const auto expectCovered = [&](const char* mode, int i) {
    const auto* stage = GameManager::instance->backgoundControler->background;
    const Vector3 artBottomLeft =
        stage->transform().TransformPoint({-stage->size.x / 2, -stage->size.y / 2, 0});
    const Vector3 artTopRight = stage->transform().TransformPoint({stage->size.x / 2, stage->size.y / 2, 0});
    const Vector3 viewBottomLeft = camera->ScreenToWorldPoint({0, 0});
    const Vector3 viewTopRight = camera->ScreenToWorldPoint({1080, 1920});
    EXPECT_LE(artBottomLeft.x, viewBottomLeft.x + 1e-3f) << mode << " " << i;
    EXPECT_LE(artBottomLeft.y, viewBottomLeft.y + 1e-3f) << mode << " " << i;
    EXPECT_GE(artTopRight.x, viewTopRight.x - 1e-3f) << mode << " " << i;
    EXPECT_GE(artTopRight.y, viewTopRight.y - 1e-3f) << mode << " " << i;
  };
  // The camera is never reset between rounds. The midpoint can jump by up to 80 units from one
  // round to the next, and a 5 ms frame eases only a twentieth of the way, so lagging views are
  // covered as well as settled ones.
  for (int i = 0; i < 300; ++i) {
    const float middle = random.Range(-40.0f, 40.0f), apart = random.Range(0.0f, 16.0f);
    const float height = random.Range(0.0f, 3.0f);
    PlaceCenters({middle - apart / 2, height, 0}, {middle + apart / 2, random.Range(0.0f, 3.0f), 0});
    Controler().SetTarget(centers[0]->transform, false);
    Frame(static_cast<double>(random.Range(0.005f, 0.2f)));
    expectCovered("framing", i);
    // The integer Range leaves out its upper bound, as the index into the two centres needs. So
    // about one round in three closes in, on either fighter, at size 4 or 6. The backdrop then
    // keeps the scale of the framing just done, which makes every random distance a new starting
    // point for the close-up.
    if (random.Range(0, 3) == 0) {
      Controler().SetTarget(centers[static_cast<size_t>(random.Range(0, 2))]->transform, true,
                            random.Range(0, 2) ? 4.0f : 6.0f);
      for (int frame = 0; frame < 3; ++frame) {
        Frame(static_cast<double>(random.Range(0.005f, 0.1f)));
        expectCovered("close-up", i);
      }
    }
  }
}

// ---- the battle layout, read from the scene ----

// Canvas units (1080 x 1920, y up, origin in the middle of the screen) of a world point.
Vector2 OnCanvas(engine::Engine& engine, Vector3 world) {
  const Vector2 screen = engine.mainCamera()->WorldToScreenPoint(world);
  return {screen.x - 540, screen.y - 960};
}

// The top and bottom edges of a UI element, in canvas units.
float Top(engine::Engine& engine, engine::GameObject& element) {
  // The local rectangle's y is its lower edge, so the upper edge is y + height. TransformPoint
  // then applies the scale of the element and its parents, which a plain sum of positions would
  // miss.
  const engine::Rect local = element.GetComponent<engine::RectTransform>()->LocalRect();
  return OnCanvas(engine, element.transform.TransformPoint({0, local.y + local.height, 0})).y;
}

float Bottom(engine::Engine& engine, engine::GameObject& element) {
  const engine::Rect local = element.GetComponent<engine::RectTransform>()->LocalRect();
  return OnCanvas(engine, element.transform.TransformPoint({0, local.y, 0})).y;
}

// The fighter's head art round its bone, in world units (measured on the rig's attachments): the
// tallest hair reaches this far up, the face is a disc of this radius this far above the bone.
constexpr float kHairReach = 1.45f, kFaceRadius = 0.47f, kFaceAbove = 0.45f;

class BattleLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.EnterBattle();
    game.StepSeconds(1.1);
  }
  // Between the board's top and the health bars' bottom, and on the floor tiles of the stage art
  // (1092 to 1332 of the picture's 1920 rows) while the picture covers the whole view.
  void ExpectFightersOnTheStage(const char* when) {
    engine::Engine& engine = game.engine();
    const float boardTop = Top(engine, *engine.Find("boardPanel"));
    const float barsBottom = Bottom(engine, *engine.Find("PlayerHeathBar"));
    const auto* stage = GameManager::instance->backgoundControler->background;
    const Vector3 artBottomLeft =
        stage->transform().TransformPoint({-stage->size.x / 2, -stage->size.y / 2, 0});
    const Vector3 artTopRight = stage->transform().TransformPoint({stage->size.x / 2, stage->size.y / 2, 0});
    const engine::Camera& camera = *engine.mainCamera();
    const Vector3 viewBottomLeft = camera.ScreenToWorldPoint({0, 0});
    const Vector3 viewTopRight = camera.ScreenToWorldPoint({1080, 1920});
    EXPECT_LE(artBottomLeft.x, viewBottomLeft.x) << when;
    EXPECT_GE(artTopRight.x, viewTopRight.x) << when;
    EXPECT_GE(artTopRight.y, viewTopRight.y) << when;
    // Unlike the other three sides, the picture's lower edge only has to reach down to the board's
    // top, since the board takes up the screen below it.
    EXPECT_LE(OnCanvas(engine, artBottomLeft).y, boardTop) << when;

    for (Character* fighter : {GameManager::instance->mainPlayer, GameManager::instance->mainOpponent}) {
      const Vector3 feet = fighter->transform().Position();
      const Vector3 center = fighter->bones()->GetBone(SkillBoneType::Center)->transform.Position();
      EXPECT_GT(OnCanvas(engine, feet).y, boardTop) << when;
      EXPECT_LT(OnCanvas(engine, center).y, barsBottom) << when;
      // The drawn part starts kStageShownTop rows down the picture and runs to its bottom.
      namespace battle = scenes::battle;
      // Maps the feet's height back to a row of the picture. Feet at the drawn part's top edge
      // give kStageShownTop, feet at its bottom edge give kStageArtHeight, and the rows between
      // follow in proportion. Rows count downwards while world y goes up, hence artTopRight.y -
      // feet.y.
      const float shownRows = battle::kStageArtHeight - battle::kStageShownTop;
      const float row =
          battle::kStageShownTop + (artTopRight.y - feet.y) / (artTopRight.y - artBottomLeft.y) * shownRows;
      EXPECT_GT(row, 1092.0f) << when;
      EXPECT_LT(row, 1332.0f) << when;
    }
  }
  GameHarness game{1};
};

TEST_F(BattleLayoutTest, TheFightersStandOnTheStageAboveTheBoard) {
  ExpectFightersOnTheStage("at the start");
  EXPECT_FALSE(GameManager::instance->cameraControler->screamObject->activeSelf());
  // The framed point sits well above the screen's middle.
  const engine::Camera& camera = *game.engine().mainCamera();
  EXPECT_GT(OnCanvas(game.engine(), camera.transform().Position()).y, 1920 * 0.15f);

  // The player dashes at the opponent: the camera follows and zooms in.
  game.Tap(*game.engine().Find("spawnMeleeBtn"));
  game.StepSeconds(0.5);
  game.Tap(*game.engine().Find("buttonFight"));
  game.StepSeconds(1.2);
  // A copy of the size before the dash, while camera is a reference and stays live. Framing size
  // follows the distance one for one, so a drop of more than 1 means the fighters came more than
  // one unit closer.
  const float framing = camera.orthographicSize;
  game.Tap(*game.engine().Find("slot0"));
  ASSERT_TRUE(game.StepUntil([&] { return camera.orthographicSize < framing - 1; }, 60))
      << "the dash brings them closer";
  game.StepSeconds(0.2);
  ExpectFightersOnTheStage("after the dash");
}

// A fight in close: the dash brings the fighters together, yet both heads stay below the health
// bars, and the hit counter, shown on the hits, covers neither head.
TEST_F(BattleLayoutTest, HeadsStayClearOfTheBarsAndTheHitCounter) {
  engine::Engine& engine = game.engine();
  const float barsBottom = Bottom(engine, *engine.Find("PlayerHeathBar"));
  engine::GameObject& counter = *engine.Find("hitFx");
  const auto* group = counter.GetComponent<engine::CanvasGroup>();
  game.Tap(*engine.Find("spawnMeleeBtn"));
  game.StepSeconds(0.5);
  game.Tap(*engine.Find("buttonFight"));
  game.StepSeconds(1.2);
  int shown = 0;
  // Starts far below any canvas height so that the first head measured replaces it. It feeds the
  // closing check that the fight came close enough to the bars to test them at all.
  float highestHead = -1e9f;
  for (int frame = 0; frame < 60 * 8; ++frame) {
    // Taps the same slot every 30 frames to keep attacks coming, so that hits land and the counter
    // shows during the 480 frames watched.
    if (frame % 30 == 0) game.Tap(*engine.Find("slot0"));
    game.StepFrames(1);
    if (!GameManager::instance->IsFighting()) break;
    for (Character* fighter : {GameManager::instance->mainPlayer, GameManager::instance->mainOpponent}) {
      const Vector3 bone = fighter->skeletonAnimator->BoneWorldPosition("head");
      const float top = OnCanvas(engine, bone + Vector3{0, kHairReach, 0}).y;
      const Vector2 face = OnCanvas(engine, bone + Vector3{0, kFaceAbove, 0});
      // The radius is measured through the camera in every frame, because the zoom changes how
      // many canvas units a world unit fills: at size 8 it is 960 / 8 = 120, so the 0.47 face
      // radius is about 56.
      const float radius = OnCanvas(engine, bone + Vector3{0, kFaceAbove + kFaceRadius, 0}).y - face.y;
      EXPECT_LE(top, barsBottom + 0.5f) << "frame " << frame;
      highestHead = std::max(highestHead, top);
      if (group->alpha <= 0) continue;
      ++shown;
      EXPECT_LT(Top(engine, counter), face.y - radius) << "frame " << frame << ": below the face";
    }
  }
  // Without this count the loop would pass even if the counter had stayed hidden throughout.
  EXPECT_GT(shown, 0) << "the counter showed";
  EXPECT_GT(highestHead, barsBottom - 120) << "the heads came close to the bars";
}

// The screen shake switch: heavy hits and the knockout jolt the view only while it is on, briefly,
// and the framing goes on as if there had been none.
TEST_F(BattleLayoutTest, HeavyHitsAndKnockoutsShakeTheViewOnlyWithTheSwitchOn) {
  engine::Engine& engine = game.engine();
  game.Tap(*engine.Find("spawnMeleeBtn"));
  game.StepSeconds(0.5);
  game.Tap(*engine.Find("buttonFight"));
  game.StepSeconds(1.2);
  ASSERT_TRUE(GameManager::instance->IsFighting());
  Character& opponent = *GameManager::instance->mainOpponent;
  CameraControler& controler = *GameManager::instance->cameraControler;
  const engine::Transform& camera = engine.mainCamera()->transform();
  SettingData& settings = DatabaseControler::instance->Database.SettingData;
  const int health = opponent.GetHeath();
  // Integer fifths and tenths of the starting health. From 20 they are 4 and 2, and the rows leave
  // 16, 14 and 10. The last row asks for 20 but is cut to the 10 that remain. It must stay last,
  // because a knockout ends the fight.
  const int heavy = health / 5, light = health / 10;
  const struct {
    bool on;
    int damage;
    bool shakes;
  } cases[] = {{false, heavy, false}, {true, light, false}, {true, heavy, true}, {true, health, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.on ? "on, " : "off, ") + std::to_string(c.damage) + " of " +
                 std::to_string(opponent.GetHeath()));
    settings.OverrideState_ScreenShake(c.on);
    opponent.OnHit(std::min(c.damage, opponent.GetHeath()));  // the last one knocks out
    // Keeps the largest distance over ten frames, since a shaking camera may pass close to its
    // framed position in any single one.
    float moved = 0;
    for (int frame = 0; frame < 10; ++frame) {
      game.StepFrames(1);
      moved = std::max(moved, engine::Vector3::Distance(camera.Position(), controler.FramedPosition()));
    }
    EXPECT_EQ(moved > 0.01f, c.shakes) << moved;
    EXPECT_EQ(controler.Shaking(), c.shakes);
    game.StepSeconds(0.5);
    EXPECT_FALSE(controler.Shaking()) << "it is over within half a second";
    // An exact comparison: once the shake is over, no leftover offset may stay on the camera.
    EXPECT_EQ(camera.Position(), controler.FramedPosition());
  }
}

}  // namespace
}  // namespace md::testing
