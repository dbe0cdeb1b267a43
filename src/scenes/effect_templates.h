#pragma once

#include "platform/audio/clip_library.h"
#include "platform/core/object_template.h"

namespace md {
class AudioManager;
class PrefabsManager;
}  // namespace md

namespace md::scenes {

// The battle's effects, drawn from shapes that grow, spin, pulse and fade; each copy removes itself
// after its time, a projectile on impact. Fills every template but `slotItem`, which is the board's.
// `clips` null: the effects that carry their own sound stay silent.
void FillEffectTemplates(PrefabsManager& prefabs, const engine::ClipLibrary* clips);

// The pooled melee impact: shows for a second, then returns to the hub's pool. Its clip is taken
// from `audio` as each copy is built, which happens once the clips are ready.
engine::ObjectTemplate MeleeFxTemplate(AudioManager* audio);

// The one-shot sound object that AudioManager::PlayPrefabSFX copies.
engine::ObjectTemplate OneShotSoundTemplate();

}  // namespace md::scenes
