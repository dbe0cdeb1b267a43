#pragma once

#include <string>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace engine::overlay {

// The few UI builders the ad overlay needs (the scene builders' helpers live above the engine).
GameObject* MakeRect(Engine& engine, GameObject* parent, std::string name, Vector2 position, Vector2 size);
Image* MakeImage(Engine& engine, GameObject* parent, std::string name, Vector2 position, Vector2 size,
                 Color color, std::string sprite = {}, float cornerRadius = 0);
// Decoration that must not swallow taps meant for what lies under it.
Image* MakeDecor(Engine& engine, GameObject* parent, std::string name, Vector2 position, Vector2 size,
                 Color color, std::string sprite = {}, float cornerRadius = 0);
Text* MakeText(Engine& engine, GameObject* parent, std::string name, Vector2 position, Vector2 size,
               std::string text, float fontSize, Color color,
               TextAlignment alignment = TextAlignment::Center);
// A face (a white shape tinted `face`) with a centred caption; the button is on the face.
Button* MakeTextButton(Engine& engine, GameObject* parent, std::string name, Vector2 position, Vector2 size,
                       Color face, std::string shape, std::string caption, float fontSize,
                       Color captionColor);

constexpr Color Rgb(unsigned hex, float alpha = 1) {
  return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
          static_cast<float>(hex & 0xff) / 255.0f, alpha};
}

}  // namespace engine::overlay
