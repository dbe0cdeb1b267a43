#pragma once

// The scenes by the index they are registered and loaded under.
namespace md::scenes {

constexpr int kLobbyScene = 0;
constexpr int kBattleScene = 1;

}  // namespace md::scenes
