/*
 * Checks the settings panel as a player uses it in battle: its switches, sounds, privacy notice
 * and layout. The fixture installs a recording audio device, enters a battle and opens the panel
 * with the menu button. Each tap is then followed through the flag in memory, the save file and
 * the objects that show the state. The device must be installed before the battle starts, so that
 * the music's first start is recorded too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "audio/recording_device.h"
#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "harness/game_harness.h"
#include "hub/hub_services.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"
#include "services/nofity_panel.h"
#include "settings/setting_panel.h"

namespace md::testing {
namespace {

class SettingPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto device = std::make_unique<RecordingDevice>();
    // The list of started clips is shared with the device, so it stays readable after the device
    // has been moved into the engine.
    starts = device->starts;
    game.engine().SetAudioDevice(std::move(device));
    game.EnterBattle();
    game.Tap(*game.engine().Find("buttonMenu"));
    game.StepSeconds(0.2);
  }
  SettingPanel& panel() { return *GameManager::instance->gamePlayUIManager->settingPanel; }
  SettingData& settings() { return DatabaseControler::instance->Database.SettingData; }
  long Starts(const std::string& clip) const { return std::count(starts->begin(), starts->end(), clip); }
  // Settles any pending save before opening the file; reading straight after a tap could return
  // the previous state.
  nlohmann::json Saved() {
    game.SettleSave();
    std::ifstream in(game.SavePath());
    return nlohmann::json::parse(in)["SettingData"];
  }
  // The two knobs are separate objects with fixed resting places, 55 to the right for on and 55 to
  // the left for off, and exactly one is active. Both positions are checked, so a knob left
  // partway through its slide fails even while hidden.
  static void ExpectShows(const SettingFeature& feature, bool on, const std::string& what) {
    EXPECT_EQ(feature.switchOn->activeSelf(), on) << what;
    EXPECT_EQ(feature.switchOff->activeSelf(), !on) << what;
    EXPECT_EQ(feature.fill->activeSelf(), on) << what;
    EXPECT_FLOAT_EQ(feature.switchOn->transform.LocalPosition().x, 55) << what;
    EXPECT_FLOAT_EQ(feature.switchOff->transform.LocalPosition().x, -55) << what;
  }

  GameHarness game{1};
  std::shared_ptr<std::vector<std::string>> starts;
};

TEST_F(SettingPanelTest, TheMenuButtonOpensThePanelShowingTheSavedState) {
  EXPECT_TRUE(panel().gameObject().ActiveInHierarchy());
  ExpectShows(panel().music, settings().GetState_Music(), "music");
  ExpectShows(panel().sfx, settings().GetState_SFX(), "sfx");
  ExpectShows(panel().screenShake, settings().GetState_ScreenShake(), "screenShake");
  ExpectShows(panel().lowgraphic, settings().GetState_LowGraphic(), "lowgraphic");
}

TEST_F(SettingPanelTest, EachSwitchFlipsItsFlagSavesItAndShowsIt) {
  struct Case {
    const char* object;
    // Pointers to members let one loop cover the four switches, each row tying a button to its
    // panel part, its getter and its key in the save.
    SettingFeature SettingPanel::*feature;
    bool (SettingData::*get)() const;
    const char* key;
  };
  const Case cases[] = {
      {"musicSwitch", &SettingPanel::music, &SettingData::GetState_Music, "isMusicPlay"},
      {"sfxSwitch", &SettingPanel::sfx, &SettingData::GetState_SFX, "isSfxPlay"},
      {"screenShakeSwitch", &SettingPanel::screenShake, &SettingData::GetState_ScreenShake, "isSceenShake"},
      {"lowgraphicSwitch", &SettingPanel::lowgraphic, &SettingData::GetState_LowGraphic, "isLowGraphic"},
  };
  for (const Case& c : cases) {
    // Two flips test both directions whatever the starting state is, and leave the flag as it was
    // for the next row.
    for (int flip = 0; flip < 2; ++flip) {
      const bool before = (settings().*c.get)();
      game.Tap(*game.engine().Find(c.object));
      EXPECT_EQ((settings().*c.get)(), !before) << c.object;
      EXPECT_EQ(Saved()[c.key].get<bool>(), !before) << c.object << ": saved at once";
      // Gives the knob time to finish its slide; ExpectShows accepts resting positions only.
      game.StepSeconds(0.1);
      ExpectShows(panel().*c.feature, !before, c.object);
    }
  }
}

// The click follows the state before the tap: switching off is still heard, while switching on
// happens with effects muted. The count therefore rises by one on the first tap and stays there on
// the second.
TEST_F(SettingPanelTest, SwitchingSoundEffectsOffClicksAndOnIsSilent) {
  ASSERT_TRUE(settings().GetState_SFX());
  const long clicks = Starts("merge");
  game.Tap(*game.engine().Find("sfxSwitch"));
  EXPECT_EQ(Starts("merge"), clicks + 1) << "off: the click is heard";
  game.Tap(*game.engine().Find("sfxSwitch"));
  EXPECT_EQ(Starts("merge"), clicks + 1) << "on: silent";
}

// Muting works through the volume and leaves the source playing, so the track continues when the
// music returns. The single start of music_loop at the end shows that switching back on did not
// begin it again.
TEST_F(SettingPanelTest, TheMusicSwitchFadesTheTrackWithoutStoppingIt) {
  engine::AudioSource& music = *DatabaseControler::instance->audioManager->backgroundAudio.audioSource[0];
  game.Tap(*game.engine().Find("musicSwitch"));
  game.StepSeconds(1.0);
  EXPECT_FLOAT_EQ(music.GetVolume(), 0.0f);
  EXPECT_TRUE(music.isPlaying());
  game.Tap(*game.engine().Find("musicSwitch"));
  game.StepSeconds(1.0);
  EXPECT_FLOAT_EQ(music.GetVolume(), AudioManager::kMusicVolume);
  EXPECT_EQ(Starts("music_loop"), 1);
}

// The second tap comes without waiting for the first slide to finish. An animation left over from
// the first tap must not end by showing the wrong knob.
TEST_F(SettingPanelTest, QuickTapsEndOnTheLastState) {
  game.Tap(*game.engine().Find("lowgraphicSwitch"));
  game.Tap(*game.engine().Find("lowgraphicSwitch"));
  game.StepSeconds(0.2);
  ExpectShows(panel().lowgraphic, settings().GetState_LowGraphic(), "lowgraphic");
}

TEST_F(SettingPanelTest, PrivacyShowsTheNoticeAndCloseHidesThePanelWithAClick) {
  game.Tap(*game.engine().Find("gdprBtn"));
  NofityPanel& notice = *GameManager::instance->gamePlayUIManager->gamePlay_PanelContainer->nofityPanel;
  EXPECT_TRUE(notice.gameObject().ActiveInHierarchy());
  EXPECT_EQ(notice.mess->text, "CMP not available!");
  // The notice is confirmed first, so that it no longer lies over the panel when the close button
  // is tapped.
  game.Tap(notice.confirm->gameObject());

  // Counted after the notice is confirmed, so any sound from that button stays out of the
  // comparison.
  const long clicks = Starts("click");
  game.Tap(*game.engine().Find("closeBtn"));
  EXPECT_FALSE(panel().gameObject().ActiveInHierarchy());
  EXPECT_EQ(Starts("click"), clicks + 1);
}

TEST_F(SettingPanelTest, EveryControlIsAboveTheBannerBand) {
  for (const char* name : {"musicSwitch", "sfxSwitch", "screenShakeSwitch", "lowgraphicSwitch", "languageBtn",
                           "gdprBtn", "closeBtn"}) {
    engine::GameObject* control = game.engine().Find(name);
    ASSERT_TRUE(control) << name;
    // The canvas follows the camera at 100 canvas units per world unit.
    const float centre =
        (control->transform.Position().y - game.engine().mainCamera()->gameObject().transform.Position().y) *
        100;
    const float bottom = centre - control->GetComponent<engine::RectTransform>()->size.y / 2;
    EXPECT_GT(bottom, -780.0f) << name;
  }
}

}  // namespace
}  // namespace md::testing
