#pragma once

#include <memory>

#include "platform/core/engine.h"

namespace engine {
class AnimatorController;
class SkeletonData;
}  // namespace engine

namespace md::scenes {

// The fighter rig and its controller, loaded once a run and shared by fighters and cards.
std::shared_ptr<const engine::SkeletonData> FighterSkeleton(engine::Engine& engine);
std::shared_ptr<const engine::AnimatorController> FighterController(engine::Engine& engine);
// Parses the rig on a worker thread for FighterSkeleton (the battle's load would otherwise wait for it).
void PreloadFighterSkeleton(engine::Engine& engine);

}  // namespace md::scenes
