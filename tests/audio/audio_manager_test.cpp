#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/hub_services.h"
#include "audio/recording_device.h"
#include "harness/game_harness.h"
#include "platform/audio/audio_source.h"

namespace md::testing {
namespace {

class AudioManagerTest : public ::testing::Test {
 protected:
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
  settings().OverrideState_Music(false);
  StartUp();
  EXPECT_FALSE(music().isPlaying());
  EXPECT_EQ(Starts("music_loop"), 0);

  settings().OverrideState_Music(true);
  audio().TurnOn_BackgroundAudio();
  EXPECT_TRUE(music().isPlaying());
  EXPECT_FLOAT_EQ(music().GetVolume(), AudioManager::kMusicVolume);
  game.StepSeconds(1.0);
  EXPECT_FLOAT_EQ(music().GetVolume(), AudioManager::kMusicVolume);
}

TEST_F(AudioManagerTest, MutingFadesInOneSecondAndTheTrackRunsOn) {
  StartUp();
  audio().SetVolume_BackgroundAudio(0);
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
  game.StepSeconds(2.9);
  EXPECT_TRUE(music().isPlaying());
  game.StepSeconds(0.1);
  EXPECT_FALSE(music().isPlaying());
  EXPECT_FLOAT_EQ(music().GetVolume(), 0.0f);
}

TEST_F(AudioManagerTest, WithOneJingleSourceEveryJingleUsesItAndStopFadesIt) {
  StartUp();
  auto& jingles = audio().interestialAudio.audioSource;
  jingles.resize(1);
  audio().PlayInter(0, 0.5f);
  audio().PlayInter(1, 0.5f);
  EXPECT_EQ(audio().interestialAudio.currentIndexSource, 0);
  EXPECT_EQ(ClipOf(jingles[0]), "charge_jingle");
  EXPECT_EQ(Starts("panel_jingle") + Starts("charge_jingle"), 2);

  audio().StopInter();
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
  EXPECT_EQ(Starts("music_loop"), 1);
}

}  // namespace
}  // namespace md::testing
