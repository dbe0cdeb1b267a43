/*
 * Ties one device voice to a component's life: the voice opens on first need, is silenced when the
 * component is disabled and is given back on destruction.
 */
#include "platform/audio/audio_source.h"

#include "platform/core/engine.h"

namespace engine {

bool AudioSource::OpenVoice() {
  // Play may come before Awake when the source is added inside a build scope.
  if (voice_ < 0 && !closed_) voice_ = engine().audio().OpenVoice();
  return voice_ >= 0;
}

void AudioSource::Awake() {
  OpenVoice();
}

void AudioSource::OnEnable() {
  if (playOnEnable) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::OnDestroy() {
  if (voice_ >= 0) engine().audio().CloseVoice(voice_);
  voice_ = -1;
  // Keeps a Play that comes after destruction from opening a voice that nothing would close.
  closed_ = true;
}

void AudioSource::Play() {
  if (!IsActiveAndEnabled() || !OpenVoice()) return;
  // The field is public, so it may have been set out of range without SetVolume.
  volume = Clamped(volume);
  if (!clip || clip->Frames() == 0) {
    // With nothing to play, the voice still drops the sound it had.
    engine().audio().Stop(voice_);
    return;
  }
  engine().audio().Play(voice_, clip, volume, loop, voicing);
}

void AudioSource::Stop() {
  if (voice_ >= 0) engine().audio().Stop(voice_);
}

bool AudioSource::isPlaying() const {
  return voice_ >= 0 && engine().audio().IsPlaying(voice_);
}

void AudioSource::SetVolume(float value) {
  volume = Clamped(value);
  if (voice_ >= 0) engine().audio().SetVolume(voice_, volume);
}

}  // namespace engine
