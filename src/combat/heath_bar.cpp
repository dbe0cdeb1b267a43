#include "combat/heath_bar.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace md {

void HeathBar::Init(const std::string& name, int heath) {
  (void)name;  // not shown: the label keeps what the screen set up
  if (healthText) healthText->text = std::to_string(heath);
  for (engine::Slider* bar : {MainBar, SecondaryBar}) {
    if (!bar) continue;
    // A slide still running from UpdateHealth would overwrite the value set below.
    engine().tweens.Kill(bar);
    bar->maxValue = static_cast<float>(heath);
    bar->SetValue(static_cast<float>(heath));
  }
}

void HeathBar::UpdateHealth(int health) {
  // A knockout's last blow may take more than was left: the bar shows none left, never less.
  if (healthText) healthText->text = std::to_string(std::max(0, health));
  if (MainBar) MainBar->SetValue(static_cast<float>(health));
  if (SecondaryBar) {
    engine().tweens.Kill(SecondaryBar);
    SecondaryBar->TweenValue(static_cast<float>(health), 2.0f);
  }
}

}  // namespace md
