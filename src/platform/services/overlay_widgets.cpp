/*
 * Builds UI objects in layers: MakeRect has the engine create a named, sized object under a
 * parent, and the image and text builders add their component to such an object. A button is in
 * turn an image with a text child. Nothing is kept here; callers get a plain pointer to the
 * component, whose gameObject() leads back to the object.
 */
#include "platform/services/overlay_widgets.h"

namespace engine::overlay {

GameObject* MakeRect(Engine& engine, GameObject* parent, std::string name, Vector2 position, Vector2 size) {
  GameObject* object = engine.CreateObject(std::move(name), parent);
  // Relative to the parent, so moving a parent carries its children along.
  object->transform.SetLocalPosition(position);
  object->AddComponent<RectTransform>()->size = size;
  return object;
}

Image* MakeImage(Engine& engine, GameObject* parent, std::string name, Vector2 position, Vector2 size,
                 Color color, std::string sprite, float cornerRadius) {
  auto* image = MakeRect(engine, parent, std::move(name), position, size)->AddComponent<Image>();
  image->color = color;
  image->sprite = std::move(sprite);
  image->cornerRadius = cornerRadius;
  return image;
}

Image* MakeDecor(Engine& engine, GameObject* parent, std::string name, Vector2 position, Vector2 size,
                 Color color, std::string sprite, float cornerRadius) {
  Image* image =
      MakeImage(engine, parent, std::move(name), position, size, color, std::move(sprite), cornerRadius);
  // Cleared after MakeImage, which leaves the component's default in place.
  image->raycastTarget = false;
  return image;
}

Text* MakeText(Engine& engine, GameObject* parent, std::string name, Vector2 position, Vector2 size,
               std::string text, float fontSize, Color color, TextAlignment alignment) {
  auto* label = MakeRect(engine, parent, std::move(name), position, size)->AddComponent<Text>();
  label->text = std::move(text);
  label->fontSize = fontSize;
  label->color = color;
  label->alignment = alignment;
  return label;
}

Button* MakeTextButton(Engine& engine, GameObject* parent, std::string name, Vector2 position, Vector2 size,
                       Color face, std::string shape, std::string caption, float fontSize,
                       Color captionColor) {
  Image* image = MakeImage(engine, parent, std::move(name), position, size, face, std::move(shape));
  // The caption is narrower than the face by half its height, so a 200 by 40 button gives 180 for
  // text; size.x must exceed size.y / 2 to keep that width positive.
  MakeText(engine, &image->gameObject(), "caption", {0, 0}, {size.x - size.y / 2, size.y}, std::move(caption),
           fontSize, captionColor);
  return image->gameObject().AddComponent<Button>();
}

}  // namespace engine::overlay
