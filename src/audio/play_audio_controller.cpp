/*
 * Plays the AudioSource on its own object at each enable, and stays silent without a source, a hub
 * or the sound-effects setting.
 */
#include "audio/play_audio_controller.h"

#include "hub/hub_services.h"
#include "platform/audio/audio_source.h"

namespace md {

void PlayAudioController::Awake() {
  audioSource = gameObject().GetComponent<engine::AudioSource>();
}

void PlayAudioController::OnEnable() {
  PlayAudio();
}

void PlayAudioController::PlayAudio() {
  DatabaseControler* hub = DatabaseControler::instance;
  if (!audioSource || !hub || !hub->Database.SettingData.GetState_SFX()) return;
  // Drawn anew for each play; without an audio manager the previous voicing stays.
  if (hub->audioManager) audioSource->voicing = hub->audioManager->Varied();
  audioSource->Play();
}

}  // namespace md
