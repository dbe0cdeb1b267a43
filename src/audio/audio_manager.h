#pragma once

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <vector>

#include "platform/audio/clip_library.h"
#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/object_template.h"
#include "platform/core/random.h"

namespace engine {
class AudioSource;
}

namespace md {

// One sound group: its clips by index and the sources its sounds take in turn.
struct SourceInfo {
  std::vector<engine::ClipHandle> audioClips;
  std::vector<engine::AudioSource*> audioSource;
  uint8_t currentIndexSource = 0;
  float currentValueVolume = 0;  // music only: the volume last set by PlayBackgroundAudio
};

// One-shot sounds: objects that play one clip and remove themselves when it ends.
struct SFXPrefabInfo {
  std::vector<engine::ClipHandle> audioClips;  // entry 0: the teleport sound
  engine::ObjectTemplate soundPrefabs;         // carries an AudioSource and an SFXPrefabManager
};

// Music and sounds. The presets are read at start-up off the main thread (the first call that needs
// them waits); each clip is synthesised when first played (see ClipLibrary). The two switches of the
// save are read at each call.
class AudioManager : public engine::Component {
 public:
  void Awake() override;
  void OnDestroy() override;

  void Init();
  void PlayBackgroundAudio(int index, float volumeValue = 0.5f);
  void TurnOn_BackgroundAudio();
  void SetMute_BackgroundAudio();
  void SetVolume_BackgroundAudio(float value);
  void Stop_BackgroundAudio();
  void PlayInter(uint8_t index, float volumeValue, float pan = 0);
  void StopInter();
  void PlaySFX(uint8_t index, float volume = 1.0f);

  SourceInfo interestialAudio;
  SourceInfo backgroundAudio;
  SourceInfo sfxAudio;
  SFXPrefabInfo prefabsSfx;

  // A sound that outlives its caller: a copy of `prefabsSfx.soundPrefabs` under this object plays
  // `audioClip` once at about volume `value`, placed at `pan` (-1 left to 1 right). Each play differs
  // a little in pitch and level, so a sound repeated in quick succession does not drone; of one clip
  // at most kMaxCopies sound at once, the oldest giving way. Nothing at all while sound effects are off.
  void PlayPrefabSFX(const engine::ClipHandle& audioClip, float value, float pan = 0);
  // A play's own small difference in pitch and level, at `pan`: for sounds that effects play on
  // their own sources.
  engine::Voicing Varied(float pan = 0);
  // The music sits under the effects, loud enough to carry the game between fights.
  static constexpr float kMusicVolume = 0.36f;
  static constexpr int kMaxCopies = 2;
  // A fighter's sounds lean towards its side of the screen: the player's left, the opponent's right.
  static constexpr float kFighterPan = 0.35f;
  static float FighterPan(bool opponent) { return opponent ? kFighterPan : -kFighterPan; }
  static constexpr float kPitchSpread = 0.04f;  // up to about two thirds of a semitone either way
  static constexpr float kQuietest = 0.8f;      // the level of a play, at most about 2 dB down

  // The clips (lengths known, samples made when first needed); waits for the presets the first time
  // if they are not read yet. Fills the groups' empty clip lists from them.
  const engine::ClipLibrary& clips();

 private:
  // Fades `source` to `to` in `seconds`, replacing any fade it had; optionally stops it at the end.
  void Fade(engine::AudioSource& source, float to, float seconds, bool stopAtEnd);

  struct Loaded {
    engine::ClipLibrary library;
    engine::Log log;  // what the worker had to say, told on the main thread
  };
  std::future<std::unique_ptr<Loaded>> loading_;
  std::shared_ptr<std::atomic<bool>> stopLoading_ = std::make_shared<std::atomic<bool>>(false);
  std::unique_ptr<Loaded> loaded_;
  int lastInter_ = -1;  // the jingle source PlayInter started last
  // The variations' own stream, seeded from the run's seed: the same run sounds the same, and the
  // game's draws are the same whether sound effects are on or off.
  engine::Random variation_;
};

}  // namespace md
