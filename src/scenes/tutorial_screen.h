#pragma once

#include "platform/core/engine.h"

namespace md {
class TutorialManager;
}

namespace md::scenes {

// The tutorial's layer over the battle: the dim, the two hands, the last step's bubble, the skip
// button and its dialog, all hidden until a step shows them.
TutorialManager* BuildTutorial(engine::Engine& engine, engine::GameObject* parent);

}  // namespace md::scenes
