#include "combat/pooler_manager.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace md {

void PoolerManager::Init() {
  for (const engine::WeakObject& copy : copies_)
    if (engine::GameObject* object = copy.Get()) engine().Destroy(object);
  copies_.clear();
  poolDic.clear();

  // One scope for all copies: they are hidden before they wake, so none plays its sound now.
  engine::Engine::BuildScope scope(engine());
  for (const Pool& pool : listPool) {
    const std::string key = Name(pool.tag);
    if (poolDic.contains(key)) {
      engine().log.Error("pool " + key + " is listed twice; the first one serves");
      continue;
    }
    engine::FifoQueue<engine::WeakObject>& queue = poolDic[key];
    if (!pool.prefabsPool) {
      engine().log.Error("pool " + key + " has no template");
      continue;
    }
    for (int i = 0; i < pool.size; ++i) {
      engine::GameObject* copy =
          engine().Instantiate(pool.prefabsPool, transform().Position(), &gameObject());
      if (!copy) break;
      copy->SetActive(false);
      queue.push_back(copy);
      copies_.push_back(copy);
    }
  }
}

engine::GameObject* PoolerManager::SpawnFormPool(PoolType tag, engine::Vector3 position) {
  const std::string key = Name(tag);
  engine::GameObject* object = nullptr;
  if (auto it = poolDic.find(key); it != poolDic.end()) {
    engine::FifoQueue<engine::WeakObject>& queue = it->second;
    while (!object && !queue.empty()) {
      object = queue.front().Get();
      queue.pop_front();
    }
  }
  if (!object) {
    // Not an error: more impacts at once than copies; this one shows nothing.
    engine().log.Info(key + "Overload");
    return nullptr;
  }
  object->transform.SetPosition(position);
  object->SetActive(true);
  return object;
}

void PoolerManager::ReturnPool(const std::string& tag, engine::GameObject* objectToDestroy) {
  if (!objectToDestroy || objectToDestroy->IsDestroyed()) return;
  engine::FifoQueue<engine::WeakObject>& queue = poolDic[tag];
  // Queued twice, one copy would be handed out for two impacts.
  const bool queued = std::any_of(queue.begin(), queue.end(), [objectToDestroy](const engine::WeakObject& o) {
    return o.Get() == objectToDestroy;
  });
  if (!queued) queue.push_back(objectToDestroy);
  objectToDestroy->SetActive(false);
}

}  // namespace md
