#include "scenes/fighter_assets.h"

#include "platform/anim/animator_controller.h"
#include "platform/anim/skeleton_data.h"

namespace md::scenes {

std::shared_ptr<const engine::SkeletonData> FighterSkeleton(engine::Engine& engine) {
  return engine.assets.Get<engine::SkeletonData>("anim/fighter.json", [&engine] {
    return engine::SkeletonData::Load(engine.ContentPath("anim/fighter.json"), engine.log);
  });
}

std::shared_ptr<const engine::AnimatorController> FighterController(engine::Engine& engine) {
  return engine.assets.Get<engine::AnimatorController>("anim/fighter_controller.json", [&engine] {
    return engine::AnimatorController::Load(engine.ContentPath("anim/fighter_controller.json"), engine.log);
  });
}

}  // namespace md::scenes
