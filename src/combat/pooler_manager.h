#pragma once

#include <map>
#include <string>
#include <vector>

#include "data/enums.h"
#include "platform/core/component.h"
#include "platform/core/fifo_queue.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/object_template.h"

namespace md {

// Hidden copies of frequent effects, made once at start-up and reused, so a fight creates no new
// objects for them. Lives on the hub: the copies are its children and survive scene loads.
class PoolerManager : public engine::Component {
 public:
  struct Pool {
    PoolType tag = PoolType::MeleeFx;
    engine::ObjectTemplate prefabsPool;
    int size = 0;
  };

  std::vector<Pool> listPool;
  // Oldest returned first. Weak, so a copy destroyed from outside is skipped instead of shown.
  std::map<std::string, engine::FifoQueue<engine::WeakObject>> poolDic;

  // Builds every pool of `listPool`; a second call replaces the copies of the first.
  void Init();
  // The front copy of the pool, moved to `position` and shown; null when none is left.
  engine::GameObject* SpawnFormPool(PoolType tag, engine::Vector3 position);
  // Hides the copy and queues it at the back of pool `tag`.
  void ReturnPool(const std::string& tag, engine::GameObject* objectToDestroy);

 private:
  std::vector<engine::WeakObject> copies_;
};

}  // namespace md
