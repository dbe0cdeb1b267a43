#include <optional>
#include <string>

#include "engine_fixture.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/key_shortcut.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace engine::testing {
namespace {

KeyEvent Press(Key key, bool alt = false) {
  KeyEvent press;
  press.key = key;
  press.alt = alt;
  return press;
}

// A canvas with buttons that keys press, and a part of the game that reads the keys left over.
class KeyInputTest : public EngineTest {
 protected:
  KeyInputTest() {
    engine_.CreateObject("camera")->AddComponent<Camera>()->orthographicSize = 9.6f;
    canvas = engine_.CreateObject("canvas");
    canvas->AddComponent<Canvas>();
    auto* game = engine_.CreateObject("game")->AddComponent<Probe>();
    game->onUpdate = [this] {
      if (engine_.input.GetKeyDown(Key::Escape)) ++escapesLeft;
    };
  }
  Button* MakeButton(GameObject* parent, const char* name, Vector2 position, int* clicks,
                     std::initializer_list<Key> keys) {
    GameObject* object = engine_.CreateObject(name, parent);
    object->transform.SetLocalPosition(position);
    object->AddComponent<RectTransform>()->size = {200, 100};
    object->AddComponent<Image>();
    auto* button = object->AddComponent<Button>();
    button->AddListener([clicks] { ++*clicks; });
    object->AddComponent<KeyShortcut>()->keys = keys;
    return button;
  }
  // A full-screen panel drawn above what exists so far.
  GameObject* MakePanel(const char* name) {
    GameObject* panel = engine_.CreateObject(name, canvas);
    panel->AddComponent<RectTransform>()->size = {1080, 1920};
    panel->AddComponent<Image>();
    return panel;
  }
  void Send(KeyEvent press) {
    backend_.InjectKey(press);
    Step();
  }
  GameObject* canvas;
  int escapesLeft = 0;
};

// A key presses the button that is on top where it lies; a panel over it takes the key from it, and
// the panel's own button (drawn highest) gets it; a key no shortcut can use is left to the game.
TEST_F(KeyInputTest, AKeyReachesOnlyTheScreenOnTop) {
  int menu = 0, close = 0, fight = 0;
  MakeButton(canvas, "menu", {400, 800}, &menu, {Key::Escape, Key::Back});
  MakeButton(canvas, "fight", {0, -700}, &fight, {Key::Return, Key::Space});
  Send(Press(Key::Escape));
  EXPECT_EQ(menu, 1);
  EXPECT_EQ(escapesLeft, 0);  // taken: the game under it never sees it
  GameObject* panel = MakePanel("panel");
  MakeButton(panel, "close", {300, 500}, &close, {Key::Escape, Key::Back});
  Send(Press(Key::Back));
  Send(Press(Key::Return));
  EXPECT_EQ(close, 1);
  EXPECT_EQ(menu, 1);
  EXPECT_EQ(fight, 0);  // covered by the panel
  panel->SetActive(false);
  Send(Press(Key::Space));
  Send(Press(Key::Return, true));  // Alt+Return is not Return
  EXPECT_EQ(fight, 1);
  // A panel without a button for the key: nothing under it gets the key, the game may use it.
  MakePanel("notice");
  Send(Press(Key::Escape));
  EXPECT_EQ(menu, 1);
  EXPECT_EQ(escapesLeft, 1);
}

// A button that could not be clicked (disabled, or in a group that turns clicks off) takes no key,
// and one brought in front of a panel does.
TEST_F(KeyInputTest, OnlyAClickableButtonTakesTheKey) {
  int clicks = 0;
  Button* button = MakeButton(canvas, "button", {0, 0}, &clicks, {Key::Escape});
  button->interactable = false;
  Send(Press(Key::Escape));
  button->interactable = true;
  button->gameObject().AddComponent<CanvasGroup>()->interactable = false;
  Send(Press(Key::Escape));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(escapesLeft, 2);
  button->gameObject().GetComponent<CanvasGroup>()->interactable = true;
  MakePanel("dim");
  Send(Press(Key::Escape));
  EXPECT_EQ(clicks, 0);
  auto* front = button->gameObject().AddComponent<DrawOrderOverride>();
  front->overrideSorting = true;
  Send(Press(Key::Escape));
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(engine_.ui().PressIfOnTop(*button));
  EXPECT_EQ(clicks, 2);
}

// Key names are SDL's, in any case, "_" for a space, "Alt+" for Alt held; the rest are refused.
TEST(KeyNames, ReadAsSdlSpellsThem) {
  const struct {
    const char* name;
    std::optional<Key> key;
    bool alt;
  } cases[] = {{"Escape", Key::Escape, false},    {"escape", Key::Escape, false},
               {"AC Back", Key::Back, false},     {"ac_back", Key::Back, false},
               {"Return", Key::Return, false},    {"Alt+Return", Key::Return, true},
               {"alt+return", Key::Return, true}, {"Keypad Enter", Key::KeypadEnter, false},
               {"0", Key::Digit0, false},         {"=", Key::Equals, false},
               {"-", Key::Minus, false},          {"F11", Key::F11, false},
               {"Q", std::nullopt, false},        {"Alt+", std::nullopt, false},
               {"", std::nullopt, false},         {"Return ", std::nullopt, false}};
  for (const auto& c : cases) {
    const std::optional<KeyEvent> press = ParseKeyPress(c.name);
    ASSERT_EQ(press.has_value(), c.key.has_value()) << c.name;
    if (!press) continue;
    EXPECT_EQ(press->key, *c.key) << c.name;
    EXPECT_EQ(press->alt, c.alt) << c.name;
    EXPECT_EQ(ParseKeyPress(KeyPressWord(*press))->key, *c.key) << c.name;  // a recording reads back
  }
}

}  // namespace
}  // namespace engine::testing
