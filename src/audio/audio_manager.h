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

// Music and sounds. The clips are synthesised at start-up, off the main thread; the first call that
// needs them waits for them. The two switches of the save are read at each call.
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
  void PlayInter(uint8_t index, float volumeValue);
  void StopInter();
  void PlaySFX(uint8_t index, float volume = 1.0f);

  SourceInfo interestialAudio;
  SourceInfo backgroundAudio;
  SourceInfo sfxAudio;
  SFXPrefabInfo prefabsSfx;

  // A sound that outlives its caller: a copy of `prefabsSfx.soundPrefabs` under this object plays
  // `audioClip` once at volume `value`. Nothing at all while sound effects are off.
  void PlayPrefabSFX(const engine::ClipHandle& audioClip, float value);

  // The synthesised clips; waits for them the first time if they are not ready yet. Fills the
  // groups' empty clip lists from them.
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
};

}  // namespace md
