/*
 * Flattens the active canvases into one list in drawing order and answers taps and shortcut keys
 * from that same list, so what is drawn on top is also what gets pressed. Hit tests rebuild the
 * list in scratch_ and search it from the end; an index into it holds only until the next rebuild.
 * The pointer phase compares the button under the press with the one under the release, while the
 * key phase ranks candidate buttons by their index. Both need the canvases placed over the camera
 * first, since hits are tested in world space.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/key_shortcut.h"
#include "platform/ui/pointer_aim.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"

namespace engine {
namespace {

// Lowest order first, equal ones as they came. An insertion sort: these lists hold a handful, and
// std::stable_sort would ask for a buffer on every hit test.
void SortByOrder(std::vector<std::pair<int, GameObject*>>& items) {
  for (size_t i = 1; i < items.size(); ++i)
    for (size_t j = i; j > 0 && items[j].first < items[j - 1].first; --j) std::swap(items[j], items[j - 1]);
}

}  // namespace

void UISystem::SyncCanvases() {
  const Camera* camera = engine_.mainCamera();
  if (!camera) return;
  const Vector3 center = camera->ViewCenter();
  const float unit = Canvas::UnitFor(*camera);
  // The cached pointers are raw, so they are used only for the roots version they were found in.
  if (canvasesOf_ != engine_.rootsVersion()) {
    canvasesOf_ = engine_.rootsVersion();
    canvases_.clear();
    for (const auto& root : engine_.roots())
      if (auto* canvas = root->GetComponent<Canvas>()) canvases_.push_back(canvas);
  }
  for (Canvas* canvas : canvases_) canvas->FollowView(center, unit);
}

// Walks depth first, parents before children, so a child draws over its parent and later siblings
// over earlier ones. Alpha, hits and mask go down by value, so a group affects its own subtree and
// not its siblings.
void UISystem::Collect(GameObject& object, float alpha, bool hits, const GameObject* mask,
                       std::vector<UIDrawItem>& out, std::vector<std::pair<int, GameObject*>>& overrides,
                       bool isOverrideRoot) const {
  if (!object.activeSelf() || object.IsDestroyed()) return;
  const uint32_t kinds = object.componentKinds();
  // An overriding subtree is set aside for CollectDrawList, which calls back with isOverrideRoot
  // set; without that flag it would be set aside again and not drawn.
  if (!isOverrideRoot && (kinds & kDrawOrderKind)) {
    if (auto* order = object.GetComponent<DrawOrderOverride>();
        order && order->enabled() && order->overrideSorting) {
      overrides.emplace_back(order->sortingOrder, &object);
      return;
    }
  }
  if (kinds & kCanvasGroupKind)
    if (auto* group = object.GetComponent<CanvasGroup>(); group && group->enabled()) {
      // Nested groups multiply: 0.5 inside 0.5 draws at 0.25. Hits, once turned off, stay off
      // further down.
      alpha *= group->alpha;
      hits = hits && group->blocksRaycasts;
    }
  // Most elements hold one graphic or none: the remembered first and second answer for them; only an
  // element with more casts its components from the second on.
  if (Graphic* first = (kinds & kGraphicKind) ? object.GetComponent<Graphic>() : nullptr) {
    if (first->enabled()) out.push_back({first, alpha, hits && first->raycastTarget, mask});
    if (Graphic* second = object.GetSecondComponent<Graphic>()) {
      const auto& components = object.components();
      size_t i = 0;
      while (components[i].get() != second) ++i;
      for (; i < components.size(); ++i)
        if (auto* graphic =
                components[i].get() == second ? second : dynamic_cast<Graphic*>(components[i].get());
            graphic && graphic->enabled())
          out.push_back({graphic, alpha, hits && graphic->raycastTarget, mask});
    }
  }
  // Set after the element's own graphics are listed, so a mask clips its descendants but not
  // itself. An inner mask replaces the outer one.
  if (kinds & kRectMaskKind) mask = &object;
  for (const auto& child : object.children()) Collect(*child, alpha, hits, mask, out, overrides, false);
}

void UISystem::CollectDrawList(std::vector<UIDrawItem>& out) const {
  out.clear();
  std::vector<std::pair<int, GameObject*>>& overrides = overrideScratch_;
  std::vector<std::pair<int, GameObject*>>& canvases = canvasScratch_;
  canvases.clear();
  for (const auto& root : engine_.roots())
    if (const auto* canvas = root->GetComponent<Canvas>())
      canvases.emplace_back(canvas->sortingOrder, root.get());
  SortByOrder(canvases);
  for (const auto& [order, root] : canvases) {
    overrides.clear();
    Collect(*root, 1, true, nullptr, out, overrides, false);
    // Overriding subtrees keep the opacity and hit rules of the groups above them.
    SortByOrder(overrides);
    // Goes by index and copies the pointer out because Collect may append nested overrides to this
    // list, which can move its storage; those are reached later in the same loop.
    for (size_t i = 0; i < overrides.size(); ++i) {
      GameObject* object = overrides[i].second;
      float alpha = 1;
      bool hits = true;
      // Starts at the parent, since Collect applies the object's own group; starting at the object
      // would count its alpha twice.
      for (GameObject* p = object->parent(); p; p = p->parent()) {
        if (auto* group = p->GetComponent<CanvasGroup>(); group && group->enabled()) {
          alpha *= group->alpha;
          hits = hits && group->blocksRaycasts;
        }
      }
      const GameObject* mask = nullptr;
      for (GameObject* p = object->parent(); p && !mask; p = p->parent())
        if (p->GetComponent<RectMask>()) mask = p;
      Collect(*object, alpha, hits, mask, out, overrides, true);
    }
  }
}

Button* UISystem::ClickTarget(const Graphic& graphic) const {
  for (GameObject* o = &graphic.gameObject(); o; o = o->parent()) {
    // A disabled button is passed over in favour of one further up, but a non-interactable one is
    // returned and so still stops the tap.
    if (auto* button = o->GetComponent<Button>(); button && button->enabled()) return button;
    if (o->GetComponent<Canvas>()) break;
  }
  return nullptr;
}

int UISystem::TopIndexAt(Vector2 screen) const {
  const Camera* camera = engine_.mainCamera();
  if (!camera) return -1;
  const Vector3 world = camera->ScreenToWorldPoint(screen);
  CollectDrawList(scratch_);
  // The last item drawn is the topmost, so the first match from the end wins.
  for (size_t i = scratch_.size(); i-- > 0;) {
    const UIDrawItem& item = scratch_[i];
    if (!item.receivesPointer) continue;
    auto* rect = item.graphic->gameObject().GetComponent<RectTransform>();
    if (!rect || !rect->ContainsWorldPoint(world)) continue;
    // The point must also lie inside the mask's rectangle, so the part of an element scrolled out
    // of view takes no taps.
    if (item.mask)
      if (auto* clip = item.mask->GetComponent<RectTransform>(); clip && !clip->ContainsWorldPoint(world))
        continue;
    return static_cast<int>(i);
  }
  return -1;
}

Graphic* UISystem::HitTest(Vector2 screen) const {
  const int top = TopIndexAt(screen);
  return top < 0 ? nullptr : scratch_[static_cast<size_t>(top)].graphic;
}

Button* UISystem::ButtonAt(Vector2 screen) const {
  const Graphic* hit = HitTest(screen);
  return hit ? ClickTarget(*hit) : nullptr;
}

bool UISystem::WouldSwallowPressAt(Vector2 screen) const {
  const float screenHeight = engine_.backend().ScreenSize().y;
  const float toUnits = screenHeight > 0 ? 1920 / screenHeight : 1;
  // Both limits must hold. On a screen 960 pixels high toUnits is 2, so a second tap 60 pixels
  // away measures 120 and is swallowed, while one 80 away measures 160 and is not.
  return engine_.clock.unscaledTime - closedAt_ < kDoubleTapSeconds &&
         (screen - closedPoint_).Length() * toUnits < kDoubleTapSlop;
}

void UISystem::ProcessPointer() {
  const Input& input = engine_.input;
  // Whoever moves the camera brings the canvases along, and the renderer does before drawing: a frame
  // without pointer input needs them here only when new roots may hold a canvas not placed yet.
  if (input.GetMouseButtonDown() || input.GetMouseButton() || input.GetMouseButtonUp() ||
      input.wheel() != 0 || syncedAt_ != engine_.rootsVersion()) {
    SyncCanvases();
    syncedAt_ = engine_.rootsVersion();
  }
  const float screenHeight = engine_.backend().ScreenSize().y;
  const float toUnits = screenHeight > 0 ? 1920 / screenHeight : 1;
  // A tap pressed and let go in one frame asks twice about one point with nothing changed between.
  bool asked = false;
  Vector2 askedAt;
  Button* answer = nullptr;
  // Remembers the answer for the last point asked. It holds only until Click runs, which may
  // change the screen, so the check after the click calls ButtonAt directly.
  const auto buttonAt = [&](Vector2 point) {
    if (!asked || point != askedAt) {
      asked = true;
      askedAt = point;
      answer = ButtonAt(point);
    }
    return answer;
  };
  if (input.GetMouseButtonDown()) {
    // Decided once at the press and kept until the next one, so PressSwallowed gives the same
    // answer throughout a hold.
    swallowed_ = WouldSwallowPressAt(input.mousePosition());
    pressed_ = swallowed_ ? nullptr : buttonAt(input.mousePosition());
    pressedAt_ = input.mousePosition();
  }
  // Straight distance from the press point, not the path length: on a 960-pixel-high screen the
  // limit of 24 units is 12 pixels.
  const float travel = (input.mousePosition() - pressedAt_).Length() * toUnits;
  // Dropped for good: bringing the finger back to the button does not restore the click.
  if (input.GetMouseButton() && travel > kDragCancel) pressed_ = nullptr;  // it became a drag
  if (input.GetMouseButtonUp()) {
    if (travel > kDragCancel) pressed_ = nullptr;
    Button* pressed = pressed_.Get();
    // Cleared before the early returns below, so no press outlives its release.
    pressed_ = nullptr;
    if (!pressed || pressed != buttonAt(input.mousePosition())) return;
    if (!Clickable(*pressed)) return;
    // Click may destroy the button, so afterwards it is reached only through this weak handle.
    const Weak<Button> clicked = pressed;
    pressed->Click();
    // The click closed the screen it was on (a dialog's button), or opened one over it: what now lies
    // there is not its.
    if (const Button* still = clicked.Get();
        !still || !still->IsActiveAndEnabled() || ButtonAt(input.mousePosition()) != still) {
      closedAt_ = engine_.clock.unscaledTime;
      closedPoint_ = input.mousePosition();
    }
  }
}

}  // namespace engine

namespace engine {
namespace {

void CollectShortcuts(GameObject& object, std::vector<KeyShortcut*>& out) {
  if (!object.activeSelf() || object.IsDestroyed()) return;
  if (object.componentKinds() & kKeyShortcutKind)
    if (auto* shortcut = object.GetComponent<KeyShortcut>(); shortcut && shortcut->enabled())
      out.push_back(shortcut);
  for (const auto& child : object.children()) CollectShortcuts(*child, out);
}

}  // namespace

// Looks at state only, not at what covers the button; RankOnTop answers that. A group with
// interactable off refuses the click here, though its graphics can still be hit and so block what
// lies beneath.
bool UISystem::Clickable(const Button& button) {
  if (!button.interactable || !button.IsActiveAndEnabled()) return false;
  // Groups above may turn clicks off.
  for (const GameObject* o = &button.gameObject(); o; o = o->parent())
    if (auto* group = o->GetComponent<CanvasGroup>(); group && group->enabled() && !group->interactable)
      return false;
  return true;
}

// The rank is the index of the graphic hit, which may be a child of the button such as its label.
// Each call rebuilds the draw list, so ranks compare only while the UI stays unchanged between
// calls.
int UISystem::RankOnTop(const Button& button) const {
  const std::optional<Vector2> centre = ScreenCentreOf(engine_, button.gameObject());
  if (!centre) return -1;
  const int top = TopIndexAt(*centre);
  if (top < 0 || ClickTarget(*scratch_[static_cast<size_t>(top)].graphic) != &button) return -1;
  return top;
}

bool UISystem::PressIfOnTop(Button& button) {
  // The cheap state check goes first, sparing a draw list rebuild for a button that could not be
  // clicked anyway.
  if (!Clickable(button) || RankOnTop(button) < 0) return false;
  button.Click();
  return true;
}

void UISystem::ProcessKeys() {
  Input& input = engine_.input;
  if (!input.anyKeyDown()) return;
  // Button centres are tested through the camera, so the canvases must be in place before any
  // ranking.
  SyncCanvases();
  shortcuts_.clear();
  for (const auto& root : engine_.roots())
    if (root->GetComponent<Canvas>()) CollectShortcuts(*root, shortcuts_);
  if (shortcuts_.empty()) return;
  for (const KeyEvent& press : input.untakenKeys()) {
    if (press.alt) continue;
    Button* best = nullptr;
    int bestRank = -1;
    for (const KeyShortcut* shortcut : shortcuts_) {
      Button* button = shortcut->Answers(press.key) ? shortcut->target() : nullptr;
      if (!button || !Clickable(*button)) continue;
      // Starting from -1, a covered button can never win. Of ranks 12 and 30 the 30 is kept, being
      // drawn later.
      if (const int rank = RankOnTop(*button); rank > bestRank) {
        best = button;
        bestRank = rank;
      }
    }
    if (!best) continue;
    // Taken before the click, so code that the click runs finds the key already used.
    input.TakeKey(press.key);
    best->Click();
  }
}

}  // namespace engine
