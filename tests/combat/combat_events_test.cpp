/*
 * Checks what the fighters' animation events make: which effect, where, facing which way, with
 * which sound and in what order. The fixture wraps every effect template and the sound template so
 * that each copy is noted as it is built. A test calls Perform to choose the skill and clear the
 * notes, calls a CharacterEventHepler method as the animation would, and compares notes, sounds
 * and positions before any frame runs. Pooled impacts are not built from a template, so they are
 * followed through the pooler's queue instead.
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
#include "combat/effect_template_names.h"
#include "combat/prefabs_manager.h"
#include "combat/projectile_manager.h"
#include "combat/skill_info.h"
#include "harness/game_harness.h"
#include "hub/hub_services.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/audio/audio_source.h"
#include "scenes/effects/effect_shapes.h"

namespace md::testing {
namespace {

using engine::GameObject;
using engine::Vector3;

Character& Player() {
  return *GameManager::instance->mainPlayer;
}
Character& Opponent() {
  return *GameManager::instance->mainOpponent;
}
Character& Fighter(bool bot) {
  return bot ? Opponent() : Player();
}
// The helper sits on the object that carries the skeleton animation, not on the fighter's root, so
// it is looked up through skeletonAnimator.
CharacterEventHepler& Helper(Character& fighter) {
  return *fighter.skeletonAnimator->gameObject().GetComponent<CharacterEventHepler>();
}
GameObject& Point(Character& fighter, SkillBoneType bone) {
  return *fighter.bones()->GetBone(bone);
}

void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Names a clip by its role, because the handles only exist once a battle is loaded and cannot be
// written into the tables. ClipOf turns the role into the handle.
enum class Clip { None, Charge, Spawn, Impact, Teleport };

struct Sound {
  engine::ClipHandle clip;
  float volume;
};

// A battle whose effect templates and one-shot sound note, in order, every copy they make.
class CombatEventsTest : public ::testing::Test {
 protected:
  // The copy is held weakly: the tests and the game may destroy it while the note stays in the
  // list.
  struct Made {
    std::string name;  // "sound" for a one-shot sound
    engine::WeakObject copy;
  };

  void SetUp() override {
    game.EnterBattle();
    game.StepSeconds(1.1);
    const engine::ClipLibrary& clips = Audio().clips();
    skill.basicDame = 7;
    skill.chargePower = clips.Get("charge");
    skill.spawmClip = clips.Get("shot");
    skill.impactClip = clips.Get("zap");
    // The three clips must be real. ClipOf answers null for no clip, and a missing clip would make
    // the sound comparisons meaningless.
    ASSERT_TRUE(skill.chargePower && skill.spawmClip && skill.impactClip);
    ASSERT_TRUE(Audio().prefabsSfx.audioClips.at(0)) << "the teleport sound";

    PrefabsManager& prefabs = *GameManager::instance->prefabsManager;
    // Wrapping needs the battle's PrefabsManager, so it follows EnterBattle. A null second
    // argument keeps each template's own name in the notes, while every one-shot sound is noted as
    // \"sound\" whichever clip it plays.
    for (engine::ObjectTemplate PrefabsManager::*field : kFields) Record(prefabs.*field, nullptr);
    Record(Audio().prefabsSfx.soundPrefabs, "sound");
  }

  static AudioManager& Audio() { return *DatabaseControler::instance->audioManager; }
  static PoolerManager& Pooler() { return *DatabaseControler::instance->poolerManager; }

  void Record(engine::ObjectTemplate& fx, const char* as) {
    // The closure takes its own copy of the template before fx is overwritten, so the wrapper
    // calls the earlier build function and not itself. The copy is noted after it is built and
    // handed on unchanged, so the game sees no difference.
    fx = {fx.name, [inner = fx, as, made = &made](engine::Engine& engine, GameObject* parent) {
            GameObject* copy = inner.build(engine, parent);
            made->push_back({as ? as : inner.name, copy});
            return copy;
          }};
  }

  // Prepares a skill without running anything; the test calls the handler itself. Both fighters
  // get a pointer to the one skill of the fixture, so a later call also changes what the other
  // fighter sees. Clearing the notes and moving the sound mark makes the checks that follow count
  // only what comes after this call.
  void Perform(Character& fighter, SkillType type, int id) {
    skill.Type = type;
    skill.SkillId = id;
    fighter.skillInfo = &skill;
    made.clear();
    soundsMark = Audio().gameObject().children().size();
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const Made& m : made) names.push_back(m.name);
    return names;
  }

  // Reads the sound objects added under the audio manager since Perform. The mark is an index, so
  // it holds only while no earlier child goes away. That is why the tests check sounds before they
  // step a frame. Children without an SFXPrefabManager are other audio objects and are passed
  // over.
  std::vector<Sound> Sounds() const {
    std::vector<Sound> sounds;
    const auto& children = Audio().gameObject().children();
    for (size_t i = soundsMark; i < children.size(); ++i)
      if (children[i]->GetComponent<SFXPrefabManager>()) {
        const auto* source = children[i]->GetComponent<engine::AudioSource>();
        sounds.push_back({source->clip, source->volume});
      }
    return sounds;
  }

  engine::ClipHandle ClipOf(Clip clip) const {
    switch (clip) {
      case Clip::Charge:
        return skill.chargePower;
      case Clip::Spawn:
        return skill.spawmClip;
      case Clip::Impact:
        return skill.impactClip;
      case Clip::Teleport:
        return Audio().prefabsSfx.audioClips.at(0);
      case Clip::None:
        break;
    }
    return nullptr;
  }

  // With Clip::None the volume is ignored and there must be no new sound at all. Otherwise there
  // must be exactly one, so a sound played twice fails too. The fatal check protects the index
  // below it.
  void ExpectSound(Clip clip, float volume) const {
    const std::vector<Sound> sounds = Sounds();
    if (clip == Clip::None) {
      EXPECT_TRUE(sounds.empty());
      return;
    }
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].clip, ClipOf(clip));
    EXPECT_FLOAT_EQ(sounds[0].volume, volume);
  }

  // Gives the first noted copy of that name, or null if none was made or it is already destroyed.
  // Callers check for null before using it.
  GameObject* Copy(const std::string& name) const {
    for (const Made& m : made)
      if (m.name == name) return m.copy.Get();
    return nullptr;
  }

// Picks the member name out of each entry of MD_EFFECT_TEMPLATES and drops the rest. The table of
// member pointers therefore follows that list, and a template added there is recorded and emptied
// by these tests without a change here.
#define MD_FIELD(member, ...) &PrefabsManager::member,
  static constexpr engine::ObjectTemplate PrefabsManager::*kFields[] = {MD_EFFECT_TEMPLATES(MD_FIELD)};
#undef MD_FIELD

  GameHarness game{11};
  SkillInfo skill;
  std::vector<Made> made;
  size_t soundsMark = 0;
};

using Handler = void (CharacterEventHepler::*)();
constexpr Vector3 kAsBuilt{1, 1, 1};
// A negative x mirrors the effect, which turns art drawn facing right towards the player's side
// when the bot performs.
constexpr Vector3 kFacesLeft{-1, 1, 1};

// Wind-ups, releases and the teleport: what appears at the performer's own points.
TEST_F(CombatEventsTest, OwnEffectsAppearAtTheirPointsAndFaceTheOpponent) {
  // clang-format off
  const struct {
    Handler handler;
    SkillType type;
    int id;
    Clip clip;
    bool soundFirst;  // projectiles sound their release once launched, after the copy
    const char* copy;
    SkillBoneType at;
    // An attached copy is a child of the point and moves with the hand or weapon. One that is not
    // attached has no parent and stays free of the pose once it is made.
    bool attached;
    // The scale expected when the bot performs; the player's copies must always have kAsBuilt.
    // Some rows differ by more than a mirror: melee 6 is 1.6 times as large for the bot, and
    // fx_handPunch is turned over in y as well.
    Vector3 botScale;
  } rows[] = {
      // Releases.
      {&CharacterEventHepler::OnSpawnSkillRanged, SkillType::Ranged, 1, Clip::Spawn, false, "Projectile_Energy_Star", SkillBoneType::Hand_R, false, kAsBuilt},
      {&CharacterEventHepler::OnSpawnSkillRanged, SkillType::Ranged, 2, Clip::Spawn, false, "Projectile_Spinning_Blade", SkillBoneType::Hand_R, false, kFacesLeft},
      {&CharacterEventHepler::OnSpawnSkillRanged, SkillType::Ranged, 4, Clip::Spawn, false, "Projectile_Light_Ball_Lv1", SkillBoneType::Hand_L, false, kAsBuilt},
      {&CharacterEventHepler::OnSpawnSkillRanged, SkillType::Ranged, 5, Clip::Spawn, false, "Projectile_Ice_Ball_Lv1", SkillBoneType::Hand_L, false, kAsBuilt},
      {&CharacterEventHepler::OnSpawnSkillRanged, SkillType::Ranged, 6, Clip::Spawn, false, "BestBlueEnergyBall_0", SkillBoneType::Skill2, false, kAsBuilt},
      {&CharacterEventHepler::OnSpawnSkillRanged, SkillType::Ranged, 7, Clip::Spawn, true, "Laserbeam3", SkillBoneType::Skill2, false, kAsBuilt},
      {&CharacterEventHepler::OnSpawnSkillRanged, SkillType::Ranged, 8, Clip::Spawn, false, "KinhKhiProjectile", SkillBoneType::Skill2, false, kAsBuilt},
      {&CharacterEventHepler::OnSpawnSkillRanged, SkillType::Melee, 8, Clip::Spawn, true, "Laserbeam3", SkillBoneType::Skill2, false, kAsBuilt},
      {&CharacterEventHepler::OnSpawnSkillRanged, SkillType::Ranged, 0, Clip::None, true, nullptr, {}, false, {}},
      {&CharacterEventHepler::OnSpawnSkillRanged, SkillType::Ranged, 3, Clip::None, true, nullptr, {}, false, {}},
      {&CharacterEventHepler::OnSpawnSkillRanged, SkillType::Ranged, 9, Clip::None, true, nullptr, {}, false, {}},
      {&CharacterEventHepler::OnSpawnSkillRanged, SkillType::Melee, 7, Clip::None, true, nullptr, {}, false, {}},
      // Ranged wind-ups.
      {&CharacterEventHepler::FX_SKILL, SkillType::Ranged, 3, Clip::Spawn, true, "Flamethrower_001", SkillBoneType::Hand_R, false, kFacesLeft},
      {&CharacterEventHepler::FX_SKILL, SkillType::Ranged, 4, Clip::None, true, "ShockWaveShield5x6_0", SkillBoneType::Hand_L, false, kFacesLeft},
      {&CharacterEventHepler::FX_SKILL, SkillType::Ranged, 5, Clip::None, true, "Projectile_Ice_Ball_Lv1_Demo", SkillBoneType::Hand_L, true, kAsBuilt},
      {&CharacterEventHepler::FX_SKILL, SkillType::Ranged, 6, Clip::Charge, true, "BlueBallDemo", SkillBoneType::Skill2, true, kAsBuilt},
      {&CharacterEventHepler::FX_SKILL, SkillType::Ranged, 7, Clip::Charge, true, "Charge_Fire", SkillBoneType::Skill2, true, kAsBuilt},
      {&CharacterEventHepler::FX_SKILL, SkillType::Ranged, 8, Clip::Charge, true, "kinhKhiDemo", SkillBoneType::Skill2, true, kAsBuilt},
      {&CharacterEventHepler::FX_SKILL, SkillType::Ranged, 1, Clip::None, true, nullptr, {}, false, {}},
      {&CharacterEventHepler::FX_SKILL, SkillType::Ranged, 9, Clip::None, true, nullptr, {}, false, {}},
      // Melee wind-ups.
      {&CharacterEventHepler::FX_SKILL, SkillType::Melee, 2, Clip::None, true, "fx_handPunch", SkillBoneType::Feet_L, false, {-1, -1, 1}},
      {&CharacterEventHepler::FX_SKILL, SkillType::Melee, 7, Clip::None, true, "fx_handPunch", SkillBoneType::Feet_L, false, {-1, -1, 1}},
      {&CharacterEventHepler::FX_SKILL, SkillType::Melee, 4, Clip::None, true, "Projectile_Fire_Ball_Lv2", SkillBoneType::Hand_L, true, kAsBuilt},
      {&CharacterEventHepler::FX_SKILL, SkillType::Melee, 5, Clip::Spawn, true, "Aura_V24", SkillBoneType::Center, false, kAsBuilt},
      {&CharacterEventHepler::FX_SKILL, SkillType::Melee, 6, Clip::None, true, "Projectile_Lightning_Ball_Lv3", SkillBoneType::Skill2, true, {-1.6f, 1.6f, 1.6f}},
      {&CharacterEventHepler::FX_SKILL, SkillType::Melee, 8, Clip::None, true, "Charge_Fire", SkillBoneType::Skill2, true, kAsBuilt},
      {&CharacterEventHepler::FX_SKILL, SkillType::Melee, 0, Clip::None, true, nullptr, {}, false, {}},
      {&CharacterEventHepler::FX_SKILL, SkillType::Melee, 9, Clip::None, true, nullptr, {}, false, {}},
      // The teleport, whatever the skill.
      {&CharacterEventHepler::FX_Tele, SkillType::Melee, 9, Clip::Teleport, true, "star_flash_v1", SkillBoneType::Center, false, kAsBuilt},
  };
  // clang-format on
  for (const auto& row : rows) {
    for (const bool bot : {false, true}) {
      SCOPED_TRACE(std::string(row.type == SkillType::Melee ? "melee " : "ranged ") + std::to_string(row.id) +
                   (row.copy ? std::string(" ") + row.copy : std::string()) + (bot ? ", bot" : ", player"));
      Character& fighter = Fighter(bot);
      Perform(fighter, row.type, row.id);
      (Helper(fighter).*row.handler)();

      ExpectSound(row.clip, 0.5f);
      std::vector<std::string> expected;
      if (row.copy) expected.push_back(row.copy);
      // Builds the expected order from the row. Ranged 1 must note the projectile and then the
      // sound, ranged 7 the sound and then its beam. A row without a copy and without a clip
      // expects an empty list.
      if (row.clip != Clip::None)
        expected.insert(row.soundFirst ? expected.begin() : expected.end(), "sound");
      EXPECT_EQ(Names(), expected);
      // Rows without a copy are finished here. Their point and scale fields are only fillers and
      // must not be read.
      if (!row.copy) continue;

      GameObject* copy = Copy(row.copy);
      ASSERT_NE(copy, nullptr);
      GameObject& point = Point(fighter, row.at);
      EXPECT_EQ(copy->parent(), row.attached ? &point : nullptr);
      // No frame runs between the handler and this check, so even a launched projectile is still
      // exactly at the point where it was made.
      ExpectNear(copy->transform.Position(), point.transform.Position(), "at its point");
      EXPECT_EQ(copy->transform.LocalRotation(), 0);
      const Vector3 scale = bot ? row.botScale : kAsBuilt;
      ExpectNear(copy->transform.LocalScale(), scale, "own scale");
      // Only copies with a ProjectileManager are asked; for the others the lookup gives null. A
      // projectile must already be active when the handler returns, without waiting for a frame.
      if (auto* flight = copy->GetComponent<ProjectileManager>()) {
        EXPECT_TRUE(flight->IsActive()) << "launched";
      }
      game.engine().Destroy(copy);
    }
  }
}

// Impacts: at the opponent's middle for melee skills, around its feet for ranged ones.
TEST_F(CombatEventsTest, ImpactsAppearOnTheOpponentAfterTheirSound) {
  // Pool means that the impact is taken from the \"MeleeFx\" queue. Those rows have no copy name
  // and expect no notes, because no template is built.
  enum class Where { None, Pool, Center, AboveFeet, Feet };
  const struct {
    SkillType type;
    int id;
    Clip clip;
    float volume;
    const char* copy;
    Where where;
  } rows[] = {
      {SkillType::Melee, 0, Clip::None, 0, nullptr, Where::Pool},
      {SkillType::Melee, 1, Clip::None, 0, nullptr, Where::Pool},
      {SkillType::Melee, 2, Clip::None, 0, nullptr, Where::Pool},
      {SkillType::Melee, 7, Clip::None, 0, nullptr, Where::Pool},
      {SkillType::Melee, 3, Clip::Impact, 0.2f, "hit_impactV7", Where::Center},
      {SkillType::Melee, 8, Clip::Impact, 0.2f, "hit_impactV7", Where::Center},
      {SkillType::Melee, 4, Clip::Impact, 0.5f, "Explosion_Bomb_V3", Where::Center},
      {SkillType::Melee, 5, Clip::Impact, 0.5f, "hit_impactV7", Where::Center},
      {SkillType::Melee, 9, Clip::Impact, 0.5f, "hit_impactV7", Where::Center},
      {SkillType::Melee, 6, Clip::Impact, 0.5f, "Explosion_Lightning", Where::Center},
      {SkillType::Melee, 10, Clip::None, 0, nullptr, Where::None},
      {SkillType::Ranged, 9, Clip::Impact, 0.5f, "ThunderFx", Where::Feet},
      {SkillType::Ranged, 7, Clip::None, 0, "Impact_Fire_Lv3", Where::AboveFeet},
      {SkillType::Ranged, 3, Clip::None, 0, "Explosion_Fire", Where::AboveFeet},
      {SkillType::Ranged, 0, Clip::Impact, 0.2f, "hit_impactV7", Where::Center},
      {SkillType::Ranged, 1, Clip::None, 0, nullptr, Where::None},
      {SkillType::Ranged, 5, Clip::None, 0, nullptr, Where::None},
      {SkillType::Ranged, 8, Clip::None, 0, nullptr, Where::None},
  };
  for (const auto& row : rows) {
    for (const bool bot : {false, true}) {
      SCOPED_TRACE(std::string(row.type == SkillType::Melee ? "melee " : "ranged ") + std::to_string(row.id) +
                   (bot ? ", bot" : ", player"));
      Character& fighter = Fighter(bot);
      Character& target = *fighter.oppenent;
      const Vector3 center = Point(target, SkillBoneType::Center).transform.Position();
      const Vector3 feet = target.transform().Position();
      const auto& queue = Pooler().poolDic.at("MeleeFx");
      // The object at the front is the one the pooler should hand out next. It is remembered
      // before the call, as afterwards it is no longer in the queue. queue is a reference and
      // shows the new length, while pooled keeps the old one.
      const engine::WeakObject nextPooled = queue.front();
      const size_t pooled = queue.size();
      Perform(fighter, row.type, row.id);
      // Called on its own, without the hit, so that neither damage nor a push can move the
      // opponent's points during the comparison.
      Helper(fighter).CheckSpawnFX();

      ExpectSound(row.clip, row.volume);
      std::vector<std::string> expected;
      if (row.clip != Clip::None) expected.push_back("sound");
      if (row.copy) expected.push_back(row.copy);
      EXPECT_EQ(Names(), expected);
      // The length must stay the same for every other row, which shows that an impact built from a
      // template does not also use up a pooled one.
      EXPECT_EQ(queue.size(), pooled - (row.where == Where::Pool ? 1 : 0));
      if (row.where == Where::Pool) {
        ASSERT_TRUE(nextPooled);
        EXPECT_TRUE(nextPooled->activeSelf());
        ExpectNear(nextPooled->transform.Position(), center, "pooled, at the middle");
        // Handed back after each use. Four rows for two performers would otherwise take eight
        // objects out of the queue.
        Pooler().ReturnPool("MeleeFx", nextPooled.Get());
      }
      if (!row.copy) continue;
      GameObject* copy = Copy(row.copy);
      ASSERT_NE(copy, nullptr);
      EXPECT_EQ(copy->parent(), nullptr);
      const Vector3 at = copy->transform.Position();
      switch (row.where) {
        case Where::Center:
          ExpectNear(at, center, "at the middle");
          break;
        case Where::AboveFeet:
          ExpectNear(at, feet + Vector3{0, 1, 0}, "a unit above the feet");
          break;
        // The thunder's x is random, so only its distance from the feet is limited, to 0.9. Height
        // and depth must match exactly.
        case Where::Feet:
          EXPECT_LE(std::abs(at.x - feet.x), 0.9f);
          EXPECT_EQ(at.y, feet.y);
          EXPECT_EQ(at.z, feet.z);
          break;
        default:
          break;
      }
      game.engine().Destroy(copy);
    }
  }
}

// Every melee level shows an impact of its own: in size, in colours or in layers.
TEST_F(CombatEventsTest, MeleeImpactsDifferByLevel) {
  struct Look {
    int level;
    float scale;
    std::vector<std::string> parts;  // each drawn shape's kind and colours
  };
  std::vector<Look> looks;
  // Goes through every level below kLevels with the player performing and collects one Look for
  // each. The comparison comes after the loop, when all of them are known.
  for (int level = 0; level < SkillInfo::kLevels; ++level) {
    Perform(Player(), SkillType::Melee, level);
    const auto& queue = Pooler().poolDic.at("MeleeFx");
    const engine::WeakObject nextPooled = queue.front();
    const size_t pooled = queue.size();
    Helper(Player()).CheckSpawnFX();
    // A shorter queue means that the level used a pooled object; otherwise the copy is found among
    // the notes. If neither gave one, the check below stops the test with the level's number.
    GameObject* copy = queue.size() < pooled ? nextPooled.Get() : nullptr;
    for (const Made& m : made)
      if (m.name != "sound" && m.copy) copy = m.copy.Get();
    ASSERT_NE(copy, nullptr) << "melee " << level;
    Look look{level, copy->transform.LocalScale().x, {}};
    std::vector<scenes::effects::FxShape*> shapes;
    copy->GetComponentsInChildren(shapes);
    for (const scenes::effects::FxShape* shape : shapes) {
      const engine::Color a = shape->params.color, b = shape->params.color2;
      // Writes a shape down as text so that whole lists can be compared with ==. It holds the
      // kind, both colours without their alpha, and the count; a difference in any other parameter
      // would not make two levels count as different.
      look.parts.push_back(std::to_string(static_cast<int>(shape->params.kind)) + " " + std::to_string(a.r) +
                           "," + std::to_string(a.g) + "," + std::to_string(a.b) + " " + std::to_string(b.r) +
                           "," + std::to_string(b.g) + "," + std::to_string(b.b) + " " +
                           std::to_string(shape->params.count));
    }
    looks.push_back(look);
    // The copy goes back the way it came: a pooled object to its queue, one built from a template
    // to the engine. Destroying a pooled one would leave the pool an object short.
    if (queue.size() < pooled)
      Pooler().ReturnPool("MeleeFx", copy);
    else
      game.engine().Destroy(copy);
    game.StepFrames(1);
  }
  ASSERT_EQ(looks.size(), static_cast<size_t>(SkillInfo::kLevels));
  // Starting j at i + 1 compares each pair once. Two levels fail only if both the scale and the
  // full list of shapes, in order, are equal.
  for (size_t i = 0; i < looks.size(); ++i)
    for (size_t j = i + 1; j < looks.size(); ++j)
      EXPECT_FALSE(looks[i].scale == looks[j].scale && looks[i].parts == looks[j].parts)
          << "melee " << looks[i].level << " and " << looks[j].level << " look the same";
  // The pooled levels grow with the level.
  EXPECT_LT(looks[0].scale, looks[1].scale);
  EXPECT_LT(looks[1].scale, looks[2].scale);
}

TEST_F(CombatEventsTest, ThunderLandsSomewhereElseEachTimeWithinReachOfTheOpponent) {
  const Vector3 feet = Opponent().transform().Position();
  // last starts at the feet, so the first strike must already miss the exact middle. lowest and
  // highest start there too and can only move outwards.
  float last = feet.x, lowest = feet.x, highest = feet.x;
  for (int i = 0; i < 40; ++i) {
    Perform(Player(), SkillType::Ranged, 9);
    // OnRangedFx is another way to the same impact that CheckSpawnFX shows for ranged 9.
    Helper(Player()).OnRangedFx();
    GameObject* thunder = Copy("ThunderFx");
    ASSERT_NE(thunder, nullptr);
    const float x = thunder->transform.Position().x;
    EXPECT_LE(std::abs(x - feet.x), 0.9f);
    EXPECT_NE(x, last);
    last = x;
    lowest = std::min(lowest, x);
    highest = std::max(highest, x);
    game.engine().Destroy(thunder);
  }
  EXPECT_LT(lowest, feet.x - 0.4f) << "both sides of the opponent";
  EXPECT_GT(highest, feet.x + 0.4f);
}

// Impacts show even when the hit itself is ignored.
TEST_F(CombatEventsTest, HitsDamageAndPushOnlyWhenTheyLandButAlwaysShowTheirImpact) {
  // The two kinds of hit differ before the fight: damage is refused, but the push still moves the
  // opponent by 1. A guard stops both. A landed push does damage as well, the skill's basicDame of
  // 7. From 20 health the two landing rows leave 13 and then 6, so no knockout gets in the way of
  // the later rows.
  const struct {
    const char* name;
    Handler handler;
    bool fighting, defending;
    int damage;
    float pushed;
  } cases[] = {
      {"landed hit", &CharacterEventHepler::OnDameOpponent, true, false, 7, 0},
      {"landed push", &CharacterEventHepler::OnPushBack, true, false, 7, 1},
      {"hit on a guard", &CharacterEventHepler::OnDameOpponent, true, true, 0, 0},
      {"push on a guard", &CharacterEventHepler::OnPushBack, true, true, 0, 0},
      {"hit before the fight", &CharacterEventHepler::OnDameOpponent, false, false, 0, 0},
      {"push before the fight", &CharacterEventHepler::OnPushBack, false, false, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameManager::instance->OnChangeFighting(c.fighting);
    Opponent().ChangeDefenseSate(c.defending);
    const int health = Opponent().GetHeath();
    // Health and x are read again for every row, because landed hits and pushes of earlier rows
    // stay in effect.
    const float x = Opponent().transform().Position().x;
    Perform(Player(), SkillType::Melee, 4);
    (Helper(Player()).*c.handler)();

    ExpectSound(Clip::Impact, 0.5f);
    EXPECT_EQ(Names(), (std::vector<std::string>{"sound", "Explosion_Bomb_V3"}));
    GameObject* explosion = Copy("Explosion_Bomb_V3");
    ASSERT_NE(explosion, nullptr);
    // Checked before time moves on. The push carries the opponent's centre away, while the
    // explosion stays where it was made.
    ExpectNear(explosion->transform.Position(), Point(Opponent(), SkillBoneType::Center).transform.Position(),
               "at the opponent's middle");
    // Gives the push time to finish, so that the full distance can be compared.
    game.StepSeconds(0.4);
    EXPECT_EQ(Opponent().GetHeath(), health - c.damage);
    EXPECT_NEAR(Opponent().transform().Position().x - x, c.pushed, 1e-3f) << "away from the player";
    Opponent().ChangeDefenseSate(false);
  }
}

// Type and number decide together: ranged 8 and 9 give 6, while melee 8 and 9 stay at 4 like the
// rest. The method needs nothing but the skill passed in, so no fighter has to perform it.
TEST_F(CombatEventsTest, TheWidestChargesBelongToTheStrongestRangedSkills) {
  const struct {
    SkillType type;
    int id;
    float size;
  } rows[] = {{SkillType::Ranged, 8, 6}, {SkillType::Ranged, 9, 6}, {SkillType::Ranged, 7, 4},
              {SkillType::Ranged, 6, 4}, {SkillType::Ranged, 0, 4}, {SkillType::Melee, 8, 4},
              {SkillType::Melee, 9, 4}};
  for (const auto& row : rows) {
    skill.Type = row.type;
    skill.SkillId = row.id;
    EXPECT_EQ(CharacterEventHepler::ChargeSize(skill), row.size)
        << static_cast<int>(row.type) << " " << row.id;
  }
}

TEST_F(CombatEventsTest, TheGuardGoesUpWithItsSoundAndDownAgain) {
  // The defence sound is the skill's spawn clip, so a skill has to be set first. Perform also
  // moves the sound mark, without which older sounds could be counted.
  Perform(Player(), SkillType::Ranged, 4);
  Helper(Player()).StartDefense();
  ExpectSound(Clip::Spawn, 0.5f);
  EXPECT_TRUE(Player().GetDefenseState());
  EXPECT_TRUE(Player().shield->activeSelf());
  Helper(Player()).EndDefense();
  EXPECT_FALSE(Player().GetDefenseState());
  EXPECT_FALSE(Player().shield->activeSelf());
}

TEST_F(CombatEventsTest, WithSoundEffectsOffTheEffectsStillShowInSilence) {
  // With the setting on, these two calls would note four entries, a sound before each effect. With
  // it off, only the two effects may remain, in the same order.
  DatabaseControler::instance->Database.SettingData.OverrideState_SFX(false);
  Perform(Player(), SkillType::Melee, 4);
  Helper(Player()).CheckSpawnFX();
  Helper(Player()).FX_Tele();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Explosion_Bomb_V3", "star_flash_v1"}));
}

TEST_F(CombatEventsTest, MissingTemplatesAndPointsShowNothingAndBreakNothing) {
  // Empties every template, the recording wrappers included. Whatever is still noted afterwards
  // can only come from the sound template, which is not in kFields.
  for (engine::ObjectTemplate PrefabsManager::*field : kFields)
    GameManager::instance->prefabsManager->*field = {};
  // The player's centre point goes too, which is where the teleport effect and the melee 5 aura
  // appear. The opponent keeps its points.
  Player().bones()->SetBone(SkillBoneType::Center, nullptr);
  const int health = Opponent().GetHeath();
  GameManager::instance->OnChangeFighting(true);
  for (const SkillType type : {SkillType::Melee, SkillType::Ranged})
    for (int id = 0; id < 10; ++id) {
      // Runs every event of a whole performance for both types and ids 0 to 9. Each round ends the
      // charge it starts, so no round begins inside the close-up of the one before.
      Perform(Player(), type, id);
      CharacterEventHepler& helper = Helper(Player());
      helper.FX_SKILL();
      helper.OnSpawnSkillRanged();
      helper.OnDameOpponent();
      helper.FX_Tele();
      helper.StartChargePowerEvent();
      helper.EndChargePowerEvent();
      for (const Made& m : made) EXPECT_EQ(m.name, "sound");
    }
  game.StepSeconds(0.5);
  // Two types with ten ids make 20 hits of 7, so 140 in all. That is far more than the health at
  // hand: from 20 it ends at -120, as health is not held at zero.
  EXPECT_EQ(Opponent().GetHeath(), health - 20 * 7) << "the hits still land";
}

}  // namespace
}  // namespace md::testing
