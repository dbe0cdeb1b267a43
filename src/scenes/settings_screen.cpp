/*
 * Builds the battle's settings panel and the language panel as trees of plain images, labels and
 * buttons. Each builder puts the panel component on a full-screen root, lays a dim under a framed
 * box, fills the box from top to bottom and stores pointers to the finished controls in the
 * component. What a switch or a language row does when tapped is left to those components, which
 * get the parts by pointer. Both roots are hidden as the last step, so callers get a complete but
 * inactive panel.
 */
#include "scenes/settings_screen.h"

#include "scenes/ui_factory.h"
#include "settings/language_panel.h"
#include "settings/setting_panel.h"

namespace md::scenes {
namespace {

using engine::Color;
using engine::GameObject;

constexpr Color kRow{0.16f, 0.12f, 0.3f, 1};
constexpr Color kTrack{0.32f, 0.3f, 0.4f, 1};
constexpr Color kFill{0.3f, 0.82f, 0.42f, 1};
constexpr Color kKnob{0.98f, 0.97f, 1.0f, 1};

// `hit` decides whether the image takes taps itself. A radius of half the height gives round ends:
// 50 on a track 100 high, 42 on a knob of 84, which makes it a circle.
engine::Image* Plain(engine::Engine& engine, GameObject* parent, const char* name, engine::Vector2 at,
                     engine::Vector2 size, Color color, float radius, bool hit) {
  engine::Image* image = MakeImage(engine, parent, name, at, size, color);
  image->cornerRadius = radius;
  image->raycastTarget = hit;
  return image;
}

// A row with its label and a switch: the whole switch is the tap area.
SettingFeature BuildSwitch(engine::Engine& engine, GameObject* box, const char* name, TextId label, float y) {
  // Positions are relative to the box. The row reaches 380 to each side; the label covers -360 to
  // 80 and the switch 120 to 340, so a longer label has 40 to spare before it meets the switch.
  Plain(engine, box, "row", {0, y}, {760, 130}, kRow, 30, false);
  MakeLabel(engine, box, std::string(name) + "Label", {-140, y}, {440, 80}, label, 50)->alignment =
      engine::TextAlignment::Left;
  // The button goes on the track, and the fill and knobs above it take no hits, so a tap on a knob
  // still counts as a tap on the switch.
  engine::Image* track = Plain(engine, box, name, {230, y}, {220, 100}, kTrack, 50, true);
  GameObject* root = &track->gameObject();
  SettingFeature feature;
  feature.btn = root->AddComponent<engine::Button>();
  feature.fill = &Plain(engine, root, "fill", {0, 0}, {220, 100}, kFill, 50, false)->gameObject();
  // Two fixed knobs stand for the two states instead of one that moves. With centres at 55 either
  // side and a radius of 42, each ends 13 short of the track's edge.
  feature.switchOff = &Plain(engine, root, "switchOff", {-55, 0}, {84, 84}, kKnob, 42, false)->gameObject();
  feature.switchOn = &Plain(engine, root, "switchOn", {55, 0}, {84, 84}, kKnob, 42, false)->gameObject();
  // The switch starts out looking off: left knob shown, right knob and fill hidden.
  feature.switchOn->SetActive(false);
  feature.fill->SetActive(false);
  return feature;
}

// The label gives up its hits so that a tap on the words reaches the button's image beneath.
engine::Button* BuildAction(engine::Engine& engine, GameObject* box, const char* name, TextId label,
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
  MakeLabel(engine, box, "title", {0, 540}, {600, 110}, TextId::SettingsTitle, 72, kGold);

  // Rows are 160 apart and 130 high, which leaves 30 between them. A further switch would have to
  // push the two action buttons below down, as the last row already ends at -185 and the first
  // button starts at -230.
  panel->music = BuildSwitch(engine, box, "musicSwitch", TextId::SettingsMusic, 360);
  panel->sfx = BuildSwitch(engine, box, "sfxSwitch", TextId::SettingsSfx, 200);
  panel->screenShake = BuildSwitch(engine, box, "screenShakeSwitch", TextId::SettingsScreenShake, 40);
  panel->lowgraphic = BuildSwitch(engine, box, "lowgraphicSwitch", TextId::SettingsLowGraphic, -120);

  panel->languageBtn = BuildAction(engine, box, "languageBtn", TextId::SettingsLanguage, -300);
  panel->languageBtn->AddListener([panel] { panel->OnHitLanguage(); });
  panel->gdprBtn = BuildAction(engine, box, "gdprBtn", TextId::SettingsPrivacy, -450);

  engine::Image* close =
      MakeImage(engine, box, "closeBtn", {375, 605}, {110, 110}, Color::White(), "art/battle/close.svg");
  panel->closeBtn = close->gameObject().AddComponent<engine::Button>();
  // Needs `closeBtn` to be set already, since the dim's listener keeps that pointer.
  MakeClosable(&dim->gameObject(), panel->closeBtn);

  root->SetActive(false);
  return panel;
}

LanguagePanel* BuildLanguagePanel(engine::Engine& engine, GameObject* parent) {
  GameObject* root = MakeRect(engine, parent, "languagePanel", {0, 0}, {1080, 1920});
  auto* panel = root->AddComponent<LanguagePanel>();
  engine::Image* dim = Plain(engine, root, "dim", {0, 0}, {1080, 1920}, {0, 0, 0, 0.7f}, 0, true);
  GameObject* box =
      &MakeImage(engine, root, "box", {0, 120}, {800, 640}, Color::White(), "art/battle/popup_small.svg")
           ->gameObject();
  MakeLabel(engine, box, "title", {0, 212}, {560, 100}, TextId::LanguageTitle, 64, kGold);
  // Each language is named in its own words, whichever is shown.
  const std::pair<Language, TextId> languages[] = {{Language::Chinese, TextId::LanguageChinese},
                                                   {Language::English, TextId::LanguageEnglish}};
  // Rows go down by 180 from 40, so the two languages sit at 40 and -140, the lower one ending at
  // -210. The box is 640 high and ends at -320, just where a third row would be centred, so
  // another language needs a taller box.
  float y = 40;
  for (const auto& [language, name] : languages) {
    LanguageOption option;
    option.language = language;
    // Every option starts with the same face; no language is picked out here, and the panel gets
    // `face` and `mark` to do that.
    option.face = MakeImage(engine, box, std::string(LanguageCode(language)) + "Option", {0, y}, {520, 140},
                            Color::White(), LanguagePanel::kOtherArt);
    GameObject* face = &option.face->gameObject();
    option.button = face->AddComponent<engine::Button>();
    MakeLabel(engine, face, "label", {0, 6}, {340, 100}, name, 56)->raycastTarget = false;
    engine::Image* mark =
        MakeImage(engine, face, "mark", {200, 6}, {72, 72}, Color::White(), "art/battle/check.svg");
    mark->raycastTarget = false;
    option.mark = &mark->gameObject();
    panel->options.push_back(option);
    y -= 180;
  }
  panel->closeBtn = MakeButton(engine, box, "closeBtn", {345, 265}, {110, 110}, "art/battle/close.svg");
  MakeClosable(&dim->gameObject(), panel->closeBtn);
  root->SetActive(false);
  return panel;
}

}  // namespace md::scenes
