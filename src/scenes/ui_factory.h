#pragma once

#include <string>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "text/text_table.h"

namespace md::scenes {

// The gold of titles, coins and highlights across the game's screens.
inline constexpr engine::Color kGold{1.0f, 0.86f, 0.4f, 1};

// Small helpers that build UI elements the way the scene builders need them.
engine::GameObject* MakeRect(engine::Engine& engine, engine::GameObject* parent, std::string name,
                             engine::Vector2 position, engine::Vector2 size);
engine::Image* MakeImage(engine::Engine& engine, engine::GameObject* parent, std::string name,
                         engine::Vector2 position, engine::Vector2 size, engine::Color color,
                         std::string sprite = {});
engine::Text* MakeText(engine::Engine& engine, engine::GameObject* parent, std::string name,
                       engine::Vector2 position, engine::Vector2 size, std::string text, float fontSize,
                       engine::Color color = engine::Color::White());
// Text with the game's dark outline, for labels over art.
engine::Text* MakeLabel(engine::Engine& engine, engine::GameObject* parent, std::string name,
                        engine::Vector2 position, engine::Vector2 size, std::string text, float fontSize,
                        engine::Color color = engine::Color::White());
// One of the game's texts with its placeholders' values.
struct GameText {
  GameText(TextId textId, std::vector<TextArg> textArgs = {}) : id(textId), args(std::move(textArgs)) {}
  TextId id;
  std::vector<TextArg> args;
};
// The same, showing one of the game's texts in the language shown (and the next one chosen).
engine::Text* MakeText(engine::Engine& engine, engine::GameObject* parent, std::string name,
                       engine::Vector2 position, engine::Vector2 size, GameText text, float fontSize,
                       engine::Color color = engine::Color::White());
engine::Text* MakeLabel(engine::Engine& engine, engine::GameObject* parent, std::string name,
                        engine::Vector2 position, engine::Vector2 size, GameText text, float fontSize,
                        engine::Color color = engine::Color::White());
// A picture that is a button.
engine::Button* MakeButton(engine::Engine& engine, engine::GameObject* parent, std::string name,
                           engine::Vector2 position, engine::Vector2 size, const char* art);
// Esc and a phone's back button press `button` (a panel's close, a dialog's cancel) while nothing
// covers it.
void PressOnBack(engine::Button* button);
// A panel with a close button: Esc and the back button press it, and so does a tap on `dim`, the
// dimmed outside of the panel's box.
void MakeClosable(engine::GameObject* dim, engine::Button* close);
// A camera at the origin showing the 1080 x 1920 canvas at 100 canvas units per world unit,
// and the canvas that follows it.
engine::GameObject* MakeCameraAndCanvas(engine::Engine& engine, const std::string& canvasName);

}  // namespace md::scenes
