/*
 * Looks up the object's AudioSource once in Awake and plays it at each enable; without a source or
 * a hub it stays silent.
 */
#include "audio/play_audio_controller.h"

#include "app/database_controler.h"
#include "platform/audio/audio_source.h"

namespace md {

void PlayAudioController::Awake() {
  audioSource = gameObject().GetComponent<engine::AudioSource>();
}

void PlayAudioController::OnEnable() {
  PlayAudio();
}

void PlayAudioController::PlayAudio() {
  const DatabaseControler* hub = DatabaseControler::instance;
  if (audioSource && hub && hub->Database.SettingData.GetState_SFX()) audioSource->Play();
}

}  // namespace md
