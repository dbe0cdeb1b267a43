#include "platform/services/local_ad_network.h"

#include <algorithm>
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

// Mixed so that the network's draws never disturb (or follow) the game's own generator.
uint64_t NetworkSeed(uint64_t gameSeed) {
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
  overlay_.onClose = [this] {
    if (showing_ && showing_->finished) Close();
  };
  overlay_.onSkip = [this] {
    if (showing_ && !showing_->finished) Close();
  };
  overlay_.onConsent = [this](bool accepted) { FinishConsent(accepted); };
}

void LocalAdNetwork::Post(std::function<void()> notice) {
  engine_.mainThread.Post([alive = std::weak_ptr<int>(alive_), notice = std::move(notice)] {
    if (!alive.expired()) notice();
  });
}

void LocalAdNetwork::PostAfter(double seconds, std::function<void()> notice) {
  engine_.mainThread.PostAt(engine_.clock.unscaledTime + seconds,
                            [alive = std::weak_ptr<int>(alive_), notice = std::move(notice)] {
                              if (!alive.expired()) notice();
                            });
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
  return {adUnitId, std::string(AdFormatName(format)), {}, {}, 0};
}

void LocalAdNetwork::Load(AdFormat format, const std::string& adUnitId) {
  const std::string name(AdFormatName(format));
  if (!initialized_) {
    const AdError error{ad_error::kNotInitialised, "SDK not initialised"};
    engine_.log.Info("ads: " + name + " load failed: " + Describe(error));
    Post([this, format, adUnitId, error] { EventsOf(format).loadFailed.Raise(adUnitId, error); });
    return;
  }
  Unit& unit = UnitsOf(format)[adUnitId];
  if (unit.state != Unit::State::Empty) return;  // one advertisement per unit
  unit.state = Unit::State::Loading;
  const AdLoadOutcome outcome = DrawLoad(random_, odds_, format);
  PostAfter(outcome.latency, [this, format, adUnitId, outcome, name] {
    Unit& loaded = UnitsOf(format)[adUnitId];
    if (!outcome.filled) {
      loaded.state = Unit::State::Empty;
      engine_.log.Info("ads: " + name + " load failed: " + Describe(outcome.error));
      EventsOf(format).loadFailed.Raise(adUnitId, outcome.error);
      return;
    }
    loaded.state = Unit::State::Ready;
    loaded.info = {adUnitId, name, outcome.networkName, {}, outcome.revenue};
    loaded.creative = outcome.creative;
    engine_.log.Info("ads: " + name + " loaded from " + outcome.networkName);
    const AdInfo info = loaded.info;  // handlers may show (and so consume) it
    EventsOf(format).loaded.Raise(adUnitId, info);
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
  const AdInfo info = InfoOf(format, adUnitId);
  auto& units = UnitsOf(format);
  const auto it = units.find(adUnitId);
  if (it == units.end() || it->second.state != Unit::State::Ready) {
    FailDisplay(format, info, {ad_error::kNotReady, "Ad not ready"});
    return;
  }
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
  showing.seconds = format == AdFormat::Rewarded ? kRewardedSeconds : kInterstitialSeconds;
  showing.shownFrame = engine_.clock.frameCount;
  showing_ = showing;
  const auto creatives = AdCreatives();
  overlay_.ShowFullscreen(format, creatives[static_cast<size_t>(it->second.creative) % creatives.size()],
                          info.networkName);
  overlay_.SetCountdown(CountdownText());
  engine_.log.Info("ads: showing " + info.format + " from " + info.networkName);
  Post([this, format, info] { EventsOf(format).displayed.Raise(info.adUnitIdentifier, info); });
  Post([this, format, info] { EventsOf(format).revenuePaid.Raise(info.adUnitIdentifier, info); });
}

std::string LocalAdNetwork::CountdownText() const {
  if (!showing_) return {};
  const double left = std::max(1.0, std::ceil(showing_->seconds - showing_->elapsed - kEpsilon));
  const std::string number = std::to_string(static_cast<int>(left));
  return showing_->format == AdFormat::Rewarded ? "Reward in " + number : number;
}

void LocalAdNetwork::Tick(float frameSeconds) {
  const double seconds = frameSeconds;
  // The frame that showed the ad does not count: its time passed before the ad appeared.
  if (showing_ && !showing_->finished && engine_.clock.frameCount != showing_->shownFrame) {
    showing_->elapsed += seconds;
    if (showing_->elapsed >= showing_->seconds - kEpsilon)
      FinishCountdown();
    else
      overlay_.SetCountdown(CountdownText());
  }
  if (consentShowing_ && settings_.adsCloseThemselves) {
    consentSeconds_ += seconds;
    if (consentSeconds_ >= kConsentAutoAcceptSeconds - kEpsilon) FinishConsent(true);
  }
  for (auto& [adUnitId, state] : banners_) {
    if (!state.shown || state.loading) continue;
    state.shownSeconds += seconds;
    if (state.shownSeconds >= kBannerRefreshSeconds - kEpsilon) LoadBanner(adUnitId, state);
  }
}

void LocalAdNetwork::FinishCountdown() {
  showing_->finished = true;
  if (showing_->format == AdFormat::Rewarded) {
    overlay_.ShowRewardEarned();
    engine_.log.Info("ads: reward earned");
    const AdInfo info = showing_->info;
    Post([this, info] { rewarded.receivedReward.Raise(info.adUnitIdentifier, AdReward{"reward", 1}, info); });
  }
  overlay_.ShowCloseButton();
  if (settings_.adsCloseThemselves) Close();
}

void LocalAdNetwork::Close() {
  if (!showing_) return;
  const Showing closed = *showing_;
  showing_.reset();
  overlay_.HideFullscreen();
  const bool early = closed.format == AdFormat::Rewarded && !closed.finished;
  engine_.log.Info("ads: " + closed.info.format + (early ? " closed early, no reward" : " closed"));
  Post([this, closed] { EventsOf(closed.format).hidden.Raise(closed.info.adUnitIdentifier, closed.info); });
}

LocalAdNetwork::Banner* LocalAdNetwork::FindBanner(const std::string& adUnitId, const char* call) {
  const auto it = banners_.find(adUnitId);
  if (it != banners_.end()) return &it->second;
  engine_.log.Info(std::string("ads: ") + call + " for unknown banner unit " + adUnitId);
  return nullptr;
}

void LocalAdNetwork::CreateBanner(const std::string& adUnitId, BannerPosition position) {
  if (!initialized_) {
    engine_.log.Info("ads: banner " + adUnitId + " created before initialisation; ignored");
    return;
  }
  Banner& state = banners_[adUnitId];
  state.position = position;
  if (state.shown && state.creative) DrawBanner(adUnitId, state);
}

void LocalAdNetwork::SetBannerBackgroundColor(const std::string& adUnitId, Color color) {
  if (Banner* state = FindBanner(adUnitId, "SetBannerBackgroundColor")) {
    state->background = color;
    if (state->shown && state->creative) DrawBanner(adUnitId, *state);
  }
}

void LocalAdNetwork::SetBannerWidth(const std::string& adUnitId, float width) {
  if (Banner* state = FindBanner(adUnitId, "SetBannerWidth")) {
    state->widthPoints = width;
    if (state->shown && state->creative) DrawBanner(adUnitId, *state);
  }
}

void LocalAdNetwork::ShowBanner(const std::string& adUnitId) {
  Banner* state = FindBanner(adUnitId, "ShowBanner");
  if (!state || state->shown) return;
  state->shown = true;
  if (state->creative)
    DrawBanner(adUnitId, *state);
  else if (!state->loading)
    LoadBanner(adUnitId, *state);
}

void LocalAdNetwork::HideBanner(const std::string& adUnitId) {
  Banner* state = FindBanner(adUnitId, "HideBanner");
  if (!state) return;
  state->shown = false;
  overlay_.HideBanner(adUnitId);
}

void LocalAdNetwork::LoadBanner(const std::string& adUnitId, Banner& state) {
  state.loading = true;
  const AdLoadOutcome outcome = DrawLoad(random_, odds_, AdFormat::Banner);
  PostAfter(outcome.latency, [this, adUnitId, outcome] {
    Banner& loaded = banners_[adUnitId];
    loaded.loading = false;
    loaded.shownSeconds = 0;
    if (!outcome.filled) {
      // Banners retry at every refresh; one line says why they stay away.
      if (!loaded.failureLogged)
        engine_.log.Info("ads: BANNER load failed: " + Describe(outcome.error) + "; retrying every " +
                         std::to_string(static_cast<int>(kBannerRefreshSeconds)) + " s");
      loaded.failureLogged = true;
      banner.loadFailed.Raise(adUnitId, outcome.error);
      return;
    }
    const int count = static_cast<int>(AdCreatives().size());
    // A refresh rotates the creative.
    loaded.creative = loaded.creative && *loaded.creative == outcome.creative ? (outcome.creative + 1) % count
                                                                              : outcome.creative;
    loaded.info = {
        adUnitId, std::string(AdFormatName(AdFormat::Banner)), outcome.networkName, {}, outcome.revenue};
    loaded.paid = false;
    const AdInfo info = loaded.info;
    banner.loaded.Raise(adUnitId, info);
    Banner& now = banners_[adUnitId];  // the handlers may have changed it
    if (now.shown) DrawBanner(adUnitId, now);
  });
}

void LocalAdNetwork::DrawBanner(const std::string& adUnitId, Banner& state) {
  AdOverlay::BannerLook look;
  look.size = {state.widthPoints * Canvas::kReferenceResolution.x / kScreenPoints,
               kBannerHeightPoints * Canvas::kReferenceResolution.x / kScreenPoints};
  look.position = state.position;
  look.background = state.background;
  look.creative = state.creative.value_or(0);
  overlay_.ShowBanner(adUnitId, look);
  if (state.paid) return;
  state.paid = true;
  const AdInfo info = state.info;
  engine_.log.Info("ads: BANNER shown from " + info.networkName);
  Post([this, info] { banner.revenuePaid.Raise(info.adUnitIdentifier, info); });
}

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
  if (!consentShowing_) return;
  consentShowing_ = false;
  overlay_.HideConsent();
  engine_.log.Info(accepted ? "ads: consent accepted" : "ads: consent declined");
  Post([done = std::move(consentDone_)] {
    if (done) done(std::nullopt);
  });
  consentDone_ = nullptr;
}

}  // namespace engine
