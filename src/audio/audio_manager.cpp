#include "audio/audio_manager.h"

#include "app/database_controler.h"
#include "audio/sfx_prefab_manager.h"
#include "platform/core/engine.h"

namespace md {

void AudioManager::Awake() {
  const std::string presets = engine().ContentPath("audio/presets.json");
  loading_ = std::async(std::launch::async, [presets, stop = stopLoading_] {
    auto loaded = std::make_unique<Loaded>();
    loaded->log.SetEcho(false);
    loaded->log.SetCapture(true);
    loaded->library.SetCancel(stop.get());
    loaded->library.Load(presets, loaded->log);
    loaded->library.SetCancel(nullptr);
    return loaded;
  });
}

// Nobody will listen any more: let the worker stop early instead of waiting for every sound.
void AudioManager::OnDestroy() {
  stopLoading_->store(true);
}

const engine::ClipLibrary& AudioManager::clips() {
  if (!loaded_) {
    loaded_ = loading_.valid() ? loading_.get() : std::make_unique<Loaded>();
    for (const auto& line : loaded_->log.captured()) engine().log.Write(line.level, line.text);
    if (prefabsSfx.audioClips.empty()) prefabsSfx.audioClips.push_back(loaded_->library.Get("whoosh"));
  }
  return loaded_->library;
}

void AudioManager::PlayPrefabSFX(const engine::ClipHandle& audioClip, float value) {
  const DatabaseControler* hub = DatabaseControler::instance;
  if (!hub || !hub->Database.SettingData.GetState_SFX()) return;
  engine::GameObject* copy =
      engine().Instantiate(prefabsSfx.soundPrefabs, transform().Position(), &gameObject());
  if (!copy) return;
  auto* sound = copy->GetComponent<SFXPrefabManager>();
  if (!sound) {
    // Nothing would ever remove it.
    engine().log.Error("the one-shot sound template has no SFXPrefabManager");
    engine().Destroy(copy);
    return;
  }
  sound->Init(audioClip, value);
}

}  // namespace md
