/*
 * Small builders that the screens are put together from. They stack: MakeRect creates the object
 * with its place and size, MakeImage and MakeText add something to draw, and MakeLabel and
 * MakeButton build on those. Text comes in two forms, a ready string or a GameText whose id and
 * arguments go through SetText. The closing helpers wire a popup's button to the back key and to a
 * tap on its dim.
 */
#include "scenes/ui_factory.h"

#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/key_shortcut.h"
#include "text/localized_text.h"

namespace md::scenes {

// `position` is local to the parent, so moving a parent carries all that was built under it.
engine::GameObject* MakeRect(engine::Engine& engine, engine::GameObject* parent, std::string name,
                             engine::Vector2 position, engine::Vector2 size) {
  engine::GameObject* object = engine.CreateObject(std::move(name), parent);
  object->transform.SetLocalPosition(position);
  object->AddComponent<engine::RectTransform>()->size = size;
  return object;
}

engine::Image* MakeImage(engine::Engine& engine, engine::GameObject* parent, std::string name,
                         engine::Vector2 position, engine::Vector2 size, engine::Color color,
                         std::string sprite) {
  engine::GameObject* object = MakeRect(engine, parent, std::move(name), position, size);
  auto* image = object->AddComponent<engine::Image>();
  image->color = color;
  image->sprite = std::move(sprite);
  return image;
}

engine::Text* MakeText(engine::Engine& engine, engine::GameObject* parent, std::string name,
                       engine::Vector2 position, engine::Vector2 size, std::string text, float fontSize,
                       engine::Color color) {
  engine::GameObject* object = MakeRect(engine, parent, std::move(name), position, size);
  auto* label = object->AddComponent<engine::Text>();
  label->text = std::move(text);
  label->fontSize = fontSize;
  label->color = color;
  return label;
}

// The plain text with a dark outline added, so it stays readable over art.
engine::Text* MakeLabel(engine::Engine& engine, engine::GameObject* parent, std::string name,
                        engine::Vector2 position, engine::Vector2 size, std::string text, float fontSize,
                        engine::Color color) {
  engine::Text* label =
      MakeText(engine, parent, std::move(name), position, size, std::move(text), fontSize, color);
  label->outline = true;
  label->outlineColor = {0.1f, 0.04f, 0.12f, 0.95f};
  return label;
}

// The explicit empty std::string picks the string overload above; passing `text` on would call
// this function again without end. SetText then fills in the words.
engine::Text* MakeText(engine::Engine& engine, engine::GameObject* parent, std::string name,
                       engine::Vector2 position, engine::Vector2 size, GameText text, float fontSize,
                       engine::Color color) {
  engine::Text* label =
      MakeText(engine, parent, std::move(name), position, size, std::string(), fontSize, color);
  SetText(*label, text.id, std::move(text.args));
  return label;
}

// Goes through the string form of MakeLabel, not MakeText, to get the outline too.
engine::Text* MakeLabel(engine::Engine& engine, engine::GameObject* parent, std::string name,
                        engine::Vector2 position, engine::Vector2 size, GameText text, float fontSize,
                        engine::Color color) {
  engine::Text* label =
      MakeLabel(engine, parent, std::move(name), position, size, std::string(), fontSize, color);
  SetText(*label, text.id, std::move(text.args));
  return label;
}

// Image and button share one object, so the art's rectangle is also the tap area.
engine::Button* MakeButton(engine::Engine& engine, engine::GameObject* parent, std::string name,
                           engine::Vector2 position, engine::Vector2 size, const char* art) {
  engine::Image* image =
      MakeImage(engine, parent, std::move(name), position, size, engine::Color::White(), art);
  return image->gameObject().AddComponent<engine::Button>();
}

// Each call adds another KeyShortcut, so a button already given to MakeClosable should not be
// passed here as well.
void PressOnBack(engine::Button* button) {
  if (!button) return;
  button->gameObject().AddComponent<engine::KeyShortcut>()->keys = {engine::Key::Escape, engine::Key::Back};
}

// The keys are wired before the null check on purpose of order: without a dim, the close button
// still gets them. Without a close button nothing is wired.
void MakeClosable(engine::GameObject* dim, engine::Button* close) {
  PressOnBack(close);
  if (!dim || !close) return;
  // The dim clicks the close button instead of closing anything itself, so whatever listens to
  // that button runs either way. The raw pointer requires `close` to live as long as the dim can
  // be tapped.
  dim->AddComponent<engine::Button>()->AddListener([close] {
    // A close button that is disabled or hidden blocks the dim as well.
    if (close->interactable && close->IsActiveAndEnabled()) close->Click();
  });
}

// The two objects are created without a parent, and only the canvas is returned, as the parent for
// the scene's interface.
engine::GameObject* MakeCameraAndCanvas(engine::Engine& engine, const std::string& canvasName) {
  engine::GameObject* cameraObject = engine.CreateObject("mainCamera");
  cameraObject->AddComponent<engine::Camera>()->orthographicSize = 9.6f;
  engine::GameObject* canvas = engine.CreateObject(canvasName);
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::RectTransform>()->size = engine::Canvas::kReferenceResolution;
  return canvas;
}

}  // namespace md::scenes
