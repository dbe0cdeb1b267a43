/*
 * Makes the object templates from which effects and one-shot sounds are built. A table ties each
 * PrefabsManager field to a build function and an optional clip, and one loop fills the fields
 * from it. The templates store functions, so nothing is created until one is used.
 */
#include "scenes/effect_templates.h"

#include "audio/audio_manager.h"
#include "audio/play_audio_controller.h"
#include "audio/sfx_prefab_manager.h"
#include "combat/effect_template_names.h"
#include "combat/pool_object.h"
#include "combat/prefabs_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "scenes/effects/effect_looks.h"

namespace md::scenes {
namespace {

using engine::GameObject;

constexpr float kOwnSoundVolume = 0.5f;

using Build = GameObject* (*)(engine::Engine&, GameObject*);

struct Look {
  // A pointer to a member, so the loop can assign any template field without naming it.
  engine::ObjectTemplate PrefabsManager::*field;
  const char* name;
  Build build;
  const char* clip = nullptr;  // its own sound, where no handler sounds it
};

// The rest of a line: the look (in effects::), then its clip where it has one.
#define MD_LOOK(field, ...) Look{&PrefabsManager::field, #field, effects::__VA_ARGS__},

const Look kLooks[] = {MD_EFFECT_TEMPLATES(MD_LOOK)};

#undef MD_LOOK

}  // namespace

void FillEffectTemplates(PrefabsManager& prefabs, const engine::ClipLibrary* clips) {
  for (const Look& look : kLooks) {
    // Looked up once, now; the template keeps the handle, so the library pointer is not needed
    // later. With no library or no clip name the handle is null and the effect gets no audio
    // components.
    engine::ClipHandle clip = look.clip && clips ? clips->Get(look.clip) : nullptr;
    prefabs.*look.field = {look.name, [build = look.build, clip](engine::Engine& engine, GameObject* parent) {
                             GameObject* root = build(engine, parent);
                             if (clip) {
                               auto* source = root->AddComponent<engine::AudioSource>();
                               source->clip = clip;
                               source->volume = kOwnSoundVolume;
                               root->AddComponent<PlayAudioController>();
                             }
                             return root;
                           }};
  }
}

engine::ObjectTemplate MeleeFxTemplate(AudioManager* audio) {
  // The template may outlive the audio manager, so it holds a weak reference and tests it at each
  // build. Once the manager is gone, the hit still appears, with a source that has no clip.
  return {"MeleeFx", [audio = engine::Weak<AudioManager>(audio)](engine::Engine& engine, GameObject* parent) {
            GameObject* root = effects::BuildMeleeHit(engine, parent);
            auto* source = root->AddComponent<engine::AudioSource>();
            source->clip = audio ? audio->clips().Get("punch") : nullptr;
            source->volume = kOwnSoundVolume;
            auto* pooled = root->AddComponent<PoolObject>();
            pooled->poolType = PoolType::MeleeFx;
            pooled->deactivationDelay = 1;
            return root;
          }};
}

// The source is left without a clip, so whoever spawns the object has to supply the sound.
engine::ObjectTemplate OneShotSoundTemplate() {
  return {"SFXPrefab", [](engine::Engine& engine, GameObject* parent) {
            GameObject* root = engine.CreateObject("SFXPrefab", parent);
            root->AddComponent<engine::AudioSource>();
            root->AddComponent<SFXPrefabManager>();
            return root;
          }};
}

}  // namespace md::scenes
