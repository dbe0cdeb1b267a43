/*
 * Plays the part of an advertising network: it draws load results from a seeded generator,
 * delivers them after a drawn latency and shows the advertisements on the overlay. A full-screen
 * unit goes from Empty to Loading to Ready, and back to Empty when a load fails or the
 * advertisement is used. The overlay's tick drives the countdown, the banner refresh and the
 * consent dialog's automatic answer. Load results are raised inside their delayed callbacks, while
 * display, reward, revenue and closing events are queued on the main thread. Initialize must have
 * completed before units load or banners are created.
 */
#include "platform/services/local_ad_network.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/services/ad_creatives.h"
#include "platform/ui/canvas.h"

namespace engine {
namespace {

constexpr double kEpsilon = 1e-6;  // frame times summed in floats land a hair short

bool WellFormedSdkKey(const std::string& key) {
  return key.size() == 86 && std::all_of(key.begin(), key.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
         });
}

std::string Describe(const AdError& error) {
  return error.message + " (" + std::to_string(error.code) + ")";
}

// The error's code as text, for log lines put together without a heap string.
struct CodeText {
  // A 32-bit int needs at most 11 characters with its sign, so the buffer cannot overflow. The
  // view points into this object, which must live until the log line is put together.
  explicit CodeText(int code) {
    length = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, code).ptr - digits);
  }
  std::string_view view() const { return {digits, length}; }
  char digits[16];
  size_t length = 0;
};

// Mixed so that the network's draws never disturb (or follow) the game's own generator.
uint64_t NetworkSeed(uint64_t gameSeed) {
  // The result depends on the game seed alone, so the same seed and the same order of draws repeat
  // the same advertisements.
  return gameSeed ^ 0x6164732d6e657477ULL;
}

}  // namespace

LocalAdNetwork::LocalAdNetwork(Engine& engine, const LocalServiceSettings& settings)
    : engine_(engine),
      settings_(settings),
      odds_(OddsFor(settings.ads)),
      random_(NetworkSeed(engine.config().seed)),
      overlay_(engine) {
  overlay_.onTick = [this](float seconds) { Tick(seconds); };
  // Each button counts only in its own phase: closing needs a finished countdown, skipping an
  // unfinished one. A tap that arrives after the phase has changed does nothing.
  overlay_.onClose = [this] {
    if (showing_ && showing_->finished) Close();
  };
  overlay_.onSkip = [this] {
    if (showing_ && !showing_->finished) Close();
  };
  overlay_.onConsent = [this](bool accepted) { FinishConsent(accepted); };
  line_.reserve(kLineRoom);
}

LocalAdNetwork::~LocalAdNetwork() {
  engine_.mainThread.Forget(this);  // its notices go with it
}

// Notices are queued with this object as their owner, which is what lets the destructor drop them.
// That is why the callbacks may capture this and pointers to entries without checking that they
// still exist.
void LocalAdNetwork::Post(std::function<void()> notice) {
  engine_.mainThread.Post(this, std::move(notice));
}

void LocalAdNetwork::PostAfter(double seconds, std::function<void()> notice) {
  engine_.mainThread.PostAt(this, engine_.clock.unscaledTime + seconds, std::move(notice));
}

// The result refers to the shared buffer and holds until the next call. No part may be a view of
// an earlier result, because the buffer is cleared before the parts are read.
const std::string& LocalAdNetwork::Line(std::initializer_list<std::string_view> parts) {
  line_.clear();
  for (const std::string_view part : parts) line_ += part;
  return line_;
}

AdUnitEvents& LocalAdNetwork::EventsOf(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return banner;
    case AdFormat::Interstitial:
      return interstitial;
    case AdFormat::Rewarded:
      break;
  }
  return rewarded;
}

void LocalAdNetwork::SetSdkKey(const std::string& key) {
  // The key is the publisher's secret: judge its form, keep nothing of it.
  if (!WellFormedSdkKey(key))
    engine_.log.Error("ads: the SDK key is malformed (expected 86 letters, digits or underscores, got " +
                      std::to_string(key.size()) + " characters)");
}

void LocalAdNetwork::Initialize() {
  if (initializing_ || initialized_) return;
  initializing_ = true;
  overlay_.Build();
  PostAfter(odds_.initSeconds, [this] {
    // Both flags change before the event is raised, so a handler can load units or create banners
    // at once.
    initializing_ = false;
    initialized_ = true;
    engine_.log.Info("ads: initialised (" + std::string(AdBehaviourName(settings_.ads)) + ")");
    initialized.Raise();
  });
}

AdInfo LocalAdNetwork::InfoOf(AdFormat format, const std::string& adUnitId) const {
  const auto& units = format == AdFormat::Interstitial ? interstitials_ : rewardeds_;
  if (auto it = units.find(adUnitId); it != units.end() && it->second.state == Unit::State::Ready)
    return it->second.info;
  // Without a ready advertisement the network name is empty and the revenue 0, but a failed
  // display can still name its unit and format.
  return {adUnitId, std::string(AdFormatName(format)), {}, {}, 0};
}

// Before initialisation the request fails through a queued event and creates no unit. A request
// for a unit that is already loading or ready is dropped without an event.
void LocalAdNetwork::Load(AdFormat format, const std::string& adUnitId) {
  if (!initialized_) {
    const std::string name(AdFormatName(format));
    const AdError error{ad_error::kNotInitialised, "SDK not initialised"};
    engine_.log.Info("ads: " + name + " load failed: " + Describe(error));
    Post([this, format, adUnitId, error] { EventsOf(format).loadFailed.Raise(adUnitId, error); });
    return;
  }
  auto& entry = *UnitsOf(format).try_emplace(adUnitId).first;
  Unit& unit = entry.second;
  if (unit.state != Unit::State::Empty) return;  // one advertisement per unit
  unit.state = Unit::State::Loading;
  unit.format = format;
  // Drawn at the request rather than on delivery, so the random sequence follows the order of the
  // calls and not the order in which latencies run out.
  unit.outcome = DrawLoad(random_, odds_, format);
  // The callback keeps a pointer to the map entry, so entries must neither move nor be erased
  // while a load is pending.
  PostAfter(unit.outcome.latency, [this, slot = &entry] {
    const std::string& id = slot->first;
    Unit& loaded = slot->second;
    const AdLoadOutcome& outcome = loaded.outcome;
    const std::string_view formatName = AdFormatName(loaded.format);
    if (!outcome.filled) {
      // Emptied before the event, or a handler that loads again at once would be turned away as a
      // duplicate.
      loaded.state = Unit::State::Empty;
      const CodeText code(outcome.error.code);
      engine_.log.Info(
          Line({"ads: ", formatName, " load failed: ", outcome.error.message, " (", code.view(), ")"}));
      // The handlers may ask again at once, which draws a new outcome: they hear a copy.
      loaded.failure.code = outcome.error.code;
      loaded.failure.message = outcome.error.message;
      EventsOf(loaded.format).loadFailed.Raise(id, loaded.failure);
      return;
    }
    loaded.state = Unit::State::Ready;
    loaded.info.adUnitIdentifier = id;
    loaded.info.format = formatName;
    loaded.info.networkName = outcome.networkName;
    loaded.info.placement.clear();
    loaded.info.revenue = outcome.revenue;
    loaded.creative = outcome.creative;
    engine_.log.Info(Line({"ads: ", formatName, " loaded from ", outcome.networkName}));
    loaded.notice = loaded.info;  // handlers may show (and so consume) it
    EventsOf(loaded.format).loaded.Raise(id, loaded.notice);
  });
}

bool LocalAdNetwork::IsReady(AdFormat format, const std::string& adUnitId) const {
  const auto& units = format == AdFormat::Interstitial ? interstitials_ : rewardeds_;
  const auto it = units.find(adUnitId);
  return it != units.end() && it->second.state == Unit::State::Ready;
}

void LocalAdNetwork::FailDisplay(AdFormat format, const AdInfo& info, AdError error) {
  engine_.log.Info("ads: " + info.format + " display failed: " + Describe(error));
  Post([this, format, info, error] {
    EventsOf(format).displayFailed.Raise(info.adUnitIdentifier, error, info);
  });
}

void LocalAdNetwork::Show(AdFormat format, const std::string& adUnitId) {
  // Taken while the unit is still Ready; once it is emptied below, InfoOf would return only the
  // bare unit and format.
  const AdInfo info = InfoOf(format, adUnitId);
  auto& units = UnitsOf(format);
  const auto it = units.find(adUnitId);
  if (it == units.end() || it->second.state != Unit::State::Ready) {
    FailDisplay(format, info, {ad_error::kNotReady, "Ad not ready"});
    return;
  }
  // This refusal comes before the unit is emptied, so the advertisement stays ready for a later
  // call.
  if (IsShowingFullscreenAd()) {
    FailDisplay(format, info, {ad_error::kAlreadyShowing, "Another full-screen ad is showing"});
    return;
  }
  it->second.state = Unit::State::Empty;  // shown or failed, an advertisement plays once
  if (random_.Range(0.0f, 1.0f) < odds_.displayFailure) {
    FailDisplay(format, info, {ad_error::kDisplayFailed, "Ad failed to display"});
    return;
  }
  Showing showing;
  showing.format = format;
  showing.info = info;
  if (format == AdFormat::Rewarded) {
    showing.length = static_cast<double>(random_.Range(kShortestRewardedSeconds, kLongestRewardedSeconds));
    // The countdown of a rewarded advertisement covers its whole length, so the reward comes only
    // at its end. An interstitial may be closed sooner, or at its end if it is shorter than the
    // usual wait.
    showing.seconds = showing.length;
  } else {
    showing.length =
        static_cast<double>(random_.Range(kShortestInterstitialSeconds, kLongestInterstitialSeconds));
    showing.seconds = std::min(kInterstitialCloseAfter, showing.length);
  }
  showing.shownFrame = engine_.clock.frameCount;
  // Set before the countdown is refreshed, which reads the format and times from here.
  showing_ = showing;
  const auto creatives = AdCreatives();
  overlay_.ShowFullscreen(format, creatives[static_cast<size_t>(it->second.creative) % creatives.size()],
                          info.networkName);
  RefreshCountdown(true);
  engine_.log.Info("ads: showing " + info.format + " from " + info.networkName);
  Post([this, format, info] { EventsOf(format).displayed.Raise(info.adUnitIdentifier, info); });
  Post([this, format, info] { EventsOf(format).revenuePaid.Raise(info.adUnitIdentifier, info); });
}

void LocalAdNetwork::SetLanguage(const std::string& language) {
  overlay_.texts = &AdTextsFor(language);
  // A countdown under way says its number in the new language from its next tick on.
  if (showing_) showing_->shownLeft = 0;
}

// Needs a showing advertisement. With 5 seconds to wait and 1.9999995 elapsed, the plain
// difference would round up to 4; the epsilon brings it just under 3, so 3 is shown. The lower
// bound keeps the countdown from reaching 0 before the close button appears.
int LocalAdNetwork::SecondsLeft() const {
  return static_cast<int>(std::max(1.0, std::ceil(showing_->seconds - showing_->elapsed - kEpsilon)));
}

void LocalAdNetwork::RefreshCountdown(bool always) {
  const int left = SecondsLeft();
  // The overlay's text is set only when the whole number changes, not on each frame.
  if (!always && left == showing_->shownLeft) return;
  showing_->shownLeft = left;
  overlay_.SetCountdown(CountdownText());
}

std::string LocalAdNetwork::CountdownText() const {
  if (!showing_) return {};
  const int left = SecondsLeft();
  return showing_->format == AdFormat::Rewarded ? overlay_.texts->RewardIn(left) : std::to_string(left);
}

void LocalAdNetwork::Tick(float frameSeconds) {
  const double seconds = static_cast<double>(frameSeconds);
  // The frame that showed the ad does not count: its time passed before the ad appeared.
  if (showing_ && engine_.clock.frameCount != showing_->shownFrame) {
    // Time goes on counting after the countdown, because closing by itself waits for the full
    // length. With a countdown of 5 and a length of 12, the close button comes at 5 and the
    // automatic close at 12.
    showing_->elapsed += seconds;
    if (showing_->finished) {
      if (settings_.adsCloseThemselves && showing_->elapsed >= showing_->length - kEpsilon) Close();
    } else if (showing_->elapsed >= showing_->seconds - kEpsilon) {
      FinishCountdown();
    } else {
      RefreshCountdown(false);
    }
  }
  if (consentShowing_ && settings_.adsCloseThemselves) {
    consentSeconds_ += seconds;
    if (consentSeconds_ >= kConsentAutoAcceptSeconds - kEpsilon) FinishConsent(true);
  }
  for (auto& entry : banners_) {
    Banner& state = entry.second;
    // Hidden time does not count towards a refresh. The loading flag also keeps a due banner from
    // starting a second load on the next frame.
    if (!state.shown || state.loading) continue;
    state.shownSeconds += seconds;
    if (state.shownSeconds >= kBannerRefreshSeconds - kEpsilon) LoadBanner(entry);
  }
}

void LocalAdNetwork::FinishCountdown() {
  // Set first, because the close button is ignored until then and Close would log a rewarded
  // advertisement as closed early.
  showing_->finished = true;
  if (showing_->format == AdFormat::Rewarded) {
    overlay_.ShowRewardEarned();
    engine_.log.Info("ads: reward earned");
    // Copied, since Close may clear the showing advertisement before the queued notice runs. The
    // reward is also queued before the hidden event.
    const AdInfo info = showing_->info;
    Post([this, info] { rewarded.receivedReward.Raise(info.adUnitIdentifier, AdReward{"reward", 1}, info); });
  }
  overlay_.ShowCloseButton();
  // A rewarded advertisement reaches its full length on this same tick, as does an interstitial no
  // longer than its countdown, so neither waits for another frame.
  if (settings_.adsCloseThemselves && showing_->elapsed >= showing_->length - kEpsilon) Close();
}

void LocalAdNetwork::Close() {
  if (!showing_) return;
  // The state is copied and cleared first, so a second call does nothing and a handler of the
  // hidden event finds no advertisement in the way of the next one. The copy feeds the log line
  // and the event.
  const Showing closed = *showing_;
  showing_.reset();
  overlay_.HideFullscreen();
  const bool early = closed.format == AdFormat::Rewarded && !closed.finished;
  engine_.log.Info("ads: " + closed.info.format + (early ? " closed early, no reward" : " closed"));
  Post([this, closed] { EventsOf(closed.format).hidden.Raise(closed.info.adUnitIdentifier, closed.info); });
}

LocalAdNetwork::BannerEntry* LocalAdNetwork::FindBanner(const std::string& adUnitId, const char* call) {
  const auto it = banners_.find(adUnitId);
  if (it != banners_.end()) return &*it;
  engine_.log.Info(std::string("ads: ") + call + " for unknown banner unit " + adUnitId);
  return nullptr;
}

void LocalAdNetwork::CreateBanner(const std::string& adUnitId, BannerPosition position) {
  if (!initialized_) {
    engine_.log.Info("ads: banner " + adUnitId + " created before initialisation; ignored");
    return;
  }
  // Calling this again for a known unit only moves the banner and keeps its colour, width and
  // creative. A new one stays off screen until ShowBanner.
  BannerEntry& entry = *banners_.try_emplace(adUnitId).first;
  Banner& state = entry.second;
  state.position = position;
  if (state.shown && state.creative) DrawBanner(entry);
}

void LocalAdNetwork::SetBannerBackgroundColor(const std::string& adUnitId, Color color) {
  if (BannerEntry* entry = FindBanner(adUnitId, "SetBannerBackgroundColor")) {
    entry->second.background = color;
    // A banner that is hidden or has no creative yet only stores the value; the next DrawBanner
    // picks it up.
    if (entry->second.shown && entry->second.creative) DrawBanner(*entry);
  }
}

void LocalAdNetwork::SetBannerWidth(const std::string& adUnitId, float width) {
  if (BannerEntry* entry = FindBanner(adUnitId, "SetBannerWidth")) {
    entry->second.widthPoints = width;
    if (entry->second.shown && entry->second.creative) DrawBanner(*entry);
  }
}

void LocalAdNetwork::ShowBanner(const std::string& adUnitId) {
  BannerEntry* entry = FindBanner(adUnitId, "ShowBanner");
  if (!entry || entry->second.shown) return;
  Banner& state = entry->second;
  state.shown = true;
  // A creative kept from before is drawn at once. If a load is already under way nothing more is
  // needed, because its callback draws the banner when it finds it shown.
  if (state.creative)
    DrawBanner(*entry);
  else if (!state.loading)
    LoadBanner(*entry);
}

void LocalAdNetwork::HideBanner(const std::string& adUnitId) {
  BannerEntry* entry = FindBanner(adUnitId, "HideBanner");
  if (!entry) return;
  // The creative stays for the next ShowBanner, and a pending load still completes and raises its
  // event, only without drawing.
  entry->second.shown = false;
  overlay_.HideBanner(adUnitId);
}

// The caller makes sure that no load is under way, since the outcome stored here would be
// overwritten before its callback had read it.
void LocalAdNetwork::LoadBanner(BannerEntry& entry) {
  Banner& state = entry.second;
  state.loading = true;
  state.outcome = DrawLoad(random_, odds_, AdFormat::Banner);
  PostAfter(state.outcome.latency, [this, banner = &entry] {
    const std::string& adUnitId = banner->first;
    Banner& loaded = banner->second;
    const AdLoadOutcome& outcome = loaded.outcome;
    loaded.loading = false;
    // Restarted after a failure as well, so the next attempt comes after a full refresh period of
    // shown time.
    loaded.shownSeconds = 0;
    if (!outcome.filled) {
      // Banners retry at every refresh; one line says why they stay away.
      if (!loaded.failureLogged) {
        const CodeText code(outcome.error.code), every(static_cast<int>(kBannerRefreshSeconds));
        engine_.log.Info(Line({"ads: BANNER load failed: ", outcome.error.message, " (", code.view(),
                               "); retrying every ", every.view(), " s"}));
      }
      loaded.failureLogged = true;
      // The handlers may ask again at once, which draws a new outcome: they hear a copy.
      loaded.failure.code = outcome.error.code;
      loaded.failure.message = outcome.error.message;
      this->banner.loadFailed.Raise(adUnitId, loaded.failure);
      return;
    }
    // The count wraps the rotation: with 4 creatives, drawing 2 while 2 is up gives 3, and drawing
    // 3 while 3 is up gives 0.
    const int count = static_cast<int>(AdCreatives().size());
    // A refresh rotates the creative.
    loaded.creative = loaded.creative && *loaded.creative == outcome.creative ? (outcome.creative + 1) % count
                                                                              : outcome.creative;
    loaded.info.adUnitIdentifier = adUnitId;
    loaded.info.format = AdFormatName(AdFormat::Banner);
    loaded.info.networkName = outcome.networkName;
    loaded.info.placement.clear();
    loaded.info.revenue = outcome.revenue;
    // Cleared before the event, because a handler may show the banner and so draw it at once. The
    // new advertisement then earns its revenue on that draw, and the draw below does not count it
    // twice.
    loaded.paid = false;
    loaded.notice = loaded.info;
    this->banner.loaded.Raise(adUnitId, loaded.notice);
    if (loaded.shown) DrawBanner(*banner);  // the handlers may have hidden it
  });
}

void LocalAdNetwork::DrawBanner(BannerEntry& entry) {
  Banner& state = entry.second;
  AdOverlay::BannerLook look;
  // Height is scaled by the reference width too, so the banner keeps its proportions. Were the
  // reference 1080 wide and the screen 360 points, 320 by 50 points would become 960 by 150 units.
  look.size = {state.widthPoints * Canvas::kReferenceResolution.x / kScreenPoints,
               kBannerHeightPoints * Canvas::kReferenceResolution.x / kScreenPoints};
  look.position = state.position;
  look.background = state.background;
  look.creative = state.creative.value_or(0);
  overlay_.ShowBanner(entry.first, look);
  // Redraws after a change of position, colour or width stop here; revenue is reported once per
  // loaded advertisement.
  if (state.paid) return;
  state.paid = true;
  state.revenueNotice = state.info;
  engine_.log.Info(Line({"ads: BANNER shown from ", state.info.networkName}));
  Post([this, banner = &entry] {
    this->banner.revenuePaid.Raise(banner->first, banner->second.revenueNotice);
  });
}

// The callback gets an error when the dialog could not be shown and an empty optional once it was
// answered, whether accepted or declined. The fail helper moves the callback away, so each use of
// it must return at once.
void LocalAdNetwork::ShowConsentFlow(std::function<void(const std::optional<ConsentError>&)> done) {
  const auto fail = [this, &done](ConsentError error) {
    engine_.log.Info("ads: consent flow failed: " + error.message);
    Post([done = std::move(done), error] {
      if (done) done(error);
    });
  };
  if (settings_.ads == AdBehaviour::Never)
    return fail({ConsentErrorCode::FormUnavailable, "Consent form unavailable"});
  if (IsShowingFullscreenAd())
    return fail({ConsentErrorCode::Unspecified, "Another full-screen ad or consent dialog is showing"});
  consentShowing_ = true;
  consentDone_ = std::move(done);
  consentSeconds_ = 0;
  overlay_.ShowConsent();
  engine_.log.Info("ads: consent dialog shown");
}

void LocalAdNetwork::FinishConsent(bool accepted) {
  // A button and the automatic answer can both arrive; only the first one counts.
  if (!consentShowing_) return;
  consentShowing_ = false;
  overlay_.HideConsent();
  engine_.log.Info(accepted ? "ads: consent accepted" : "ads: consent declined");
  Post([done = std::move(consentDone_)] {
    if (done) done(std::nullopt);
  });
  // A moved-from std::function has no specified content, so it is emptied explicitly.
  consentDone_ = nullptr;
}

}  // namespace engine
