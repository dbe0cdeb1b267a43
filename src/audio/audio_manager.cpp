#include "audio/audio_manager.h"

#include <string_view>

#include "audio/sfx_prefab_manager.h"
#include "audio/sound_index.h"
#include "hub/database_controler.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace md {
namespace {

constexpr std::string_view kMusicClip = "music_loop";
constexpr uint64_t kVariationSalt = 0x736f756e64ull;  // keeps the sounds' stream apart from the game's

// The clip behind each index of each group. Where no clip fits exactly, the closest one stands in.
struct ClipNames {
  std::vector<std::string_view> sfx, inter, music, prefab;
};
const ClipNames& Names() {
  static const ClipNames names{
      // In the order of sound::Sfx, sound::Jingle and sound::kMusicTrack.
      .sfx = {"click", "coin", "ko", "merge"},
      .inter = {"panel_jingle", "charge_jingle"},
      .music = {kMusicClip},
      .prefab = {"teleport"},  // 0: the teleport (FX_Tele)
  };
  return names;
}

// A list that already has entries is kept as it is, so clips put there beforehand win over the
// names.
void Fill(std::vector<engine::ClipHandle>& clips, const std::vector<std::string_view>& names,
          const engine::ClipLibrary& library) {
  if (!clips.empty()) return;
  for (std::string_view name : names) clips.push_back(library.Get(name));
}

bool SfxOn() {
  const DatabaseControler* hub = DatabaseControler::instance;
  return hub && hub->Database.SettingData.GetState_SFX();
}

bool MusicOn() {
  const DatabaseControler* hub = DatabaseControler::instance;
  return hub && hub->Database.SettingData.GetState_Music();
}

}  // namespace

void AudioManager::Awake() {
  variation_.Seed(engine().random.seed() ^ kVariationSalt);
  const std::string presets = engine().ContentPath("audio/presets.json");
  // The music takes a good part of a second to synthesise and is wanted as the loading bar ends:
  // where someone listens, its making starts as soon as the presets are read.
  const bool heard = engine().audio().Heard();
  loading_ = std::async(std::launch::async, [presets, stop = stopLoading_, heard] {
    auto loaded = std::make_unique<Loaded>();
    loaded->log.SetEcho(false);
    loaded->log.SetCapture(true);
    loaded->library.SetCancel(stop.get());
    loaded->library.Load(presets, loaded->log);
    loaded->library.SetCancel(nullptr);
    if (const engine::ClipHandle music = loaded->library.Get(kMusicClip); heard && music) music->Prepare();
    return loaded;
  });
}

// Nobody will listen any more: let the worker stop early instead of waiting for every sound.
void AudioManager::OnDestroy() {
  // A future from std::async waits for its task when it is destroyed, so destroying the manager
  // still joins the worker; the flag only shortens that wait.
  stopLoading_->store(true);
}

const engine::ClipLibrary& AudioManager::clips() {
  if (!loaded_) {
    // A future gives its result once, which is why it is kept in loaded_. If Awake never ran there
    // is no future to wait for, and an empty library is used.
    loaded_ = loading_.valid() ? loading_.get() : std::make_unique<Loaded>();
    for (const auto& line : loaded_->log.captured()) engine().log.Write(line.level, line.text);
    const ClipNames& names = Names();
    Fill(sfxAudio.audioClips, names.sfx, loaded_->library);
    Fill(interestialAudio.audioClips, names.inter, loaded_->library);
    Fill(backgroundAudio.audioClips, names.music, loaded_->library);
    Fill(prefabsSfx.audioClips, names.prefab, loaded_->library);
  }
  return loaded_->library;
}

// Starts from the volume the source has now, so replacing a running fade causes no jump. Going
// from 0.2 to 0, the volume at t = 0.5 is 0.1.
void AudioManager::Fade(engine::AudioSource& source, float to, float seconds, bool stopAtEnd) {
  engine::TweenManager& tweens = engine().tweens;
  tweens.Kill(&source);  // a newer fade wins, and an older stop no longer happens
  const float from = source.GetVolume();
  engine::AudioSource* target = &source;
  engine::Tween& tween = tweens.Create(&source.gameObject(), &source, seconds, [target, from, to](float t) {
    target->SetVolume(engine::Lerp(from, to, t));
  });
  if (stopAtEnd) tween.OnComplete([target] { target->Stop(); });
}

void AudioManager::Init() {
  PlayBackgroundAudio(sound::kMusicTrack, kMusicVolume);
}

void AudioManager::PlayBackgroundAudio(int index, float volumeValue) {
  clips();
  backgroundAudio.currentValueVolume = volumeValue;
  engine::AudioSource& source = *backgroundAudio.audioSource[0];
  // A fade-out still running would pull the new volume down and then stop the track.
  engine().tweens.Kill(&source);
  source.SetVolume(volumeValue);
  source.clip = backgroundAudio.audioClips[static_cast<size_t>(index)];
  // Clip and volume are set even with music off, so TurnOn_BackgroundAudio can start the track
  // later.
  if (MusicOn()) source.Play();
}

// A muted track is still playing, so it only fades back, for example from 0 to 0.2, and does not
// restart. A track that was stopped or never started is played from here.
void AudioManager::TurnOn_BackgroundAudio() {
  SetVolume_BackgroundAudio(backgroundAudio.currentValueVolume);
  engine::AudioSource& source = *backgroundAudio.audioSource[0];
  if (!source.isPlaying()) source.Play();
}

// Leaves currentValueVolume alone, because TurnOn_BackgroundAudio needs it to find the way back.
void AudioManager::SetMute_BackgroundAudio() {
  SetVolume_BackgroundAudio(0);
}

void AudioManager::SetVolume_BackgroundAudio(float value) {
  Fade(*backgroundAudio.audioSource[0], value, 1.0f, false);
}

void AudioManager::Stop_BackgroundAudio() {
  Fade(*backgroundAudio.audioSource[0], 0, 3.0f, true);
}

void AudioManager::PlayInter(uint8_t index, float volumeValue, float pan) {
  clips();
  const uint8_t at = interestialAudio.currentIndexSource;
  engine::AudioSource& source = *interestialAudio.audioSource[at];
  source.SetVolume(volumeValue);
  source.voicing = {pan, 1, 1};
  source.clip = interestialAudio.audioClips[index];
  if (!SfxOn()) return;
  engine().tweens.Kill(&source);  // a fading jingle must not stop the new one
  source.Play();
  lastInter_ = at;
  interestialAudio.currentIndexSource = static_cast<uint8_t>((at + 1) % interestialAudio.audioSource.size());
}

void AudioManager::StopInter() {
  // -1 means no jingle has played yet. Only the latest one is faded; an earlier one on another
  // source plays on.
  if (lastInter_ < 0) return;
  Fade(*interestialAudio.audioSource[static_cast<size_t>(lastInter_)], 0, 4.0f, true);
}

void AudioManager::PlaySFX(uint8_t index, float volume) {
  // Checked before clips(), so with effects off this call does not wait for the worker.
  if (!SfxOn()) return;
  clips();
  const uint8_t at = sfxAudio.currentIndexSource;
  engine::AudioSource& source = *sfxAudio.audioSource[at];
  source.SetVolume(volume);
  source.clip = sfxAudio.audioClips[index];
  source.Play();
  // With three sources the fourth sound takes source 0 again and cuts off whatever still plays
  // there.
  sfxAudio.currentIndexSource = static_cast<uint8_t>((at + 1) % sfxAudio.audioSource.size());
}

engine::Voicing AudioManager::Varied(float pan) {
  const float pitch = 1 + variation_.Range(-kPitchSpread, kPitchSpread);
  const float level = variation_.Range(kQuietest, 1.0f);
  return {pan, pitch, level};
}

void AudioManager::PlayPrefabSFX(const engine::ClipHandle& audioClip, float value, float pan) {
  if (!SfxOn()) return;
  // Drawn for every play, even one with no clip, so what follows does not depend on the clips.
  const engine::Voicing voicing = Varied(pan);
  if (audioClip) {
    // The oldest copies of this clip give way (children are in the order they were made).
    std::vector<SFXPrefabManager*> same;
    for (const auto& child : gameObject().children()) {
      auto* other = child->IsDestroyed() ? nullptr : child->GetComponent<SFXPrefabManager>();
      if (other && other->Plays(audioClip)) same.push_back(other);
    }
    for (size_t i = 0; i + kMaxCopies <= same.size(); ++i) same[i]->Silence();
  }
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
  sound->Init(audioClip, value, voicing);
}

}  // namespace md
