/*
 * Hands out the fighter's skeleton and animator controller through the engine's asset store, keyed
 * by content path, with a way to start parsing the skeleton early under the key the later request
 * uses.
 */
#include "scenes/fighter_assets.h"

#include "platform/anim/animator_controller.h"
#include "platform/anim/skeleton_data.h"
#include "platform/core/asset_preload.h"

namespace md::scenes {
namespace {

constexpr const char* kFighterRig = "anim/fighter.json";
// Within the lobby's loading bar (at least a second), well before the battle can be asked for.
constexpr double kRigHandOverSeconds = 0.5;

}  // namespace

std::shared_ptr<const engine::SkeletonData> FighterSkeleton(engine::Engine& engine) {
  return engine.assets.Get<engine::SkeletonData>(kFighterRig, [&engine] {
    return engine::SkeletonData::Load(engine.ContentPath(kFighterRig), engine.log);
  });
}

void PreloadFighterSkeleton(engine::Engine& engine) {
  // Resolved here and captured by value, because the loader runs on a worker thread: it then needs
  // nothing from the engine and writes to the log it is given.
  const std::string path = engine.ContentPath(kFighterRig);
  engine::PreloadAsset<engine::SkeletonData>(
      engine, kFighterRig, [path](engine::Log& log) { return engine::SkeletonData::Load(path, log); },
      kRigHandOverSeconds);
}

std::shared_ptr<const engine::AnimatorController> FighterController(engine::Engine& engine) {
  return engine.assets.Get<engine::AnimatorController>("anim/fighter_controller.json", [&engine] {
    return engine::AnimatorController::Load(engine.ContentPath("anim/fighter_controller.json"), engine.log);
  });
}

}  // namespace md::scenes
