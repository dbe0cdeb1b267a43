#pragma once

#include "platform/core/component.h"

namespace md {

class LoadingPanel;
class NofityPanel;
class PlayGameButton;

// The two screens that start-up uses.
class Lobby_PanelContainer : public engine::Component {
 public:
  LoadingPanel* loadingPanel = nullptr;
  PlayGameButton* playGameButton = nullptr;
  NofityPanel* nofityPanel = nullptr;  // above the others: what start-up must tell the player
  void Init() {}
};

// Root of the lobby screens.
class Lobby_UIManager : public engine::Component {
 public:
  Lobby_PanelContainer* lobby_PanelContainer = nullptr;
  void Init() {
    if (lobby_PanelContainer) lobby_PanelContainer->Init();
  }
};

// The lobby's remaining screens are empty shells.
class Lobby_ButtonContainer : public engine::Component {
 public:
  PlayGameButton* playGameButton = nullptr;
  void Init() {}
};
class Lobby_TopUI : public engine::Component {
 public:
  void Init() {}
};
class Lobby_MiddleUI : public engine::Component {
 public:
  void Init() {}
};
class Lobby_BottomUI : public engine::Component {
 public:
  void Init() {}
};
class LoginPanel : public engine::Component {};
class ShopPanel : public engine::Component {};
class ShopButton : public engine::Component {};
class LeaderboardPanel : public engine::Component {};

}  // namespace md
