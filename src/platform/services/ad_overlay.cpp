/*
 * Builds and updates the ad network's screens as engine objects: banners, one full-screen ad and
 * the consent dialog, each on its own layer under a root canvas made at first need. The Show
 * methods create a tree of widgets and keep weak handles to the parts that change later; the Hide
 * methods destroy it. Taps and frame ticks leave through the callbacks onTick, onSkip, onClose and
 * onConsent, so whoever sets those decides when an ad ends. For a full-screen ad, ShowFullscreen
 * comes first, and the countdown, reward and close button calls then act on its parts.
 */
#include "platform/services/ad_overlay.h"

#include <string_view>

#include "platform/services/local_services.h"
#include "platform/services/overlay_widgets.h"
#include "platform/ui/canvas.h"
#include "platform/ui/key_shortcut.h"

namespace engine {
namespace {

using overlay::MakeDecor;
using overlay::MakeImage;
using overlay::MakeRect;
using overlay::MakeText;
using overlay::MakeTextButton;
using overlay::Rgb;

// Positions are measured from the centre of the parent with y pointing up, so these halves are the
// distances from the middle of the screen to its edges.
constexpr float kHalfWidth = Canvas::kReferenceResolution.x / 2;
constexpr float kHalfHeight = Canvas::kReferenceResolution.y / 2;
constexpr float kTopBarY = kHalfHeight - 100;
constexpr Color kChrome{0, 0, 0, 0.5f};  // the SDK's own controls over the creative
constexpr Color kAdBadge = Rgb(0xffcc1a);
constexpr Color kAdBadgeText = Rgb(0x2b2100);
constexpr Color kSkipWarning = Rgb(0xd93a3a, 0.9f);  // the skip that now costs the reward

// Rounded shapes are white pictures drawn at their own proportions and tinted.
constexpr const char* kBadgeShape = "art/ads/shape_badge_84x52.svg";
constexpr const char* kCircleShape = "art/ads/shape_circle_96.svg";
constexpr const char* kRewardPillShape = "art/ads/shape_pill_360x96.svg";
constexpr const char* kSkipShape = "art/ads/shape_pill_200x96.svg";
constexpr const char* kWarningShape = "art/ads/shape_pill_780x130.svg";
constexpr const char* kActionShape = "art/ads/shape_pill_820x160.svg";
constexpr const char* kBannerActionShape = "art/ads/shape_pill_150x76.svg";
constexpr const char* kDialogShape = "art/ads/shape_card_920x1180.svg";
constexpr const char* kDialogButtonShape = "art/ads/shape_pill_780x130.svg";

// Ticks the ad network on the unscaled frame time, so countdowns ignore slow motion.
class OverlayClock : public Component {
 public:
  // A plain pointer back to the owner, whose destructor destroys the root object this component
  // sits on.
  AdOverlay* overlay = nullptr;
  void Update() override {
    if (overlay && overlay->onTick) overlay->onTick(engine().clock.unscaledDeltaTime);
  }
};

// The shared object names are string views, which do not convert to std::string by themselves.
std::string Name(std::string_view name) {
  return std::string(name);
}

// Box and lettering shrink together: a scale of 0.5 gives a badge of 42 by 26 with text of size
// 17.
void MakeAdBadge(Engine& engine, GameObject* parent, Vector2 position, float scale) {
  Image* badge =
      MakeDecor(engine, parent, "adBadge", position, Vector2{84, 52} * scale, kAdBadge, kBadgeShape);
  MakeText(engine, &badge->gameObject(), "label", {0, 0}, Vector2{84, 52} * scale, "Ad", 34 * scale,
           kAdBadgeText);
}

}  // namespace

// The root outlives scene loads, so it has to be destroyed here; the layers and everything shown
// on them are its children. The handle is empty if the root has already gone.
AdOverlay::~AdOverlay() {
  if (GameObject* root = root_.Get()) engine_.Destroy(root);
}

// Does nothing while the root is alive, so it can be called repeatedly. Layer calls it when a
// layer is wanted and missing.
void AdOverlay::Build() {
  if (root_) return;
  Engine::BuildScope scope(engine_);
  GameObject* root = engine_.CreateObject(Name(kAdOverlayName));
  root->SetSurviveLoads(true);
  root->AddComponent<Canvas>()->sortingOrder = kAdOverlaySortingOrder;
  root->AddComponent<RectTransform>()->size = Canvas::kReferenceResolution;
  root->AddComponent<OverlayClock>()->overlay = this;
  root_ = root;
  // Fixed layers keep banners under the full-screen ad and the dialog on top, whatever shows first.
  bannerLayer_ = engine_.CreateObject("adBannerLayer", root);
  fullscreenLayer_ = engine_.CreateObject("adFullscreenLayer", root);
  consentLayer_ = engine_.CreateObject("adConsentLayer", root);
}

// Gives the layer to build on, creating the whole overlay if that layer does not exist, which is
// also the case on first use. The argument must be one of the three layer members: Build assigns
// those, and the reference then sees the new object. A rebuild replaces all three layers, so
// whatever was on the others goes too.
GameObject* AdOverlay::Layer(WeakObject& layer) {
  if (!layer) {
    // Something destroyed the overlay: start again.
    if (GameObject* root = root_.Get()) engine_.Destroy(root);
    // Build returns at once while root_ is set, so the handle is emptied first.
    root_ = nullptr;
    Build();
  }
  return layer.Get();
}

// Keeps at most one object per slot: the previous one is destroyed before the new one is
// remembered. Passing null just empties the slot.
void AdOverlay::Replace(WeakObject& slot, GameObject* object) {
  if (GameObject* old = slot.Get()) engine_.Destroy(old);
  slot = object;
}

// Builds the ad afresh on each call, replacing one still showing. Both formats share the art and
// the close button; a rewarded ad also gets the skip button, its confirmation and the warning. The
// countdown starts blank until SetCountdown fills it.
void AdOverlay::ShowFullscreen(AdFormat format, const AdCreative& creative, const std::string& networkName) {
  GameObject* layer = Layer(fullscreenLayer_);
  Engine::BuildScope scope(engine_);
  // The backdrop takes every tap that no control of the ad takes.
  Image* backdrop =
      MakeImage(engine_, layer, "adFullscreen", {0, 0}, Canvas::kReferenceResolution, creative.backdrop);
  GameObject* panel = &backdrop->gameObject();
  Replace(fullscreen_, panel);
  MakeDecor(engine_, panel, "glow", {0, 0}, Canvas::kReferenceResolution, creative.glow,
            "art/ads/backdrop_glow.svg");

  MakeDecor(engine_, panel, "hero", {0, 330}, {960, 900}, Color::White(), creative.hero);
  MakeAdBadge(engine_, panel, {-410, 738}, 1);
  MakeDecor(engine_, panel, "icon", {0, -150}, {220, 220}, Color::White(), creative.icon);
  MakeText(engine_, panel, "title", {0, -325}, {1000, 110}, creative.title, 86, Color::White());
  MakeText(engine_, panel, "tagline", {0, -410}, {960, 70}, creative.tagline, 44, creative.taglineColor);
  MakeText(engine_, panel, "stars", {-110, -490}, {220, 60}, "★★★★★", 40, Rgb(0xffc93c));
  MakeText(engine_, panel, "rating", {160, -490}, {300, 60},
           std::string(creative.rating) + "  ·  " + creative.downloads + " downloads", 34,
           Color{1, 1, 1, 0.75f}, TextAlignment::Left);
  // The same shape as the button, 14 units lower and made before it, so only a strip shows along
  // the bottom.
  MakeDecor(engine_, panel, "actionShadow", {0, -684}, {820, 160}, Color{0, 0, 0, 0.3f}, kActionShape);
  // The call to action looks pressable but leads nowhere: there is no store to go to.
  MakeTextButton(engine_, panel, "adAction", {0, -670}, {820, 160}, creative.accent, kActionShape,
                 creative.callToAction, 64, Color::White());
  MakeText(engine_, panel, "sponsor", {0, -870}, {900, 50}, "Sponsored  ·  " + networkName, 30,
           Color{1, 1, 1, 0.5f});

  // A rewarded ad needs the right corner for its skip button, so its countdown is a wide pill on
  // the left, 30 units from the edge (210 less half of 360). Otherwise the countdown is a circle
  // exactly where the close button will appear.
  const bool rewarded = format == AdFormat::Rewarded;
  const Vector2 countdownAt =
      rewarded ? Vector2{-kHalfWidth + 210, kTopBarY} : Vector2{kHalfWidth - 90, kTopBarY};
  const Vector2 countdownSize = rewarded ? Vector2{360, 96} : Vector2{96, 96};
  countdownPill_ = MakeDecor(engine_, panel, "adCountdownPill", countdownAt, countdownSize, kChrome,
                             rewarded ? kRewardPillShape : kCircleShape);
  countdown_ = MakeText(engine_, panel, Name(kAdCountdownName), countdownAt, countdownSize - Vector2{24, 0},
                        "", rewarded ? 40 : 46, Color::White());
  // Handles left from an earlier rewarded ad must not linger: ShowCloseButton reads skipButton_ to
  // tell the two formats apart.
  skipButton_ = skipConfirm_ = skipWarning_ = nullptr;
  if (rewarded) {
    const Vector2 skipAt{kHalfWidth - 130, kTopBarY};
    Button* skip = MakeTextButton(engine_, panel, Name(kAdSkipButtonName), skipAt, {200, 96}, kChrome,
                                  kSkipShape, texts->skip, 40, Color::White());
    // The first tap only swaps in the confirmation, which lies on the same spot; it takes a second
    // tap to reach onSkip.
    skip->AddListener([this] { WarnBeforeSkip(); });
    skipButton_ = &skip->gameObject();
    Button* confirm = MakeTextButton(engine_, panel, Name(kAdSkipConfirmName), skipAt, {200, 96},
                                     kSkipWarning, kSkipShape, texts->close, 40, Color::White());
    // The callback is looked up at the tap, so it may be set or changed after the ad is built.
    confirm->AddListener([this] {
      if (onSkip) onSkip();
    });
    skipConfirm_ = &confirm->gameObject();
    skipConfirm_->SetActive(false);
    Image* warning = MakeDecor(engine_, panel, Name(kAdSkipWarningName), {0, kTopBarY - 130}, {720, 120},
                               kChrome, kWarningShape);
    MakeText(engine_, &warning->gameObject(), "label", {0, 0}, {680, 110}, texts->skipWarning, 44,
             Color::White());
    skipWarning_ = &warning->gameObject();
    skipWarning_->SetActive(false);
  }
  Image* closeFace = MakeImage(engine_, panel, Name(kAdCloseButtonName), {kHalfWidth - 90, kTopBarY},
                               {96, 96}, kChrome, kCircleShape);
  MakeDecor(engine_, &closeFace->gameObject(), "cross", {0, 0}, {44, 44}, Color::White(),
            "art/ads/close.svg");
  closeFace->gameObject().AddComponent<Button>()->AddListener([this] {
    if (onClose) onClose();
  });
  // Esc and the back button close the advertisement, but only once its own close button shows.
  closeFace->gameObject().AddComponent<KeyShortcut>()->keys = {Key::Escape, Key::Back};
  // The shortcut sits on the button's own object, so switching that object off holds back the keys
  // along with the taps.
  closeButton_ = &closeFace->gameObject();
  closeButton_->SetActive(false);
}

// Has no effect when no full-screen ad is up, as the handle is then empty.
void AdOverlay::SetCountdown(const std::string& text) {
  if (Text* label = countdown_.Get()) label->text = text;
}

// Reuses the countdown pill for the message, so a later SetCountdown would overwrite it.
void AdOverlay::ShowRewardEarned() {
  SetCountdown(texts->rewardEarned);
  if (Image* pill = countdownPill_.Get()) pill->color = Rgb(0x22a55a, 0.92f);
}

// Swaps the skip button for its confirmation and shows the warning. The ad itself carries on, and
// there is no way back to the plain skip button.
void AdOverlay::WarnBeforeSkip() {
  if (GameObject* skip = skipButton_.Get()) skip->SetActive(false);
  if (GameObject* confirm = skipConfirm_.Get()) confirm->SetActive(true);
  if (GameObject* warning = skipWarning_.Get()) warning->SetActive(true);
}

// Ends the waiting part of the ad. Parts that this format never built have empty handles and are
// passed over.
void AdOverlay::ShowCloseButton() {
  // The reward is earned: there is nothing left to lose by closing.
  for (WeakObject* part : {&skipConfirm_, &skipWarning_})
    if (GameObject* object = part->Get()) object->SetActive(false);
  // Switched off but not destroyed, so skipButton_ stays set and the tests below still recognise a
  // rewarded ad.
  if (GameObject* skip = skipButton_.Get()) skip->SetActive(false);
  if (GameObject* close = closeButton_.Get()) close->SetActive(true);
  // A bare number has nothing left to count; the reward line stays.
  if (Text* label = countdown_.Get(); label && !skipButton_) label->gameObject().SetActive(false);
  if (Image* pill = countdownPill_.Get(); pill && !skipButton_) pill->gameObject().SetActive(false);
}

// Destroying the panel takes its children with it. The handles are cleared as well, so that late
// calls such as SetCountdown find nothing to change.
void AdOverlay::HideFullscreen() {
  Replace(fullscreen_, nullptr);
  countdown_ = nullptr;
  countdownPill_ = nullptr;
  skipButton_ = nullptr;
  closeButton_ = nullptr;
  skipConfirm_ = skipWarning_ = nullptr;
}

// Shows one banner per ad unit; calling again for the same unit rebuilds it with the new look.
void AdOverlay::ShowBanner(const std::string& adUnitId, const BannerLook& look) {
  GameObject* layer = Layer(bannerLayer_);
  Engine::BuildScope scope(engine_);
  // The index wraps round, so with 5 creatives number 7 shows number 2. The list must not be
  // empty.
  const AdCreative& creative = AdCreatives()[static_cast<size_t>(look.creative) % AdCreatives().size()];
  const float w = look.size.x, h = look.size.y;
  // Sets the banner flush with its edge: one 150 high has its centre 75 units in.
  const float y = look.position == BannerPosition::TopCenter ? kHalfHeight - h / 2 : -kHalfHeight + h / 2;
  // The banner's area takes taps even where its background is clear, as a real banner view does.
  Image* background = MakeImage(engine_, layer, Name(kAdBannerName), {0, y}, look.size, look.background);
  GameObject* banner = &background->gameObject();
  // The first showing of a unit adds an empty slot to the map here.
  Replace(banners_[adUnitId], banner);

  // The creative fills the view, as banner creatives do; a hairline sets it off the game.
  MakeDecor(engine_, banner, "card", {0, 0}, look.size, Color::White());
  MakeDecor(engine_, banner, "edge", {0, h / 2 - 2}, {w, 4}, Rgb(0xc9d0db));
  // The row is laid out from both ends and the title gets what is left. At 1080 by 150 the icon is
  // 114 square from x = -522, the action is centred on 441, and the title runs from -386 to 350. A
  // much narrower banner would leave the title no width.
  const float iconSize = h - 36;
  const float left = -w / 2 + 18;
  MakeDecor(engine_, banner, "icon", {left + iconSize / 2, 0}, {iconSize, iconSize}, Color::White(),
            creative.icon);
  const Vector2 actionSize{150, 76};
  const float actionX = w / 2 - 24 - actionSize.x / 2;
  MakeDecor(engine_, banner, "action", {actionX, 0}, actionSize, creative.accent, kBannerActionShape);
  MakeText(engine_, banner, "actionLabel", {actionX, 0}, actionSize, "GET", 32, Color::White());
  const float textLeft = left + iconSize + 22, textRight = actionX - actionSize.x / 2 - 16;
  MakeText(engine_, banner, "line", {(textLeft + textRight) / 2, 0}, {textRight - textLeft, 60},
           creative.title, 38, Rgb(0x1e2633), TextAlignment::Left);
  MakeAdBadge(engine_, banner, {w / 2 - 30, h / 2 - 18}, 0.5f);
}

// Unknown units are ignored. The entry is erased too, so the map holds only units whose banner has
// been shown and not hidden since.
void AdOverlay::HideBanner(const std::string& adUnitId) {
  if (auto it = banners_.find(adUnitId); it != banners_.end()) {
    Replace(it->second, nullptr);
    banners_.erase(it);
  }
}

// Shows the dialog over everything else in the overlay. Either button only reports the choice
// through onConsent; the dialog stays until HideConsent is called.
void AdOverlay::ShowConsent() {
  GameObject* layer = Layer(consentLayer_);
  Engine::BuildScope scope(engine_);
  // Covers the whole screen and, like the full-screen ad's backdrop, takes the taps that miss the
  // buttons.
  Image* dim = MakeImage(engine_, layer, Name(kAdConsentDialogName), {0, 0}, Canvas::kReferenceResolution,
                         Color{0.02f, 0.03f, 0.06f, 0.78f});
  GameObject* dialog = &dim->gameObject();
  Replace(consent_, dialog);
  GameObject* card =
      &MakeImage(engine_, dialog, "card", {0, 0}, {920, 1180}, Color::White(), kDialogShape)->gameObject();
  MakeDecor(engine_, card, "shield", {0, 440}, {150, 150}, Color::White(), "art/ads/privacy_shield.svg");
  MakeText(engine_, card, "title", {0, 300}, {820, 90}, "Your privacy, your choice", 58, Rgb(0x1b2330));
  MakeText(engine_, card, "body", {0, 90}, {820, 300},
           "We and our advertising partners use device\n"
           "identifiers and similar data to show you\n"
           "personalised ads, measure how they perform\n"
           "and keep this game free to play.",
           36, Rgb(0x4a5566));
  MakeText(engine_, card, "note", {0, -110}, {820, 100},
           "You can change your choice at any time\nin the game's settings.", 30, Rgb(0x7a8494));
  Button* accept = MakeTextButton(engine_, card, Name(kAdConsentAcceptName), {0, -280}, {780, 130},
                                  Rgb(0x2f6bff), kDialogButtonShape, "Accept", 48, Color::White());
  accept->AddListener([this] {
    if (onConsent) onConsent(true);
  });
  Button* decline = MakeTextButton(engine_, card, Name(kAdConsentDeclineName), {0, -430}, {780, 130},
                                   Rgb(0xe9edf3), kDialogButtonShape, "Decline", 48, Rgb(0x2a3342));
  decline->AddListener([this] {
    if (onConsent) onConsent(false);
  });
  // Plain text with no button behind it, though it is coloured like a link.
  MakeText(engine_, card, "links", {0, -540}, {820, 50}, "Privacy policy  ·  Our ad partners", 28,
           Rgb(0x2f6bff));
}

void AdOverlay::HideConsent() {
  Replace(consent_, nullptr);
}

}  // namespace engine
