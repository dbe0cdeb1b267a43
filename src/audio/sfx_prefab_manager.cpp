/*
 * Init starts the clip and sets isActive; Update then polls the source and destroys the whole
 * object once it no longer plays.
 */
#include "audio/sfx_prefab_manager.h"

#include <utility>

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"

namespace md {

void SFXPrefabManager::Awake() {
  audioSource = gameObject().GetComponent<engine::AudioSource>();
}

void SFXPrefabManager::Init(engine::ClipHandle audioClip, float value, engine::Voicing voicing) {
  // Made inside someone else's build, the copy has not woken yet.
  if (!audioSource) audioSource = gameObject().GetComponent<engine::AudioSource>();
  if (audioSource) {
    audioSource->clip = std::move(audioClip);
    audioSource->volume = value;
    audioSource->voicing = voicing;
    audioSource->Play();
  }
  // Set even without a source, so Update still removes a copy that cannot play.
  isActive = true;
}

bool SFXPrefabManager::Plays(const engine::ClipHandle& clip) const {
  return isActive && audioSource && audioSource->clip == clip && audioSource->isPlaying();
}

void SFXPrefabManager::Silence() {
  if (audioSource) audioSource->Stop();
}

void SFXPrefabManager::Update() {
  // Until Init has run isActive is false, so a copy still waiting for its clip is kept.
  if (isActive && (!audioSource || !audioSource->isPlaying())) engine().Destroy(&gameObject());
}

}  // namespace md
