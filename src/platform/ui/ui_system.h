#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace engine {

class Button;
class Canvas;
class Engine;
class Graphic;
class KeyShortcut;

// One element to draw, in drawing order, with the opacity of its canvas groups applied.
struct UIDrawItem {
  Graphic* graphic;
  float alpha;
  bool receivesPointer;              // raycast target, and no canvas group above turns hits off
  const GameObject* mask = nullptr;  // the nearest RectMask above, which clips it
};

// Drawing order and click routing of the canvases.
class UISystem {
 public:
  explicit UISystem(Engine& engine) : engine_(engine) {}

  // Moves each canvas over the main camera.
  void SyncCanvases();
  // Every graphic of every active canvas, bottom first; overriding subtrees come last by order.
  void CollectDrawList(std::vector<UIDrawItem>& out) const;
  // The topmost graphic under a screen point that receives the pointer.
  Graphic* HitTest(Vector2 screen) const;
  // The button that a click at this point would reach (may be non-interactable); null if none.
  Button* ButtonAt(Vector2 screen) const;

  // Input phase: a press and release over the same interactable button clicks it.
  void ProcessPointer();
  // The press of this frame (or the one still held) is the second tap of a quick double tap on a
  // control that the first tap closed or covered: nothing under it takes it. Parts that read the pointer
  // themselves ask this too.
  bool PressSwallowed() const { return swallowed_; }
  // Whether a press at this point now would be swallowed so (automated players wait it out).
  bool WouldSwallowPressAt(Vector2 screen) const;

  // Key phase: a key press that KeyShortcuts answer presses the highest of their buttons that nothing
  // covers, and is taken; a press that none answers stays for the game's own parts.
  void ProcessKeys();
  // Presses `button` as a tap on its centre would, if it is clickable and on top there. False if not.
  bool PressIfOnTop(Button& button);

 private:
  void Collect(GameObject& object, float alpha, bool hits, const GameObject* mask,
               std::vector<UIDrawItem>& out, std::vector<std::pair<int, GameObject*>>& overrides,
               bool isOverrideRoot) const;
  Button* ClickTarget(const Graphic& graphic) const;
  // The draw list's index (in scratch_) of the topmost graphic under a screen point that receives the
  // pointer, or -1.
  int TopIndexAt(Vector2 screen) const;
  // Where `button` lies in the draw list when it is what a tap on its centre reaches, else -1.
  int RankOnTop(const Button& button) const;
  // A click would reach it: interactable, active, and no canvas group above turns clicks off.
  static bool Clickable(const Button& button);

  Engine& engine_;
  Weak<Button> pressed_;
  Vector2 pressedAt_;
  // A press that travels this far (viewport pixels per 1920 of height) is a drag, not a click.
  static constexpr float kDragCancel = 24;
  // A second tap this soon (unscaled seconds) and this near (units per 1920 of height) after a click
  // that closed or covered its own control belongs to that control, which has gone; like a phone's
  // double tap.
  static constexpr double kDoubleTapSeconds = 0.3;
  static constexpr float kDoubleTapSlop = 150;
  bool swallowed_ = false;
  double closedAt_ = -1e9;
  Vector2 closedPoint_;
  // The roots' canvases, found again only when the roots change (a battle has dozens of roots, and
  // the canvases follow the camera at least twice a frame).
  std::vector<Canvas*> canvases_;
  uint64_t canvasesOf_ = ~uint64_t{0};  // the roots' version they were found for
  uint64_t syncedAt_ = ~uint64_t{0};    // the roots' version the pointer phase last placed them for
  std::vector<KeyShortcut*> shortcuts_;
  mutable std::vector<UIDrawItem> scratch_;
  mutable std::vector<std::pair<int, GameObject*>> canvasScratch_;
  mutable std::vector<std::pair<int, GameObject*>> overrideScratch_;
};

}  // namespace engine
