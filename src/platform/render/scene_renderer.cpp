/*
 * Turns one frame of the scene into painter calls, back to front: background, world drawables,
 * then UI. World drawables are gathered into a flat list, sorted, and draw themselves through a
 * WorldView; UI items arrive as a list whose order is kept, and are translated here into sprites,
 * boxes or text. Both passes depend on the engine's main camera, which also places UI elements,
 * through ElementRect. The two lists are members, so their storage is reused from frame to frame.
 */
#include "platform/render/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace engine {
namespace {

// A 1600x900 viewport over an 800x450 screen scales by 2, so screen point (100, 50) lands at (200,
// 900 - 100) = (200, 800). An empty screen size leaves the scale at 1 instead of dividing by zero.
Vector2 ToPixels(const Camera& camera, Vector3 world, Vector2 viewport) {
  const Vector2 screen = camera.WorldToScreenPoint(world);
  // The engine's screen space has y up, and may differ in size from the painter's pixels.
  const Vector2 size = camera.engine().backend().ScreenSize();
  const float sx = size.x > 0 ? viewport.x / size.x : 1, sy = size.y > 0 ? viewport.y / size.y : 1;
  return {screen.x * sx, viewport.y - screen.y * sy};
}

Color WithAlpha(Color c, float alpha) {
  return {c.r, c.g, c.b, c.a * alpha};
}

}  // namespace

// Projects the four local corners and takes their bounds, so a turned element yields the box
// around it and a mirrored one still has a positive size. On false, `out` is left untouched.
bool SceneRenderer::ElementRect(const Engine& engine, const GameObject& object, Vector2 viewport,
                                PixelRect& out) {
  const Camera* camera = engine.mainCamera();
  const auto* rect = object.GetComponent<RectTransform>();
  if (!camera || !rect) return false;
  const Rect local = rect->LocalRect();
  const Vector3 corners[4] = {{local.x, local.y, 0},
                              {local.x + local.width, local.y, 0},
                              {local.x, local.y + local.height, 0},
                              {local.x + local.width, local.y + local.height, 0}};
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (const Vector3& corner : corners) {
    const Vector2 p = ToPixels(*camera, object.transform.TransformPoint(corner), viewport);
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  out = {minX, minY, maxX - minX, maxY - minY};
  return true;
}

Vector2 WorldView::ToPixels(Vector3 world) const {
  return engine::ToPixels(*camera, world, viewport);
}

// Walks parents before children, which gives the order that later breaks sorting ties. An inactive
// or destroyed object drops its whole subtree, while a disabled or invisible drawable drops only
// itself.
void SceneRenderer::CollectWorld(GameObject& object) {
  if (!object.activeSelf() || object.IsDestroyed()) return;
  for (const auto& c : object.components())
    if (auto* drawable = dynamic_cast<WorldDrawable*>(c.get());
        drawable && drawable->enabled() && drawable->visible)
      world_.push_back({drawable, 0});
  for (const auto& child : object.children()) CollectWorld(*child);
}

void SceneRenderer::Render(Engine& engine, Painter& painter, Vector2 viewport) {
  const Camera* camera = engine.mainCamera();
  painter.Clear(camera ? camera->backgroundColor : Color{0, 0, 0, 1});
  // Without a camera the UI is skipped too, as no element could be placed.
  if (!camera) return;
  // The world first, by sorting order (stable: hierarchy order within one order).
  world_.clear();
  for (const auto& root : engine.roots())
    if (!root->GetComponent<Canvas>()) CollectWorld(*root);
  // A stable order without stable_sort's buffer, which it would take from the heap every frame.
  for (size_t i = 0; i < world_.size(); ++i) world_[i].place = i;
  std::sort(world_.begin(), world_.end(), [](const WorldItem& a, const WorldItem& b) {
    if (a.drawable->sortingOrder != b.drawable->sortingOrder)
      return a.drawable->sortingOrder < b.drawable->sortingOrder;
    return a.place < b.place;
  });
  // The last value is pixels per world unit: 900 pixels at an orthographicSize of 5 give 900 / 10
  // = 90.
  WorldView view{camera, viewport, viewport.y / (2 * camera->orthographicSize)};
  for (const WorldItem& item : world_) item.drawable->Draw(painter, view);

  engine.ui().SyncCanvases();
  engine.ui().CollectDrawList(items_);
  const GameObject* clipped = nullptr;
  for (const UIDrawItem& item : items_) {
    if (item.alpha <= 0) continue;
    // The clip is set only when the mask changes, so a run of items under one mask costs one call.
    // A mask that has no rectangle clips nothing.
    if (item.mask != clipped) {
      clipped = item.mask;
      PixelRect clip;
      if (clipped && ElementRect(engine, *clipped, viewport, clip))
        painter.SetClip(&clip);
      else
        painter.SetClip(nullptr);
    }
    Graphic& graphic = *item.graphic;
    PixelRect rect;
    if (!ElementRect(engine, graphic.gameObject(), viewport, rect)) continue;
    // Pixels per local unit of this element, for sizes that are not rectangles (fonts, radii).
    const auto* local = graphic.gameObject().GetComponent<RectTransform>();
    // An element 30 units high that covers 90 pixels gives 3, so a font size of 20 becomes 60
    // pixels.
    const float unit = local && local->size.y > 0 ? rect.height / local->size.y : 1;
    const Color color = WithAlpha(graphic.color, item.alpha);
    if (color.a <= 0) continue;
    if (graphic.DrawsItself()) {
      graphic.Draw(painter, rect, item.alpha);
    } else if (auto* image = dynamic_cast<Image*>(&graphic)) {
      if (!image->sprite.empty()) {
        SpriteDraw sprite;
        sprite.path = &image->sprite;
        sprite.rect = rect;
        sprite.tint = color;
        // The bounds in `rect` have lost any mirroring, so it is read back from the sign of the
        // world scale.
        sprite.flipX = graphic.transform().LossyScale().x < 0;
        sprite.fillMethod = image->fillMethod;
        sprite.fillAmount = image->fillAmount;
        painter.DrawSprite(sprite);
        continue;
      }
      PixelRect shown = rect;
      const float fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
      if (image->fillMethod == FillMethod::Horizontal) shown.width *= fill;
      // Fills from the bottom up, with y pointing down: at y 200, height 100 and fill 0.25, the
      // box starts at 275 and is 25 high, its lower edge still at 300.
      if (image->fillMethod == FillMethod::Vertical) {
        shown.y += shown.height * (1 - fill);
        shown.height *= fill;
      }
      if (shown.width <= 0 || shown.height <= 0) continue;
      // Held to half the shorter side: an 80x20 box asking for 16 gets 10.
      const float radius = std::min({image->cornerRadius * unit, shown.width / 2, shown.height / 2});
      painter.FillRoundedRect(shown, radius, color);
    } else if (auto* text = dynamic_cast<Text*>(&graphic)) {
      if (text->text.empty()) continue;
      TextDraw draw;
      draw.text = &text->text;
      draw.rect = rect;
      draw.pixelSize = text->fontSize * unit;
      draw.minPixelSize = draw.pixelSize * text->minFontScale;
      draw.alignment = text->alignment;
      draw.color = color;
      draw.outline = text->outline;
      // Fades with the item, but not with the text colour's own alpha.
      draw.outlineColor = WithAlpha(text->outlineColor, item.alpha);
      painter.DrawText(draw);
    }
  }
  if (clipped) painter.SetClip(nullptr);
}

}  // namespace engine
