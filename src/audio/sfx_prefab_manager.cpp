/*
 * Plays the clip given to Init on the object's own source, then checks at each update whether it
 * has ended and destroys the object.
 */
#include "audio/sfx_prefab_manager.h"

#include <utility>

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"

namespace md {

void SFXPrefabManager::Awake() {
  audioSource = gameObject().GetComponent<engine::AudioSource>();
}

void SFXPrefabManager::Init(engine::ClipHandle audioClip, float value) {
  // Made inside someone else's build, the copy has not woken yet.
  if (!audioSource) audioSource = gameObject().GetComponent<engine::AudioSource>();
  if (audioSource) {
    audioSource->clip = std::move(audioClip);
    audioSource->volume = value;
    audioSource->Play();
  }
  // Update ignores the object until this is set. It is set without a source too, so that such a
  // copy is still removed.
  isActive = true;
}

void SFXPrefabManager::Update() {
  if (isActive && (!audioSource || !audioSource->isPlaying())) engine().Destroy(&gameObject());
}

}  // namespace md
