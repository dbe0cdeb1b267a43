#include "scenes/tutorial_screen.h"

#include "platform/ui/button.h"
#include "scenes/ui_factory.h"
#include "tutorial/pointer_bob.h"
#include "tutorial/tutorial_manager.h"

namespace md::scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

// Drawn above the controls the tutorial brings forward (their default order is 100), the dragged
// copy (1000) aside; the skip dialog above everything.
constexpr int kHandOrder = 300;
constexpr int kSkipOrder = 250;
constexpr int kDialogOrder = 2000;

constexpr Vector2 kHandSize{150, 180};
// The picture's fingertip lies at (30, 6) of its 100 x 120 drawing: shift it onto the object's origin.
constexpr Vector2 kFingertipOffset{kHandSize.x * (0.5f - 0.30f), -kHandSize.y*(0.5f - 0.05f)};

void OnTop(GameObject* object, int order) {
  auto* front = object->AddComponent<engine::DrawOrderOverride>();
  front->overrideSorting = true;
  front->sortingOrder = order;
}

GameObject* BuildHand(engine::Engine& engine, GameObject* parent, const char* name, bool bobs) {
  GameObject* hand = MakeRect(engine, parent, name, {0, 0}, {10, 10});
  OnTop(hand, kHandOrder);
  engine::Image* icon =
      MakeImage(engine, hand, "icon", kFingertipOffset, kHandSize, Color::White(), "art/tutorial/hand.svg");
  icon->raycastTarget = false;  // the finger sits on the control it asks for
  if (bobs) icon->gameObject().AddComponent<PointerBob>();
  hand->SetActive(false);
  return hand;
}

WarnningTutorial* BuildSkipDialog(engine::Engine& engine, GameObject* parent) {
  GameObject* dialog = MakeRect(engine, parent, "warningTutorial", {0, 0}, {1080, 1920});
  OnTop(dialog, kDialogOrder);
  MakeImage(engine, dialog, "dim", {0, 0}, {1080, 1920}, {0, 0, 0, 0.6f});
  MakeImage(engine, dialog, "panel", {0, 0}, {820, 620}, Color::White(), "art/battle/popup_small.svg");
  MakeLabel(engine, dialog, "title", {0, 238}, {700, 90}, TextId::TutorialSkipTitle, 64, kGold);
  MakeLabel(engine, dialog, "mess", {0, 70}, {720, 120}, TextId::TutorialSkipMessage, 44);
  auto* popup = dialog->AddComponent<WarnningTutorial>();
  popup->confirm =
      MakeButton(engine, dialog, "confirm", {-190, -140}, {330, 130}, "art/battle/button_blue.svg");
  MakeLabel(engine, &popup->confirm->gameObject(), "label", {0, 6}, {290, 110}, TextId::TutorialSkipYes, 54);
  popup->cance = MakeButton(engine, dialog, "cance", {190, -140}, {330, 130}, "art/battle/button_green.svg");
  PressOnBack(popup->cance);  // going on with the tutorial, never skipping it
  MakeLabel(engine, &popup->cance->gameObject(), "label", {0, 6}, {290, 110}, TextId::TutorialSkipNo, 54);
  dialog->SetActive(false);
  return popup;
}

}  // namespace

TutorialManager* BuildTutorial(engine::Engine& engine, GameObject* parent) {
  GameObject* root = MakeRect(engine, parent, "tutorialManager", {0, 0}, {1080, 1920});
  auto* tutorial = root->AddComponent<TutorialManager>();

  // The dim takes every tap that misses the controls brought in front of it.
  engine::Image* dim = MakeImage(engine, root, "tutorialBg", {0, 0}, {1080, 1920}, {0, 0, 0, 0.62f});
  dim->gameObject().SetActive(false);
  tutorial->bg = &dim->gameObject();

  tutorial->handObject = BuildHand(engine, root, "handObject", true);
  tutorial->handObject_2 = BuildHand(engine, root, "handObject_2", false);

  // Over the player's health bar, which the last step brings forward.
  GameObject* bubble = MakeRect(engine, root, "bubble", {-170, 505}, {560, 280});
  OnTop(bubble, kHandOrder);
  MakeImage(engine, bubble, "art", {0, 0}, {560, 280}, Color::White(), "art/tutorial/bubble.svg")
      ->raycastTarget = false;
  MakeText(engine, bubble, "text", {0, -20}, {480, 160}, TextId::TutorialHealth, 42,
           Color{0.23f, 0.14f, 0.08f, 1});
  bubble->SetActive(false);
  tutorial->bubble = bubble;

  // A small button between the level and the coins, where no lesson points; it only asks.
  tutorial->skipTutorial =
      MakeButton(engine, root, "skipTutorial", {0, 868}, {170, 84}, "art/battle/button_blue.svg");
  OnTop(&tutorial->skipTutorial->gameObject(), kSkipOrder);
  MakeLabel(engine, &tutorial->skipTutorial->gameObject(), "label", {0, 4}, {150, 70}, TextId::TutorialSkip,
            38);
  tutorial->skipTutorial->gameObject().SetActive(false);

  tutorial->warningPopup = BuildSkipDialog(engine, root);
  return tutorial;
}

}  // namespace md::scenes
