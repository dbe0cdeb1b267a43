/*
 * Checks what the low graphics switch changes in a drawn battle frame: glows, particles, trails
 * and the stage art. The fixture enters a battle and spawns effects, and a painter that draws
 * nothing records what the renderer asks for. Drawing is separate from stepping, so two draws can
 * compare the same moment under different settings. The stage tests also read the scene objects
 * directly, to check that the plain stage ignores sideways sliding and darkens along with the
 * light.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/game_manager.h"
#include "combat/backgound_controler.h"
#include "combat/bone_collection.h"
#include "combat/character.h"
#include "combat/prefabs_manager.h"
#include "combat/stage_look.h"
#include "harness/game_harness.h"
#include "hub/hub_services.h"
#include "platform/render/camera.h"
#include "platform/render/painter.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/world_drawable.h"
#include "scenes/effects/effect_shapes.h"

namespace md::testing {
namespace {

using engine::GameObject;
using engine::Vector2;

// Counts what one frame asks of the painter.
class CountingPainter : public engine::Painter {
 public:
  int shapes = 0, glows = 0, sprites = 0;
  std::vector<std::string> paths;
  struct Box {
    engine::PixelRect rect;
    engine::Color color;
  };
  std::vector<Box> boxes;  // rectangles with square corners

  void Clear(engine::Color) override {}
  void SetClip(const engine::PixelRect*) override {}
  void FillRoundedRect(engine::PixelRect rect, float radius, engine::Color color) override {
    // Rounded rectangles count as shapes but are not kept in boxes, so a search there meets
    // square-cornered ones alone, such as the plain ground.
    ++shapes;
    if (radius == 0) boxes.push_back({rect, color});
  }
  void FillCircle(Vector2, float, engine::Color) override { ++shapes; }
  void FillPolygon(std::span<const Vector2>, engine::Color) override { ++shapes; }
  void StrokePolyline(std::span<const Vector2>, float, float, engine::Color) override { ++shapes; }
  void FillRound(Vector2, Vector2, Vector2, engine::RoundFill fill, engine::Color) override {
    // Glows are counted apart from other round fills, because low graphics must remove them
    // entirely while shapes only become fewer.
    ++(fill == engine::RoundFill::Glow ? glows : shapes);
  }
  void DrawSprite(const engine::SpriteDraw& sprite) override {
    ++sprites;
    // The path is copied, so the list stays valid after the frame's sprite data is gone.
    paths.push_back(*sprite.path);
  }
  void DrawText(const engine::TextDraw&) override {}
};

// A fight frame full of effects, drawn with the low graphics switch off and on.
class LowGraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.EnterBattle();
    game.StepSeconds(1.1);
    PrefabsManager& prefabs = *GameManager::instance->prefabsManager;
    const engine::Vector3 at =
        GameManager::instance->mainOpponent->bones()->GetBone(SkillBoneType::Center)->transform.Position();
    // Impacts with glows, sparks and smoke, and a ball in flight with its trail.
    for (engine::ObjectTemplate* fx : {&prefabs.Explosion_Lightning, &prefabs.Explosion_Bomb_V3,
                                       &prefabs.Impact_Fire_Lv3, &prefabs.BlueBallDemo})
      game.engine().Instantiate(*fx, at);
    // A few frames let the effects put particles on screen; without them the comparison of glows
    // and shapes would have little to count.
    game.StepFrames(6);
  }
  // Sets the flag and nothing else. Glows and particles follow it at the next draw, but the stage
  // art needs a stepped frame to change.
  void Switch(bool low) { DatabaseControler::instance->Database.SettingData.OverrideState_LowGraphic(low); }
  // Renders the current state into a fresh painter without advancing the game, so counts never add
  // up across calls.
  CountingPainter Draw() {
    CountingPainter painter;
    renderer.Render(game.engine(), painter, {1080, 1920});
    return painter;
  }
  static bool Shows(const CountingPainter& painter, const std::string& art) {
    for (const std::string& path : painter.paths)
      if (path.find(art) != std::string::npos) return true;
    return false;
  }

  GameHarness game{4};
  engine::SceneRenderer renderer;
};

TEST_F(LowGraphicsTest, TheSameFrameDrawsNoGlowsFewerShapesAndThePlainStage) {
  Switch(false);
  game.StepFrames(1);
  const CountingPainter full = Draw();
  Switch(true);
  const CountingPainter low = Draw();  // the same frame: only the switch differs
  EXPECT_GT(full.glows, 0);
  EXPECT_EQ(low.glows, 0);
  EXPECT_LT(low.shapes, full.shapes) << "fewer particles";
  EXPECT_TRUE(Shows(full, "stage_background.svg"));
  // The stage swaps its art during the game's update, so one frame has to pass before the draw
  // shows the plain picture.
  game.StepFrames(1);
  const CountingPainter plain = Draw();
  EXPECT_TRUE(Shows(plain, "stage_plain.svg")) << "the stage follows the switch at once";
  EXPECT_FALSE(Shows(plain, "stage_background.svg"));
  Switch(false);
  game.StepFrames(1);
  EXPECT_TRUE(Shows(Draw(), "stage_background.svg")) << "and back";
}

// The plain stage's ground reaches past the screen's sides: sliding along it (the stage's parallax
// as the camera follows the fighters) changes none of its pixels, and so must not change its draw,
// which kept pixels would redraw over half the screen for.
TEST_F(LowGraphicsTest, ThePlainGroundIsTheSameDrawWhileTheStageSlidesAlongIt) {
  Switch(true);
  game.StepFrames(1);
  engine::GameObject& stage = GameManager::instance->backgoundControler->gameObject();
  const FlatBand* ground = stage.GetComponentInChildren<FlatBand>();
  ASSERT_NE(ground, nullptr);
  const auto drawn = [&] {
    const CountingPainter painter = Draw();
    // The ground is recognised by its red, green and blue, with alpha left out. If nothing
    // matches, the empty rectangle returned below fails the height check that follows.
    for (const CountingPainter::Box& box : painter.boxes)
      if (box.color.r == ground->color.r && box.color.g == ground->color.g && box.color.b == ground->color.b)
        return box.rect;
    return engine::PixelRect{};
  };
  const engine::PixelRect before = drawn();
  ASSERT_GT(before.height, 0);
  // Both edges must lie off the 1080-pixel-wide screen. Otherwise a slide would uncover an end of
  // the band, and an unchanged rectangle would be the wrong result.
  ASSERT_LT(before.x, 0);
  ASSERT_GT(before.x + before.width, 1080);
  const engine::Vector3 at = stage.transform.LocalPosition();
  for (const float slide : {-0.3f, 0.2f, 0.45f}) {
    // Each slide is measured from the starting position, not from the previous one, so the last
    // places the stage at at.x + 0.45. No frame is stepped in between, which keeps the game from
    // moving the stage or the camera itself.
    stage.transform.SetLocalPosition({at.x + slide, at.y, at.z});
    const engine::PixelRect after = drawn();
    EXPECT_EQ(after.x, before.x) << slide;
    EXPECT_EQ(after.y, before.y) << slide;
    EXPECT_EQ(after.width, before.width) << slide;
    EXPECT_EQ(after.height, before.height) << slide;
  }
}

// A charge darkens the stage: the plain one too, its floor, ground and sky alike, and back after.
TEST_F(LowGraphicsTest, AChargeDarkensThePlainStageAsTheArt) {
  Switch(true);
  game.StepFrames(1);
  BackgoundControler& light = *GameManager::instance->backgoundControler;
  const FlatBand* ground = light.gameObject().GetComponentInChildren<FlatBand>();
  ASSERT_NE(ground, nullptr);
  // The lit colours are taken before the light goes out, as the dark ones are checked as products
  // of them and the restored ones against them.
  const engine::Color groundLit = ground->color;
  const StageLook* look = light.gameObject().GetComponentInChildren<StageLook>();
  ASSERT_TRUE(look && look->camera && look->plainTiles);
  const engine::Color skyLit = look->camera->backgroundColor;
  light.OnTurnOffLight();
  // The extra tenth of a second carries the fade past its end, so the colours have settled when
  // they are compared.
  game.StepSeconds(static_cast<double>(BackgoundControler::kTurnOffSeconds) + 0.1);
  const engine::Color dark = light.newColor;
  // The tiles take the light's colour itself, while ground and sky multiply it with their own. A
  // ground green of 0.5 under a light of 0.4 should come out as 0.2. One channel is checked on
  // each part.
  EXPECT_NEAR(look->plainTiles->color.r, dark.r, 1e-3);
  EXPECT_NEAR(ground->color.g, groundLit.g * dark.g, 1e-3);
  EXPECT_NEAR(look->camera->backgroundColor.b, skyLit.b * dark.b, 1e-3);
  light.OnTurnOnLight();
  game.StepSeconds(static_cast<double>(BackgoundControler::kTurnOnSeconds) + 0.1);
  // Exact equality, unlike the tolerance above: the lit colours must come back unchanged, so that
  // repeated charges can't make them drift.
  EXPECT_EQ(ground->color, groundLit);
  EXPECT_EQ(look->camera->backgroundColor, skyLit);
}

TEST_F(LowGraphicsTest, ABallInFlightLeavesNoTrail) {
  engine::Engine& engine = game.engine();
  GameObject* ball =
      engine.Instantiate(GameManager::instance->prefabsManager->BestBlueEnergyBall_0, {-2, 2, 0});
  for (int frame = 0; frame < 8; ++frame) {
    // The ball moves 0.2 units a frame, from -2 to -0.6 over the eight frames, because a trail
    // needs movement to have any length.
    ball->transform.SetPosition({-2 + 0.2f * static_cast<float>(frame), 2, 0});
    game.StepFrames(1);
  }
  auto* trail = ball->GetComponentInChildren<scenes::effects::FxTrail>();
  ASSERT_NE(trail, nullptr);
  const engine::Camera& camera = *engine.mainCamera();
  // Pixels per world unit: orthographicSize is half the visible height, so a size of 9.6 would
  // give 1920 / 19.2 = 100.
  const engine::WorldView view{&camera, {1080, 1920}, 1920 / (2 * camera.orthographicSize)};
  // The same trail is drawn twice with no frame in between, so an empty second result comes from
  // the switch and not from the trail fading out.
  for (const bool low : {false, true}) {
    Switch(low);
    CountingPainter painter;
    trail->Draw(painter, view);
    EXPECT_EQ(painter.shapes > 0, !low) << (low ? "low graphics" : "full graphics");
  }
}

}  // namespace
}  // namespace md::testing
