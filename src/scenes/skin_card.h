#pragma once

#include <string>

#include "platform/core/engine.h"

namespace md {
class SkinItem;
}

namespace md::scenes {

inline constexpr engine::Vector2 kSkinCardSize{280, 392};

// A card as the collection, the unlock popup and the level reward use it: the fighter (dark until
// beaten), stars, power, the lock, the unlock burst and the equipped mark.
SkinItem* BuildCard(engine::Engine& engine, engine::GameObject* parent, std::string name, engine::Vector2 at);
// A hidden full-screen popup: a dimming layer over the game and a framed panel of `size`.
engine::GameObject* BuildPopup(engine::Engine& engine, engine::GameObject* parent, const char* name,
                               engine::Vector2 size);

}  // namespace md::scenes
