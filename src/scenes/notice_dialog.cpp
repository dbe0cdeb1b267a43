/*
 * Builds a reusable message box: a full-screen dim, a dialog with an empty message and an OK
 * button that also answers the back key. The caller gets it inactive and fills in the message
 * through the panel's pointers.
 */
#include "scenes/reward_screens.h"
#include "scenes/ui_factory.h"
#include "services/nofity_panel.h"

namespace md::scenes {

NofityPanel* BuildNotifyPanel(engine::Engine& engine, engine::GameObject* root) {
  engine::GameObject* object = MakeRect(engine, root, "nofityPanel", {0, 0}, {1080, 1920});
  MakeImage(engine, object, "dim", {0, 0}, {1080, 1920}, {0, 0, 0, 0.55f});
  auto* panel = object->AddComponent<NofityPanel>();
  engine::Image* box = MakeImage(engine, object, "dialog", {0, 80}, {860, 520}, engine::Color::White(),
                                 "art/battle/popup_small.svg");
  // The dialog's transform is kept apart from the panel's, so the box can open while the dim stays
  // full size.
  panel->dialog = &box->gameObject().transform;
  panel->dialog->SetLocalScale({0.4f, 1, 1});  // opens out sideways the first time
  panel->mess = MakeLabel(engine, &box->gameObject(), "mess", {0, 70}, {740, 240}, "", 48);
  panel->confirm =
      MakeButton(engine, &box->gameObject(), "confirm", {0, -150}, {380, 140}, "art/battle/button_blue.svg");
  MakeLabel(engine, &panel->confirm->gameObject(), "label", {0, 6}, {340, 110}, TextId::NoticeOk, 60);
  PressOnBack(panel->confirm);
  object->SetActive(false);
  return panel;
}

}  // namespace md::scenes
