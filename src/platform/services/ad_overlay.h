#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/core/engine.h"
#include "platform/services/ad_creatives.h"
#include "platform/services/ad_odds.h"
#include "platform/services/ad_texts.h"
#include "platform/ui/graphic.h"

namespace engine {

// What the local ad network puts on screen: one canvas above every scene (built on first use,
// kept across scene loads) with the banners, the full-screen advertisement over them and the
// consent dialog on top.
class AdOverlay {
 public:
  explicit AdOverlay(Engine& engine) : engine_(engine) {}
  AdOverlay(const AdOverlay&) = delete;
  AdOverlay& operator=(const AdOverlay&) = delete;
  ~AdOverlay();

  // Every frame while the overlay exists, with the unscaled frame time.
  const AdTexts* texts = &AdTextsFor("en");  // the network's own words
  std::function<void(float)> onTick;
  std::function<void()> onClose, onSkip;
  std::function<void(bool accepted)> onConsent;

  // Builds the canvas now (it must exist before anything shows, so that its clock runs).
  void Build();

  void ShowFullscreen(AdFormat format, const AdCreative& creative, const std::string& networkName);
  void SetCountdown(const std::string& text);
  void ShowRewardEarned();
  // The countdown is over: the close button replaces the skip button.
  void ShowCloseButton();
  void HideFullscreen();
  // A rewarded ad's skip: the first tap warns that the reward will be lost, the button in its
  // place then closes (a quick double tap is only the first).
  void WarnBeforeSkip();

  struct BannerLook {
    Vector2 size;  // canvas units
    BannerPosition position = BannerPosition::BottomCenter;
    Color background;
    int creative = 0;
  };
  // Draws (or redraws) the banner of a unit.
  void ShowBanner(const std::string& adUnitId, const BannerLook& look);
  void HideBanner(const std::string& adUnitId);

  void ShowConsent();
  void HideConsent();

 private:
  GameObject* Layer(WeakObject& layer);
  void Replace(WeakObject& slot, GameObject* object);

  Engine& engine_;
  WeakObject root_, bannerLayer_, fullscreenLayer_, consentLayer_;
  WeakObject fullscreen_, consent_;
  Weak<Text> countdown_;
  Weak<Image> countdownPill_;
  WeakObject skipButton_, closeButton_, skipConfirm_, skipWarning_;
  std::map<std::string, WeakObject> banners_;
};

}  // namespace engine
