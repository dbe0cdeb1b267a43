#include "combat/pool_object.h"

#include "combat/pooler_manager.h"
#include "hub/hub_services.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"

namespace md {
namespace {

// The engine's timing tolerance: sixty float steps of 1/60 s leave a residue just above zero.
constexpr float kTimeEpsilon = 1e-6f;

}  // namespace

void PoolObject::Awake() {
  audioSource = gameObject().GetComponent<engine::AudioSource>();
}

void PoolObject::OnEnable() {
  remainingDeactivationTime = deactivationDelay;
  PlayAudio();
}

void PoolObject::PlayAudio() {
  DatabaseControler* hub = DatabaseControler::instance;
  if (!audioSource || !hub || !hub->Database.SettingData.GetState_SFX()) return;
  // The same hit many times a fight: each sounds a little different.
  if (hub->audioManager) audioSource->voicing = hub->audioManager->Varied();
  audioSource->Play();
}

void PoolObject::Update() {
  if (remainingDeactivationTime <= kTimeEpsilon)
    OnDeActive();
  else
    remainingDeactivationTime -= engine().clock.deltaTime;
}

void PoolObject::OnDeActive() {
  const DatabaseControler* hub = DatabaseControler::instance;
  if (hub && hub->poolerManager)
    hub->poolerManager->ReturnPool(Name(poolType), &gameObject());
  else
    gameObject().SetActive(false);  // no pool to go back to: at least stop showing
}

}  // namespace md
