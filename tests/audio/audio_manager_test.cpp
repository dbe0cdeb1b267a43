/*
 * Drives the audio manager inside a booted game and checks which sources play, at what volume, and
 * how often each clip was started. The fixture installs a RecordingDevice whose shared list of
 * starts tells a track that ran on from one that was restarted. Tests move time by stepping the
 * harness, so fades can be sampled at chosen moments. The tests of seeded variation and of
 * recording build their own harness, because they need another seed or another device.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "audio/recording_device.h"
#include "audio/sfx_prefab_manager.h"
#include "audio/sound_index.h"
#include "harness/game_harness.h"
#include "hub/hub_services.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/simulated_audio_device.h"

namespace md::testing {
namespace {

class AudioManagerTest : public ::testing::Test {
 protected:
  // The order matters. The list is taken while the test still holds the device, since the engine
  // owns it after the move, and the device goes in before Boot so that sounds started during
  // start-up are recorded too.
  void SetUp() override {
    auto device = std::make_unique<RecordingDevice>();
    starts = device->starts;
    game.engine().SetAudioDevice(std::move(device));
    game.Boot();
  }
  // Start-up done: InitDataGame has started the music.
  void StartUp() { game.StepSeconds(2.2); }
  AudioManager& audio() { return *DatabaseControler::instance->audioManager; }
  SettingData& settings() { return DatabaseControler::instance->Database.SettingData; }
  engine::AudioSource& music() { return *audio().backgroundAudio.audioSource[0]; }
  long Starts(const std::string& clip) const { return std::count(starts->begin(), starts->end(), clip); }
  // A source that has not been given a clip reads as an empty name, so a comparison fails cleanly
  // instead of following a null handle.
  static std::string ClipOf(const engine::AudioSource* source) {
    return source->clip ? source->clip->name : "";
  }

  GameHarness game{1};
  std::shared_ptr<std::vector<std::string>> starts;
};

TEST_F(AudioManagerTest, InterfaceSoundsTakeTheSourcesInTurn) {
  StartUp();
  const auto& sources = audio().sfxAudio.audioSource;
  ASSERT_EQ(sources.size(), 3u);
  // Sounds 0, 1 and 2 take sources 0, 1 and 2, and sound 3 wraps round to source 0. That is why
  // source 0 is expected to hold "merge", the clip of sound 3, and why the next index is 1.
  for (int index = 0; index < 4; ++index) audio().PlaySFX(static_cast<uint8_t>(index));
  // The fourth sound went back to source 0.
  const std::vector<std::string> want{"merge", "coin", "ko"};
  for (size_t i = 0; i < sources.size(); ++i) {
    EXPECT_TRUE(sources[i]->isPlaying()) << i;
    EXPECT_EQ(ClipOf(sources[i]), want[i]) << i;
  }
  EXPECT_EQ(audio().sfxAudio.currentIndexSource, 1);
}

TEST_F(AudioManagerTest, WithSoundEffectsOffNothingPlaysAndNoSourceIsUsedUp) {
  StartUp();
  audio().PlaySFX(0);
  engine::AudioSource* first = audio().sfxAudio.audioSource[0];
  // Switched off only after one sound has played: the next index is then 1, and it must still be 1
  // after the refused calls.
  settings().OverrideState_SFX(false);
  audio().PlaySFX(3);
  audio().PlayInter(1, 0.5f);
  audio().PlayPrefabSFX(audio().clips().Get("punch"), 0.5f);
  const size_t children = audio().gameObject().children().size();
  game.StepFrames(1);

  EXPECT_TRUE(first->isPlaying()) << "a sound already playing is not cut";
  EXPECT_FALSE(audio().sfxAudio.audioSource[1]->isPlaying());
  EXPECT_EQ(audio().sfxAudio.currentIndexSource, 1);
  EXPECT_EQ(audio().interestialAudio.currentIndexSource, 0);
  for (engine::AudioSource* jingle : audio().interestialAudio.audioSource) EXPECT_FALSE(jingle->isPlaying());
  EXPECT_EQ(audio().gameObject().children().size(), children) << "no one-shot sound object";
  // The list of starts also catches a sound that began and was stopped again, which isPlaying
  // would miss.
  EXPECT_EQ(Starts("merge") + Starts("charge_jingle") + Starts("punch"), 0);

  settings().OverrideState_SFX(true);
  audio().PlayInter(1, 0.5f);
  EXPECT_TRUE(audio().interestialAudio.audioSource[0]->isPlaying());
  EXPECT_EQ(ClipOf(audio().interestialAudio.audioSource[0]), "charge_jingle");
  EXPECT_FLOAT_EQ(audio().interestialAudio.audioSource[0]->GetVolume(), 0.5f);
}

TEST_F(AudioManagerTest, MusicStartsAtStartUpAndLoops) {
  StartUp();
  EXPECT_TRUE(music().isPlaying());
  EXPECT_TRUE(music().loop);
  EXPECT_EQ(ClipOf(&music()), "music_loop");
  EXPECT_FLOAT_EQ(music().GetVolume(), AudioManager::kMusicVolume);
}

TEST_F(AudioManagerTest, MusicOffAtStartPlaysOnlyOnceSwitchedOn) {
  // Has to come before StartUp, which is where the music would otherwise start.
  settings().OverrideState_Music(false);
  StartUp();
  EXPECT_FALSE(music().isPlaying());
  EXPECT_EQ(Starts("music_loop"), 0);

  settings().OverrideState_Music(true);
  audio().TurnOn_BackgroundAudio();
  EXPECT_TRUE(music().isPlaying());
  EXPECT_FLOAT_EQ(music().GetVolume(), AudioManager::kMusicVolume);
  // A second later the volume must not have moved, so no fade is still at work on the track.
  game.StepSeconds(1.0);
  EXPECT_FLOAT_EQ(music().GetVolume(), AudioManager::kMusicVolume);
}

TEST_F(AudioManagerTest, MutingFadesInOneSecondAndTheTrackRunsOn) {
  StartUp();
  audio().SetVolume_BackgroundAudio(0);
  // Halfway through, the volume only has to lie strictly between silence and full, which leaves
  // the shape of the fade open.
  game.StepSeconds(0.5);
  EXPECT_GT(music().GetVolume(), 0.0f);
  EXPECT_LT(music().GetVolume(), AudioManager::kMusicVolume);
  game.StepSeconds(0.5);
  EXPECT_FLOAT_EQ(music().GetVolume(), 0.0f);
  EXPECT_TRUE(music().isPlaying());

  audio().TurnOn_BackgroundAudio();
  game.StepSeconds(1.0);
  EXPECT_FLOAT_EQ(music().GetVolume(), AudioManager::kMusicVolume);
  EXPECT_EQ(Starts("music_loop"), 1) << "the track was never restarted";
}

TEST_F(AudioManagerTest, StoppingFadesForThreeSecondsThenStops) {
  StartUp();
  audio().Stop_BackgroundAudio();
  // Samples both sides of the end: still playing at 2.9 s, stopped and silent at 3.0 s.
  game.StepSeconds(2.9);
  EXPECT_TRUE(music().isPlaying());
  game.StepSeconds(0.1);
  EXPECT_FALSE(music().isPlaying());
  EXPECT_FLOAT_EQ(music().GetVolume(), 0.0f);
}

TEST_F(AudioManagerTest, WithOneJingleSourceEveryJingleUsesItAndStopFadesIt) {
  StartUp();
  auto& jingles = audio().interestialAudio.audioSource;
  // With a single source the turn wraps at once, so the index stays 0 and the second jingle takes
  // the source from the first. Both starts are still counted.
  jingles.resize(1);
  audio().PlayInter(0, 0.5f);
  audio().PlayInter(1, 0.5f);
  EXPECT_EQ(audio().interestialAudio.currentIndexSource, 0);
  EXPECT_EQ(ClipOf(jingles[0]), "charge_jingle");
  EXPECT_EQ(Starts("panel_jingle") + Starts("charge_jingle"), 2);

  audio().StopInter();
  // The jingle's fade is still under way after 2 s and over after 4 s.
  game.StepSeconds(2.0);
  EXPECT_GT(jingles[0]->GetVolume(), 0.0f);
  EXPECT_LT(jingles[0]->GetVolume(), 0.5f);
  game.StepSeconds(2.0);
  EXPECT_FLOAT_EQ(jingles[0]->GetVolume(), 0.0f);
  EXPECT_FALSE(jingles[0]->isPlaying());
}

TEST_F(AudioManagerTest, MusicRunsOnIntoTheBattle) {
  StartUp();
  game.Tap(*game.engine().Find("playGameButton"));
  game.StepFrames(2);
  EXPECT_TRUE(music().isPlaying());
  // One start in total means the track was carried across the scene change, not begun again in the
  // battle.
  EXPECT_EQ(Starts("music_loop"), 1);
}

// What the one-shots of a run play: a fighter's sounds in a burst, four of the same clip.
struct Burst {
  std::vector<engine::Voicing> voicings;
  int sounding = 0;
};
// Boots a fresh game for each call, so that two calls differ only by their seed. The four plays
// follow one another without a frame between them, and their objects are read at once, including
// those whose sound already gave way to a newer copy.
Burst PlayABurst(uint64_t seed) {
  GameHarness game{seed};
  game.Boot();
  game.StepSeconds(2.2);
  AudioManager& audio = *DatabaseControler::instance->audioManager;
  const engine::ClipHandle clip = audio.clips().Get("swing");
  for (int i = 0; i < 4; ++i) audio.PlayPrefabSFX(clip, 0.5f, AudioManager::FighterPan(true));
  Burst burst;
  for (const auto& child : audio.gameObject().children()) {
    const auto* source = child->GetComponent<engine::AudioSource>();
    // The manager's object may have other children with sources; only those with an
    // SFXPrefabManager are counted as one-shots.
    if (!source || !child->GetComponent<SFXPrefabManager>()) continue;
    burst.voicings.push_back(source->voicing);
    burst.sounding += source->isPlaying();
    EXPECT_FLOAT_EQ(source->GetVolume(), 0.5f) << "the volume asked for; the variation is the play's own";
  }
  return burst;
}

TEST(AudioOneShotTest, AFightersSoundsLeanToItsSideVaryByPlayAsTheSeedSaysAndOverlapAtMostTwice) {
  const Burst burst = PlayABurst(7);
  ASSERT_EQ(burst.voicings.size(), 4u);
  EXPECT_EQ(burst.sounding, AudioManager::kMaxCopies) << "the oldest copies gave way";
  for (const engine::Voicing& v : burst.voicings) {
    EXPECT_FLOAT_EQ(v.pan, AudioManager::kFighterPan) << "the opponent's side";
    // The extra 1e-6 allows for float rounding at the very edge of the spread.
    EXPECT_NEAR(v.pitch, 1.0f, AudioManager::kPitchSpread + 1e-6f);
    EXPECT_GE(v.level, AudioManager::kQuietest);
    EXPECT_LE(v.level, 1.0f);
  }
  EXPECT_NE(burst.voicings[0].pitch, burst.voicings[1].pitch) << "no two plays alike";
  EXPECT_NE(burst.voicings[0].level, burst.voicings[1].level);
  EXPECT_LT(AudioManager::FighterPan(false), 0.0f) << "the player's on the other side";

  const Burst again = PlayABurst(7);
  ASSERT_EQ(again.voicings.size(), 4u);
  // Compared exactly, without a tolerance: the same seed must repeat the same values, not merely
  // close ones.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(again.voicings[i].pitch, burst.voicings[i].pitch) << "the same seed, the same sounds";
    EXPECT_EQ(again.voicings[i].level, burst.voicings[i].level);
  }
  EXPECT_NE(PlayABurst(8).voicings[0].pitch, burst.voicings[0].pitch);
}

// Nothing listens to a headless run: the music plays by its length, and nothing is synthesised.
TEST_F(AudioManagerTest, WithoutAListenerNoClipIsSynthesised) {
  StartUp();
  audio().PlaySFX(sound::kClick);
  ASSERT_TRUE(music().isPlaying());
  EXPECT_FALSE(music().clip->Begun());
  EXPECT_FALSE(audio().sfxAudio.audioSource[0]->clip->Ready());
  EXPECT_GT(music().clip->Length(), 60.0f) << "its length is known all the same";
}

TEST(AudioRecordedRunTest, ARecordingSynthesisesEachClipWhereItFirstPlays) {
  GameHarness game{1};
  auto device = std::make_unique<engine::SimulatedAudioDevice>();
  // Must be called while the test still holds the device. Recording counts as a listener, so here
  // the music's clip is begun, unlike in the run without one.
  device->StartRecording();
  game.engine().SetAudioDevice(std::move(device));
  game.Boot();
  game.StepSeconds(2.2);
  const engine::AudioSource& music =
      *DatabaseControler::instance->audioManager->backgroundAudio.audioSource[0];
  ASSERT_TRUE(music.isPlaying());
  EXPECT_TRUE(music.clip->Begun());
  EXPECT_FALSE(DatabaseControler::instance->audioManager->clips().Get("boom")->Ready()) << "not played yet";
}

}  // namespace
}  // namespace md::testing
