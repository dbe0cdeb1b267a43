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

namespace md {

// One-shot sounds: objects that play one clip and remove themselves when it ends.
struct SFXPrefabInfo {
  std::vector<engine::ClipHandle> audioClips;  // entry 0: the teleport sound
  engine::ObjectTemplate soundPrefabs;         // carries an AudioSource and an SFXPrefabManager
};

// Music and sounds. The clips are synthesised at start-up, off the main thread; playing them arrives
// with the audio work, so until then every call is silent.
class AudioManager : public engine::Component {
 public:
  void Awake() override;
  void OnDestroy() override;

  void PlayBackgroundAudio(int index, float volumeValue = 0.5f) {
    (void)index;
    (void)volumeValue;
  }
  void PlaySFX(uint8_t index, float volume = 1.0f) {
    (void)index;
    (void)volume;
  }
  // Jingles (1: the charge) arrive with the audio work; silent until then.
  void PlayInter(uint8_t index, float volumeValue) {
    (void)index;
    (void)volumeValue;
  }

  SFXPrefabInfo prefabsSfx;

  // A sound that outlives its caller: a copy of `prefabsSfx.soundPrefabs` under this object plays
  // `audioClip` once at volume `value`. Nothing at all while sound effects are off.
  void PlayPrefabSFX(const engine::ClipHandle& audioClip, float value);

  // The synthesised clips; waits for them the first time if they are not ready yet. Fills the
  // one-shot clips (entry 0, the teleport) from them.
  const engine::ClipLibrary& clips();

 private:
  struct Loaded {
    engine::ClipLibrary library;
    engine::Log log;  // what the worker had to say, told on the main thread
  };
  std::future<std::unique_ptr<Loaded>> loading_;
  std::shared_ptr<std::atomic<bool>> stopLoading_ = std::make_shared<std::atomic<bool>>(false);
  std::unique_ptr<Loaded> loaded_;
};

}  // namespace md
