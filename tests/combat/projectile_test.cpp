/*
 * Fires projectiles and beams in a real battle and checks flight, damage, push, sounds and the
 * effect left at the strike. The fixture enters the battle, fills in one skill and turns fighting
 * on; Launch then creates a star and hands it the opponent and that skill. From there the tests
 * only step frames and watch a weak reference, which turns empty when the star strikes. The beam
 * test goes through the character's event handler instead, and the last test looks at templates
 * that are never launched.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/sfx_prefab_manager.h"
#include "battle/game_manager.h"
#include "combat/bone_collection.h"
#include "combat/character.h"
#include "combat/character_event_hepler.h"
#include "combat/kame_skill_controler.h"
#include "combat/prefabs_manager.h"
#include "combat/projectile_manager.h"
#include "combat/skill_info.h"
#include "harness/game_harness.h"
#include "hub/hub_services.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/audio/audio_source.h"
#include "platform/render/line_renderer.h"

namespace md::testing {
namespace {

using engine::GameObject;
using engine::Vector3;

// This and the next two helpers go through GameManager::instance, so they can be used only once
// the battle has been entered.
Character& Player() {
  return *GameManager::instance->mainPlayer;
}
Character& Opponent() {
  return *GameManager::instance->mainOpponent;
}
PrefabsManager& Prefabs() {
  return *GameManager::instance->prefabsManager;
}
AudioManager& Audio() {
  return *DatabaseControler::instance->audioManager;
}

// The newest root object of that name.
GameObject* Newest(engine::Engine& engine, const std::string& name) {
  const auto& roots = engine.roots();
  for (auto it = roots.rbegin(); it != roots.rend(); ++it)
    if ((*it)->name == name && !(*it)->IsDestroyed()) return it->get();
  return nullptr;
}

class ProjectileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.EnterBattle();
    game.StepSeconds(1.1);
    skill.Type = SkillType::Ranged;
    skill.SkillId = 1;
    skill.basicDame = 5;
    skill.spawmClip = Audio().clips().Get("shot");
    skill.impactClip = Audio().clips().Get("zap");
    // Damage counts only while fighting is on, so without this call the health checks would see no
    // loss.
    GameManager::instance->OnChangeFighting(true);
  }

  // Worked out from the opponent's current position on each call, so it follows an opponent that
  // has moved.
  Vector3 Aim() const { return Opponent().transform().Position() + Vector3{0, 1.8f, 0}; }

  // A star released `distance` left of the aim point.
  engine::WeakObject Launch(float distance) {
    // The star only flies once Init has given it a target and a skill. Init also starts the
    // release sound, so a mark taken before Launch includes that sound and one taken after it does
    // not.
    GameObject* star =
        game.engine().Instantiate(Prefabs().Projectile_Energy_Star, Aim() - Vector3{distance, 0, 0});
    star->GetComponent<ProjectileManager>()->Init(&Opponent(), &skill);
    return star;
  }

  // One-shot sounds started since `mark` children of the audio manager.
  std::vector<engine::ClipHandle> SoundsSince(size_t mark) const {
    std::vector<engine::ClipHandle> clips;
    const auto& children = Audio().gameObject().children();
    for (size_t i = mark; i < children.size(); ++i)
      if (children[i]->GetComponent<SFXPrefabManager>()) {
        EXPECT_FLOAT_EQ(children[i]->GetComponent<engine::AudioSource>()->volume, 0.5f);
        clips.push_back(children[i]->GetComponent<engine::AudioSource>()->clip);
      }
    return clips;
  }

  GameHarness game{5};
  SkillInfo skill;
};

TEST_F(ProjectileTest, SixPointOneUnitsAwayItMovesEighteenFramesAndStrikesOnTheNineteenth) {
  const int health = Opponent().GetHeath();
  const size_t sounds = Audio().gameObject().children().size();
  const engine::WeakObject star = Launch(6.1f);
  EXPECT_EQ(SoundsSince(sounds), std::vector<engine::ClipHandle>{skill.spawmClip}) << "the release";

  // The star covers a third of a unit per frame. After 17 frames 6.1 - 17/3 = 0.43 is left, after
  // 18 frames 0.1, and frame 19 strikes without moving on. That is why the impact is later
  // compared with the last position seen here.
  Vector3 last = star->transform.Position();
  for (int frame = 1; frame <= 18; ++frame) {
    game.StepFrames(1);
    ASSERT_TRUE(star) << "struck early, on frame " << frame;
    const Vector3 now = star->transform.Position();
    EXPECT_NEAR(Vector3::Distance(now, last), 1.0f / 3, 1e-4f) << "frame " << frame;
    EXPECT_NEAR(now.y, Aim().y, 1e-4f) << "straight at the aim point";
    last = now;
  }
  EXPECT_EQ(Opponent().GetHeath(), health);
  // Marked one frame before the strike, so the release sound is left out and only the impact sound
  // is expected.
  const size_t beforeStrike = Audio().gameObject().children().size();
  game.StepFrames(1);
  EXPECT_FALSE(star) << "gone on frame 19";
  EXPECT_EQ(Opponent().GetHeath(), health - 5);
  EXPECT_EQ(SoundsSince(beforeStrike), std::vector<engine::ClipHandle>{skill.impactClip});
  GameObject* impact = Newest(game.engine(), "hit_impactV7");
  ASSERT_NE(impact, nullptr);
  EXPECT_NEAR(Vector3::Distance(impact->transform.Position(), last), 0, 1e-4f) << "where it struck";
}

TEST_F(ProjectileTest, AMovingTargetIsStillHit) {
  const int health = Opponent().GetHeath();
  const engine::WeakObject star = Launch(4);
  // Four units at a third of a unit per frame take about 12 frames, or 0.2 s, so the 0.4 s tween
  // is still carrying the opponent along while the star is in flight.
  game.engine().tweens.Move(Opponent().transform(), Opponent().transform().Position() + Vector3{3, 1, 0},
                            0.4f);
  ASSERT_TRUE(game.StepUntil([&] { return !star; }, 120));
  EXPECT_EQ(Opponent().GetHeath(), health - 5);
}

TEST_F(ProjectileTest, TheStrikeAlwaysShowsButPushesAndHurtsOnlyWhereHitsCount) {
  // The two effects depend on different things: the push is stopped by a guard alone, while damage
  // needs both a running fight and no guard. After the fight the opponent is therefore still
  // pushed 3 units but loses no health.
  const struct {
    const char* name;
    bool fighting, defending;
    float pushed;
    int damage;
  } cases[] = {
      {"a hit", true, false, 3, 5},
      {"on a guard", true, true, 0, 0},
      {"after the fight", false, false, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameManager::instance->OnChangeFighting(c.fighting);
    Opponent().ChangeDefenseSate(c.defending);
    // Health and position are read afresh in each pass, because earlier passes have already hurt
    // and pushed the opponent.
    const int health = Opponent().GetHeath();
    const float x = Opponent().transform().Position().x;
    const engine::WeakObject star = Launch(1);
    // Taken after Launch, so the release sound does not count.
    const size_t sounds = Audio().gameObject().children().size();
    ASSERT_TRUE(game.StepUntil([&] { return !star; }, 60));
    EXPECT_EQ(SoundsSince(sounds), std::vector<engine::ClipHandle>{skill.impactClip});
    EXPECT_NE(Newest(game.engine(), "hit_impactV7"), nullptr);
    // Gives the push time to finish before the distance is measured.
    game.StepSeconds(0.4);
    EXPECT_NEAR(Opponent().transform().Position().x - x, c.pushed, 1e-3f) << "away from the player";
    EXPECT_EQ(Opponent().GetHeath(), health - c.damage);
    Opponent().ChangeDefenseSate(false);
  }
}

// The beam runs from the launch point through the opponent, four times as far, on the shooter's side.
TEST_F(ProjectileTest, TheBeamIsLaidOutOnceTowardsTheOpponent) {
  const struct {
    bool bot;
    float sign;
  } cases[] = {{false, 1}, {true, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bot ? "the bot's beam" : "the player's beam");
    Character& shooter = c.bot ? Opponent() : Player();
    skill.Type = SkillType::Ranged;
    skill.SkillId = 7;
    shooter.skillInfo = &skill;
    const Vector3 from = shooter.bones()->GetBone(SkillBoneType::Skill2)->transform.Position();
    // The length comes from the full distance, height included, yet the beam is laid out level.
    // With the bone at (0, 4) and the opponent at (3, 0) the distance is 5, so the beam would end
    // 20 units along x, still at height 4.
    const float reach = 4 * Vector3::Distance(from, shooter.oppenent->transform().Position());
    // Calls the handler directly instead of waiting for an animation to raise the event. The skill
    // has to be set on the shooter first.
    shooter.skeletonAnimator->gameObject().GetComponent<CharacterEventHepler>()->OnSpawnSkillRanged();

    // Taking the newest matters in the second pass, where the first beam may still exist.
    GameObject* beam = Newest(game.engine(), "Laserbeam3");
    ASSERT_NE(beam, nullptr);
    auto* controller = beam->GetComponent<KameSkillControler>();
    auto* line = beam->GetComponent<engine::LineRenderer>();
    ASSERT_TRUE(controller && line && controller->bcobjet);
    EXPECT_TRUE(controller->IsActive());
    EXPECT_FLOAT_EQ(line->startWidth, 0.15f);
    EXPECT_FLOAT_EQ(line->endWidth, 0.15f);
    ASSERT_EQ(line->positionCount(), 2u);
    const Vector3 start = line->GetPosition(0), end = line->GetPosition(1);
    EXPECT_NEAR(Vector3::Distance(start, from), 0, 1e-4f);
    EXPECT_NEAR(end.x - start.x, c.sign * reach, 1e-3f);
    EXPECT_NEAR(end.y, start.y, 1e-4f);
    // For the bot the base piece is mirrored: both its x scale and its x offset turn negative.
    EXPECT_EQ(controller->bcobjet->transform.LocalScale().x < 0, c.bot)
        << "the base piece faces the opponent";
    EXPECT_EQ(controller->bcobjet->transform.LocalPosition().x < 0, c.bot);

    // Neither the fighters' moves nor time change it afterwards.
    shooter.oppenent->transform().SetLocalPosition(shooter.oppenent->transform().LocalPosition() +
                                                   engine::Vector3{2, 0, 0});
    game.StepFrames(5);
    EXPECT_EQ(line->GetPosition(0), start);
    EXPECT_EQ(line->GetPosition(1), end);
    // Puts the target back, since the fighter moved in the first pass is the shooter in the
    // second.
    shooter.oppenent->transform().SetLocalPosition(shooter.oppenent->transform().LocalPosition() -
                                                   engine::Vector3{2, 0, 0});
  }
}

TEST_F(ProjectileTest, EveryProjectileTemplateFliesAndCarriesItsImpact) {
  using Field = engine::ObjectTemplate PrefabsManager::*;
  const Field projectiles[] = {
      &PrefabsManager::Projectile_Energy_Star,    &PrefabsManager::Projectile_Spinning_Blade,
      &PrefabsManager::Projectile_Light_Ball_Lv1, &PrefabsManager::Projectile_Ice_Ball_Lv1,
      &PrefabsManager::BestBlueEnergyBall_0,      &PrefabsManager::KinhKhiProjectile};
  for (const Field field : projectiles) {
    const engine::ObjectTemplate& fx = Prefabs().*field;
    SCOPED_TRACE(fx.name);
    // Created without a call to Init, so the flight component has to be present but still
    // inactive.
    GameObject* copy = game.engine().Instantiate(fx, {0, 2, 0});
    ASSERT_NE(copy, nullptr);
    auto* flight = copy->GetComponent<ProjectileManager>();
    ASSERT_NE(flight, nullptr);
    EXPECT_TRUE(flight->impactPrefab);
    EXPECT_FALSE(flight->IsActive()) << "waits for its launch";
    game.engine().Destroy(copy);
  }
}

}  // namespace
}  // namespace md::testing
