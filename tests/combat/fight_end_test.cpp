/*
 * Starts a real attack, knocks the attacker out partway through and checks, three seconds later,
 * that the camera, the stage light, the bodies and the bone points are back to normal. Each case
 * runs in a battle of its own, since a knock-out ends the fight.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "battle/game_manager.h"
#include "combat/backgound_controler.h"
#include "combat/bone_collection.h"
#include "combat/camera_controler.h"
#include "combat/character.h"
#include "combat/skill_manager.h"
#include "harness/game_harness.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"

namespace md::testing {
namespace {

// A fighter knocked out in the middle of an attack: whatever the attack had changed on the stage
// is undone by the end of the fight.
TEST(FightEndTest, AKnockOutMidAttackLeavesNoCloseUpDarknessOrHiddenBody) {
  // Each case interrupts a different kind of attack, and the attacker alternates between player
  // and bot.
  const struct Case {
    const char* name;
    bool bot;
    SkillType type;
    int id;
    double into;  // seconds into the attack when the blow lands
  } cases[] = {
      {"mid-charge", false, SkillType::Ranged, 8, 0.5},
      {"mid-teleport", true, SkillType::Melee, 9, 0.25},
      {"mid-dash", false, SkillType::Melee, 0, 0.15},
      {"mid-beam", true, SkillType::Melee, 8, 0.6},
  };
  for (const Case& c : cases) {
    GameHarness game{4};
    game.EnterBattle();
    game.StepSeconds(1.1);
    GameManager& manager = *GameManager::instance;
    manager.OnChangeFighting(true);
    Character& fighter = c.bot ? *manager.mainOpponent : *manager.mainPlayer;
    SkillInfo* skill = manager.skillManager->GetSkillInfo(c.type, c.id);
    ASSERT_NE(skill, nullptr);
    if (c.type == SkillType::Melee)
      fighter.MeleeAttack(skill);
    else
      fighter.RangedAttack(skill);
    game.StepSeconds(c.into);
    // Health is changed directly, so the knock-out falls at the chosen moment without depending on
    // an opponent's hit.
    fighter.SetHeath(-1000);
    game.StepFrames(1);
    ASSERT_TRUE(manager.IsEndGame()) << c.name;
    // Taken once the end of the fight is confirmed, so the distance dashed before the blow does
    // not count.
    const engine::Vector3 where = fighter.transform().Position();
    game.StepSeconds(3);

    EXPECT_FALSE(manager.cameraControler->screamObject->activeSelf()) << c.name << ": bars hidden";
    const auto center = [](Character* f) {
      return f->bones()->GetBone(SkillBoneType::Center)->transform.Position();
    };
    const engine::Vector3 p = center(manager.mainPlayer), o = center(manager.mainOpponent);
    // The expected size is the distance between the two centres plus 2: centres 3 apart across and
    // 4 apart in height give 5 + 2 = 7.
    EXPECT_NEAR(game.engine().mainCamera()->orthographicSize, std::hypot(p.x - o.x, p.y - o.y) + 2, 0.05f)
        << c.name << ": framing both";
    const engine::Color light = manager.backgoundControler->background->color;
    // With channels between 0 and 1, the product is 1 only if all three are full.
    EXPECT_FLOAT_EQ(light.r * light.g * light.b, 1) << c.name << ": the stage is lit";
    for (Character* f : {manager.mainPlayer, manager.mainOpponent}) {
      EXPECT_TRUE(f->skeletonAnimator->visible) << c.name;
      // Attached charge effects are children of a point, so a leftover shows up as a child. Values
      // 0 to 7 must each have a point, as the result is dereferenced.
      for (int bone = 0; bone < 8; ++bone)
        EXPECT_TRUE(f->bones()->GetBone(static_cast<SkillBoneType>(bone))->children().empty())
            << c.name << ": no charge effect left on point " << bone;
    }
    const engine::Vector3 now = fighter.transform().Position();
    EXPECT_FLOAT_EQ(now.x, where.x) << c.name << ": the dash stopped with the fight";
  }
}

}  // namespace
}  // namespace md::testing
