/*
 * Checks the hub's pool of reusable hit effects, and the sounds around it, in a running game
 * stepped frame by frame. Spawning takes a copy out of a queue, places it and shows it; returning
 * hides it and puts it at the back, so the tests read the queue's size and order alongside the
 * copy's own state. Weak references tell whether an object still exists after frames have passed.
 * The last test uses a bare engine and covers the effect templates themselves.
 */
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "audio/sfx_prefab_manager.h"
#include "battle/game_manager.h"
#include "combat/effect_template_names.h"
#include "combat/prefabs_manager.h"
#include "harness/game_harness.h"
#include "hub/hub_services.h"
#include "platform/audio/audio_source.h"
#include "platform/engine_fixture.h"
#include "scenes/effect_templates.h"

namespace md::testing {
namespace {

using engine::GameObject;

// The hub is up and its pool filled (the loading bar takes at most 2 s).
class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.Boot();
    game.StepSeconds(2.5);
  }
  DatabaseControler& Hub() { return *DatabaseControler::instance; }
  PoolerManager& Pooler() { return *Hub().poolerManager; }
  // Looked up anew on each call, so a test sees the queue as it stands after Init has run again.
  engine::FifoQueue<engine::WeakObject>& Queue() { return Pooler().poolDic.at("MeleeFx"); }
  // The new size takes effect only through Init, so the two steps belong together and in this
  // order.
  void ResizePool(int size) {
    Pooler().listPool.at(0).size = size;
    Pooler().Init();
  }
  // A null object counts as not playing, but an object that exists must carry an AudioSource,
  // because the component is dereferenced directly.
  static bool Playing(GameObject* object) {
    return object && object->GetComponent<engine::AudioSource>()->isPlaying();
  }

  GameHarness game{7};
};

TEST_F(PoolTest, CopiesAreMadeHiddenAndSilentAtStartUpAndOutliveTheLobby) {
  ASSERT_EQ(Queue().size(), 8u);
  // Weak references taken before the scene change can still be asked afterwards whether their
  // objects survived.
  std::vector<engine::WeakObject> copies(Queue().begin(), Queue().end());
  for (const engine::WeakObject& copy : copies) {
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->parent(), &Pooler().gameObject());
    EXPECT_FALSE(Playing(copy.Get()));
  }
  game.Tap(*game.engine().Find("playGameButton"));
  game.StepFrames(2);
  ASSERT_NE(GameManager::instance, nullptr);
  for (const engine::WeakObject& copy : copies) EXPECT_TRUE(copy) << "the battle load keeps the hub's copies";
}

TEST_F(PoolTest, AnExhaustedPoolShowsNothingUntilTheOldestCopyReturns) {
  ResizePool(3);
  std::vector<GameObject*> shown;
  for (int i = 0; i < 3; ++i) {
    shown.push_back(Pooler().SpawnFormPool(PoolType::MeleeFx, {static_cast<float>(i), 1, 0}));
    ASSERT_NE(shown.back(), nullptr);
    EXPECT_TRUE(shown.back()->activeSelf());
    EXPECT_EQ(shown.back()->transform.Position(), (engine::Vector3{static_cast<float>(i), 1, 0}));
    // The gap staggers the returns: at 60 frames a second the copies go out 12 frames apart. After
    // three gaps the first has been out 0.6 s, still under its one second, so the pool is empty
    // for the fourth spawn.
    game.StepSeconds(0.2);
  }
  EXPECT_EQ(game.LogIndex("MeleeFxOverload"), -1);
  EXPECT_EQ(Pooler().SpawnFormPool(PoolType::MeleeFx, {5, 1, 0}), nullptr);
  EXPECT_NE(game.LogIndex("MeleeFxOverload"), -1);

  // Waiting stops at the first return, while the other two copies still have about 12 and 24
  // frames to go. The queue then holds one copy, so the next spawn has to hand out shown[0] again,
  // moved to the new position.
  ASSERT_TRUE(game.StepUntil([&] { return !shown[0]->activeSelf(); }, 60));
  EXPECT_TRUE(shown[1]->activeSelf() && shown[2]->activeSelf());
  EXPECT_EQ(Pooler().SpawnFormPool(PoolType::MeleeFx, {-2, 3, 0}), shown[0]);
  EXPECT_TRUE(shown[0]->activeSelf());
  EXPECT_EQ(shown[0]->transform.Position(), (engine::Vector3{-2, 3, 0}));
}

TEST_F(PoolTest, ACopyReturnsInTheFirstFrameThatFindsItsSecondUsedUp) {
  GameObject* copy = Pooler().SpawnFormPool(PoolType::MeleeFx, {0, 0, 0});
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Queue().size(), 7u);
  game.StepFrames(60);  // one second of time taken off
  EXPECT_TRUE(copy->activeSelf());
  game.StepFrames(1);
  EXPECT_FALSE(copy->activeSelf());
  ASSERT_EQ(Queue().size(), 8u);
  EXPECT_EQ(Queue().back().Get(), copy) << "returned copies queue behind the unused ones";
}

TEST_F(PoolTest, SlowMotionKeepsACopyShownLonger) {
  game.engine().clock.timeScale = 0.5f;
  GameObject* copy = Pooler().SpawnFormPool(PoolType::MeleeFx, {0, 0, 0});
  // At half speed 1.5 s of stepping is 0.75 s of game time, short of the one second delay. The
  // further 0.6 s brings it to 2.1 s, or 1.05 s of game time, and the copy is gone.
  game.StepSeconds(1.5);
  EXPECT_TRUE(copy->activeSelf()) << "the delay counts game time";
  game.StepSeconds(0.6);
  EXPECT_FALSE(copy->activeSelf());
}

TEST_F(PoolTest, SfxSwitchSilencesPooledCopiesEffectSoundsAndOneShots) {
  AudioManager& audio = *Hub().audioManager;
  const engine::ClipHandle punch = audio.clips().Get("punch");
  ASSERT_TRUE(punch);
  auto* prefabs = game.engine().CreateObject("prefabs")->AddComponent<PrefabsManager>();
  scenes::FillEffectTemplates(*prefabs, &audio.clips());

  for (const bool sfx : {true, false}) {
    SCOPED_TRACE(sfx ? "sound effects on" : "sound effects off");
    Hub().Database.SettingData.OverrideState_SFX(sfx);
    EXPECT_EQ(Playing(Pooler().SpawnFormPool(PoolType::MeleeFx, {0, 0, 0})), sfx);
    EXPECT_EQ(Playing(game.engine().Instantiate(prefabs->Explosion_Fire, {0, 0, 0})), sfx);

    // A one-shot becomes a child of the audio manager, so the child count shows whether one was
    // created at all: one more with the switch on, none with it off.
    const size_t before = audio.gameObject().children().size();
    audio.PlayPrefabSFX(punch, 0.5f);
    EXPECT_EQ(audio.gameObject().children().size(), before + (sfx ? 1 : 0));
    // Longer than the second a pooled copy stays out, so the next pass starts with that copy back
    // in the queue.
    game.StepSeconds(1.2);
  }
}

TEST_F(PoolTest, SfxOneShotRemovesItselfInTheFirstFrameThatFindsItSilent) {
  AudioManager& audio = *Hub().audioManager;
  const engine::ClipHandle punch = audio.clips().Get("punch");
  ASSERT_TRUE(punch);
  // The clip's length is rounded up to whole frames, and the last of them is the one that finds it
  // silent. A 0.5 s clip gives 30 - 1 = 29 frames alive and goes on the 30th. Taking off 1e-6
  // keeps a rounding error just above a whole number from adding a frame. Without a clip the sound
  // goes on the first frame.
  const struct {
    engine::ClipHandle clip;
    long framesAlive;  // frames that still find it playing
  } cases[] = {{nullptr, 0},
               {punch, static_cast<long>(std::ceil(static_cast<double>(punch->Length()) * 60 - 1e-6)) - 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clip ? "a clip" : "no clip");
    audio.PlayPrefabSFX(c.clip, 0.3f);
    // The sound just started is the last child. Holding it weakly lets the checks below see it
    // disappear.
    const engine::WeakObject sound = audio.gameObject().children().back().get();
    ASSERT_TRUE(sound);
    const auto* source = sound->GetComponent<engine::AudioSource>();
    EXPECT_EQ(source->clip, c.clip);
    EXPECT_FLOAT_EQ(source->volume, 0.3f);
    EXPECT_TRUE(sound->GetComponent<SFXPrefabManager>()->isActive);
    game.StepFrames(c.framesAlive);
    EXPECT_TRUE(sound);
    game.StepFrames(1);
    EXPECT_FALSE(sound);
  }
}

class PoolEffectTemplates : public engine::testing::EngineTest {};

TEST_F(PoolEffectTemplates, EachIsNamedAfterItsFieldAndEndsItself) {
  using Field = engine::ObjectTemplate PrefabsManager::*;
// Pairs the pointer to a member with its own spelling, so the expected name cannot drift from the
// field. Further macro arguments are dropped.
#define MD_FIELD(member, ...) {&PrefabsManager::member, #member},
  const std::pair<Field, const char*> fields[] = {MD_EFFECT_TEMPLATES(MD_FIELD)};
#undef MD_FIELD

  auto* prefabs = engine_.CreateObject("prefabs")->AddComponent<PrefabsManager>();
  // Named before the fill, so that an overwrite of this template would show up in the check after
  // it.
  prefabs->slotItem.name = "boardItem";
  scenes::FillEffectTemplates(*prefabs, nullptr);
  EXPECT_EQ(prefabs->slotItem.name, "boardItem") << "the board's template is left alone";

  // Attached to a mirrored point, as the handlers place the bot's effects.
  GameObject* point = engine_.CreateObject("point");
  point->transform.SetLocalScale({-1, 1, 1});
  std::vector<engine::WeakObject> copies;
  for (const auto& [field, name] : fields) {
    const engine::ObjectTemplate& fx = prefabs->*field;
    EXPECT_EQ(fx.name, name);
    copies.push_back(engine_.Instantiate(fx, {1, 2, 0}, point));
    ASSERT_TRUE(copies.back()) << name;
    EXPECT_EQ(copies.back()->name, name);
  }
  Step(60 * 2);
  // Copies were pushed in the order of the fields, so the same index names the template that
  // failed.
  for (size_t i = 0; i < copies.size(); ++i) EXPECT_FALSE(copies[i]) << fields[i].second << " outlived 2 s";
}

}  // namespace
}  // namespace md::testing
