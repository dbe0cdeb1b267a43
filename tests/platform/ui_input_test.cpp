#include "engine_fixture.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace engine::testing {
namespace {

// A 1080 x 1920 canvas on a 1080 x 1920 viewport: canvas units are screen pixels, origin centred.
class UIInputTest : public EngineTest {
 protected:
  UIInputTest() {
    engine_.CreateObject("camera")->AddComponent<Camera>()->orthographicSize = 9.6f;
    canvas = engine_.CreateObject("canvas");
    canvas->AddComponent<Canvas>();
  }
  Button* MakeButton(GameObject* parent, const char* name, Vector2 position, int* clicks) {
    GameObject* object = engine_.CreateObject(name, parent);
    object->transform.SetLocalPosition(position);
    object->AddComponent<RectTransform>()->size = {200, 100};
    object->AddComponent<Image>();
    auto* button = object->AddComponent<Button>();
    button->AddListener([clicks] { ++*clicks; });
    return button;
  }
  void TapCanvas(Vector2 canvasPoint) {
    backend_.InjectTap({canvasPoint.x + 540, canvasPoint.y + 960});
    Step();
  }
  GameObject* canvas;
};

TEST_F(UIInputTest, TopmostControlTakesTheClick) {
  int below = 0, above = 0;
  MakeButton(canvas, "below", {0, 0}, &below);
  MakeButton(canvas, "above", {50, 0}, &above);
  // The lower button spans x from -100 to 100 and the upper from -50 to 150: 20 lies in both, -80
  // in the lower alone, and {400, 400} in neither.
  TapCanvas({20, 0});
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 0);
  TapCanvas({-80, 0});
  EXPECT_EQ(below, 1);
  TapCanvas({400, 400});
  EXPECT_EQ(above + below, 2);
}

TEST_F(UIInputTest, PressAndReleaseMustStayOnTheButton) {
  int clicks = 0;
  MakeButton(canvas, "button", {0, 0}, &clicks);
  backend_.InjectPointer(PointerEvent::Kind::Down, {540, 960});
  Step();
  // 500 pixels to the right is far beyond the button's half width of 100, so the press is dropped.
  backend_.InjectPointer(PointerEvent::Kind::Up, {540 + 500, 960});
  Step();
  EXPECT_EQ(clicks, 0);
  backend_.InjectPointer(PointerEvent::Kind::Down, {540, 960});
  // Holding for several frames and moving slightly still makes a click, as the release is inside
  // the button.
  Step(3);
  backend_.InjectPointer(PointerEvent::Kind::Up, {545, 962});
  Step();
  EXPECT_EQ(clicks, 1);
}

TEST_F(UIInputTest, DisabledHiddenOrDimmedControlsDoNotClick) {
  int clicks = 0;
  Button* button = MakeButton(canvas, "button", {0, 0}, &clicks);
  button->interactable = false;
  TapCanvas({0, 0});
  button->interactable = true;
  button->gameObject().SetActive(false);
  TapCanvas({0, 0});
  button->gameObject().SetActive(true);
  // A full-screen dimming background above swallows the click ...
  GameObject* dim = engine_.CreateObject("dim", canvas);
  // Created after the button, so it lies above it. It has an Image but no Button: a graphic alone
  // is enough to stop the tap.
  dim->AddComponent<RectTransform>()->size = {1080, 1920};
  dim->AddComponent<Image>();
  TapCanvas({0, 0});
  // One check covers all three taps so far: not interactable, inactive and covered.
  EXPECT_EQ(clicks, 0);
  // ... unless the control is brought in front of it.
  auto* front = button->gameObject().AddComponent<DrawOrderOverride>();
  front->overrideSorting = true;
  TapCanvas({0, 0});
  EXPECT_EQ(clicks, 1);
  std::vector<UIDrawItem> items;
  engine_.ui().CollectDrawList(items);
  ASSERT_FALSE(items.empty());
  // The list runs from back to front, so the raised button must come last, in agreement with who
  // got the click.
  EXPECT_EQ(&items.back().graphic->gameObject(), &button->gameObject());
}

// A tap that closes its dialog, or opens a screen over its own button (a result screen's skip opening
// the next offer, whose button sits on the same spot): a quick second tap on that spot is the rest of a
// double tap and clicks nothing there; a later tap, or one elsewhere, clicks.
TEST_F(UIInputTest, TheSecondTapOfADoubleTapReachesNothingTheFirstClosedOrOpened) {
  int under = 0, aside = 0, later = 0, closes = 0, opens = 0;
  MakeButton(canvas, "under", {0, 0}, &under);
  MakeButton(canvas, "aside", {0, 600}, &aside);
  GameObject* dialog = engine_.CreateObject("dialog", canvas);
  MakeButton(dialog, "close", {0, 0}, &closes)->AddListener([dialog] { dialog->SetActive(false); });
  GameObject* opener = &MakeButton(canvas, "opener", {0, 0}, &opens)->gameObject();
  GameObject* offer = engine_.CreateObject("offer", canvas);
  MakeButton(offer, "later", {0, 0}, &later);
  opener->GetComponent<Button>()->AddListener([offer] { offer->SetActive(true); });
  const struct Kind {
    const char* name;
    bool closing;      // the first tap closes the dialog (else it opens the offer over `under`)
    const int* after;  // what lies on the spot after the first tap
  } kinds[] = {{"closes", true, &under}, {"opens", false, &later}};
  const struct Case {
    const char* name;
    int framesLater;
    Vector2 second;
    int onTheSpot, aside;
  } cases[] = {
      {"double tap", 5, {10, 5}, 0, 0},
      {"elsewhere at once", 1, {0, 600}, 0, 1},
      {"a moment later", 30, {0, 0}, 1, 0},
  };
  for (const Kind& k : kinds)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(k.name) + ", " + c.name);
      Step(30);  // well past the last double tap
      offer->SetActive(false);
      dialog->SetActive(k.closing);
      opener->SetActive(!k.closing);
      TapCanvas({0, 0});
      ASSERT_EQ(k.closing ? dialog->activeSelf() : !offer->activeSelf(), false);
      under = aside = later = 0;
      Step(c.framesLater - 1);
      TapCanvas(c.second);
      EXPECT_EQ(*k.after, c.onTheSpot);
      EXPECT_EQ(aside, c.aside);
    }
  EXPECT_EQ(closes, 3);
  EXPECT_EQ(opens, 3);
}

TEST_F(UIInputTest, CanvasGroupsMultiplyOpacityAndCanBlockClicks) {
  int clicks = 0;
  GameObject* group = engine_.CreateObject("group", canvas);
  auto* canvasGroup = group->AddComponent<CanvasGroup>();
  canvasGroup->alpha = 0.5f;
  GameObject* inner = engine_.CreateObject("inner", group);
  inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
  MakeButton(inner, "button", {0, 0}, &clicks);
  std::vector<UIDrawItem> items;
  engine_.ui().CollectDrawList(items);
  // The groups draw nothing themselves, so the button's image is the sole item, with opacity 0.5 *
  // 0.5 = 0.25.
  ASSERT_EQ(items.size(), 1u);
  EXPECT_FLOAT_EQ(items[0].alpha, 0.25f);
  // Set on the outer group while the inner one is left alone, so the block must carry down through
  // nested groups.
  canvasGroup->interactable = false;
  TapCanvas({0, 0});
  EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace engine::testing
