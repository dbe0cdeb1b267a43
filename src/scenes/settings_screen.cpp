#include "scenes/settings_screen.h"

#include "scenes/ui_factory.h"
#include "settings/setting_panel.h"

namespace md::scenes {
namespace {

using engine::Color;
using engine::GameObject;

constexpr Color kRow{0.16f, 0.12f, 0.3f, 1};
constexpr Color kTrack{0.32f, 0.3f, 0.4f, 1};
constexpr Color kFill{0.3f, 0.82f, 0.42f, 1};
constexpr Color kKnob{0.98f, 0.97f, 1.0f, 1};

engine::Image* Plain(engine::Engine& engine, GameObject* parent, const char* name, engine::Vector2 at,
                     engine::Vector2 size, Color color, float radius, bool hit) {
  engine::Image* image = MakeImage(engine, parent, name, at, size, color);
  image->cornerRadius = radius;
  image->raycastTarget = hit;
  return image;
}

// A row with its label and a switch: the whole switch is the tap area.
SettingFeature BuildSwitch(engine::Engine& engine, GameObject* box, const char* name, const char* label,
                           float y) {
  Plain(engine, box, "row", {0, y}, {760, 130}, kRow, 30, false);
  MakeLabel(engine, box, std::string(name) + "Label", {-140, y}, {440, 80}, label, 50)->alignment =
      engine::TextAlignment::Left;
  engine::Image* track = Plain(engine, box, name, {230, y}, {220, 100}, kTrack, 50, true);
  GameObject* root = &track->gameObject();
  SettingFeature feature;
  feature.btn = root->AddComponent<engine::Button>();
  feature.fill = &Plain(engine, root, "fill", {0, 0}, {220, 100}, kFill, 50, false)->gameObject();
  feature.switchOff = &Plain(engine, root, "switchOff", {-55, 0}, {84, 84}, kKnob, 42, false)->gameObject();
  feature.switchOn = &Plain(engine, root, "switchOn", {55, 0}, {84, 84}, kKnob, 42, false)->gameObject();
  feature.switchOn->SetActive(false);
  feature.fill->SetActive(false);
  return feature;
}

engine::Button* BuildAction(engine::Engine& engine, GameObject* box, const char* name, const char* label,
                            float y) {
  engine::Image* image =
      MakeImage(engine, box, name, {0, y}, {480, 140}, Color::White(), "art/battle/button_blue.svg");
  MakeLabel(engine, &image->gameObject(), "label", {0, 0}, {560, 90}, label, 50)->raycastTarget = false;
  return image->gameObject().AddComponent<engine::Button>();
}

}  // namespace

SettingPanel* BuildSettingPanel(engine::Engine& engine, GameObject* parent) {
  GameObject* root = MakeRect(engine, parent, "settingPanel", {0, 0}, {1080, 1920});
  auto* panel = root->AddComponent<SettingPanel>();
  // Dims the battle and swallows its clicks while the panel is open.
  engine::Image* dim = Plain(engine, root, "dim", {0, 0}, {1080, 1920}, {0, 0, 0, 0.7f}, 0, true);
  GameObject* box =
      &MakeImage(engine, root, "box", {0, 120}, {860, 1300}, Color::White(), "art/battle/panel.svg")
           ->gameObject();
  MakeLabel(engine, box, "title", {0, 540}, {600, 110}, "设置", 72, kGold);

  panel->music = BuildSwitch(engine, box, "musicSwitch", "音乐", 360);
  panel->sfx = BuildSwitch(engine, box, "sfxSwitch", "音效", 200);
  panel->screenShake = BuildSwitch(engine, box, "screenShakeSwitch", "屏幕震动", 40);
  panel->lowgraphic = BuildSwitch(engine, box, "lowgraphicSwitch", "低画质", -120);

  panel->languageBtn = BuildAction(engine, box, "languageBtn", "语言", -300);
  panel->languageBtn->AddListener([panel] { panel->OnHitLanguage(); });
  panel->gdprBtn = BuildAction(engine, box, "gdprBtn", "隐私设置", -450);

  engine::Image* close =
      MakeImage(engine, box, "closeBtn", {375, 605}, {110, 110}, Color::White(), "art/battle/close.svg");
  panel->closeBtn = close->gameObject().AddComponent<engine::Button>();
  MakeClosable(&dim->gameObject(), panel->closeBtn);

  root->SetActive(false);
  return panel;
}

}  // namespace md::scenes
