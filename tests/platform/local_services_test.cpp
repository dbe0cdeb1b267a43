/*
 * Runs the local ad network inside a headless engine and checks what a game can observe of it: the
 * notices it sends, the overlay objects it shows and the frames in which both happen. The fixture
 * builds an engine with a chosen behaviour and seed, subscribes a recorder to the banner,
 * interstitial and rewarded events, and moves time on by stepping frames of a fixed length. A test
 * calls Start, in most cases Initialize, then makes requests, steps, and reads the recorded
 * notices or looks objects up by name. Notices arrive in later frames, so a step has to lie
 * between a request and the check of its notices.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/headless/headless_backend.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/services/ad_odds.h"
#include "platform/services/local_ad_network.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace engine::testing {
namespace {

// The length of one frame in seconds; tests turn frame counts into seconds by dividing by 60, so
// the two must agree.
constexpr double kStep = 1.0 / 60.0;

// One event in a common shape, so that events with different arguments can share one ordered list.
// Parts that an event does not carry stay at their defaults.
struct Notice {
  std::string what;  // "inter.loaded", "rewarded.receivedReward", ...
  int64_t frame;
  AdInfo info;
  AdError error;
};

// An engine with a camera and the local ad network, whose notices are recorded in order.
class AdsTest : public ::testing::Test {
 protected:
  // Replaces the engine, so a test can call it once per row; handlers that a test added to the
  // former network must be added again. It does not clear notices_, so tests that compare notices
  // row by row do that themselves.
  void Start(AdBehaviour behaviour, bool closeThemselves = false, uint64_t seed = 1) {
    EngineConfig config;
    config.seed = seed;
    config.logToStderr = false;
    config.services.ads = behaviour;
    config.services.adsCloseThemselves = closeThemselves;
    engine_ = std::make_unique<Engine>(backend_, config);
    // Captured lines stay in memory, where the banner and key tests search them.
    engine_->log.SetCapture(true);
    // Tap projects positions through the main camera, so one has to exist before the first tap.
    engine_->CreateObject("mainCamera")->AddComponent<Camera>()->orthographicSize = 9.6f;
    Record(ads().banner, "banner.");
    Record(ads().interstitial, "inter.");
    Record(ads().rewarded, "rewarded.");
    ads().initialized.Add([this] { notices_.push_back({"initialized", Frame(), {}, {}}); });
    Step();
  }
  // Gives the events of one ad format a common prefix, so that the same kind of notice from two
  // formats can be told apart in notices_.
  void Record(AdUnitEvents& events, const std::string& prefix) {
    // The handlers outlive this call, so each holds its own copy of add and with it the prefix;
    // only the fixture is shared, through this.
    const auto add = [this, prefix](const char* what, const AdInfo& info, const AdError& error) {
      notices_.push_back({prefix + what, Frame(), info, error});
    };
    events.loaded.Add([add](const std::string&, const AdInfo& info) { add("loaded", info, {}); });
    // This event brings no AdInfo, so one is built from the unit's name with the other fields left
    // empty.
    events.loadFailed.Add([add](const std::string& unit, const AdError& error) {
      add("loadFailed", AdInfo{unit, {}, {}, {}, 0}, error);
    });
    events.displayed.Add([add](const std::string&, const AdInfo& info) { add("displayed", info, {}); });
    events.displayFailed.Add([add](const std::string&, const AdError& error, const AdInfo& info) {
      add("displayFailed", info, error);
    });
    events.hidden.Add([add](const std::string&, const AdInfo& info) { add("hidden", info, {}); });
    events.revenuePaid.Add([add](const std::string&, const AdInfo& info) { add("revenuePaid", info, {}); });
    events.receivedReward.Add(
        [add](const std::string&, const AdReward&, const AdInfo& info) { add("receivedReward", info, {}); });
  }

  AdNetwork& ads() { return engine_->ads(); }
  int64_t Frame() const { return engine_->clock.frameCount; }
  void Step(long frames = 1) {
    for (long i = 0; i < frames; ++i) engine_->Frame(kStep);
  }
  // Rounds to the nearest frame: 2.5 s gives 150.5, cut to 150 frames. Without the half, a
  // quotient that falls just under a whole number would lose a frame.
  void StepSeconds(double seconds) { Step(static_cast<long>(seconds / kStep + 0.5)); }
  // Three seconds outlast the network's start-up. The notices so far, "initialized" among them,
  // are then dropped, so that a test's list begins with its own requests. A failed assertion
  // leaves only this method; the calling test runs on.
  void Initialize() {
    ads().Initialize();
    StepSeconds(3);
    ASSERT_TRUE(ads().IsInitialized());
    notices_.clear();
  }
  // The notices whose name starts with `prefix`, in order.
  std::vector<std::string> Names(const std::string& prefix = {}) const {
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test. Called without a prefix, the method returns all names.
    std::vector<std::string> names;
    for (const Notice& notice : notices_)
      if (notice.what.rfind(prefix, 0) == 0) names.push_back(notice.what);
    return names;
  }
  // Searches from the newest notice back and needs the full name. The pointer leads into notices_,
  // so it holds only until another notice is recorded or the list is cleared; it is null when
  // there is no match.
  const Notice* Last(const std::string& what) const {
    for (auto it = notices_.rbegin(); it != notices_.rend(); ++it)
      if (it->what == what) return &*it;
    return nullptr;
  }
  // A tap where the player would see the object's centre.
  void Tap(const std::string& name) {
    // Visibility is not checked: one flow taps the place of a close button that is still hidden.
    // The tap is handled in the Step at the end, so each successful Tap also moves the engine on
    // by a frame.
    GameObject* object = engine_->Find(name);
    ASSERT_NE(object, nullptr) << name;
    engine_->ui().SyncCanvases();
    backend_.InjectTap(engine_->mainCamera()->WorldToScreenPoint(object->transform.Position()));
    Step();
  }
  // False both for an object that does not exist and for one that is switched off, itself or
  // through a parent.
  bool Visible(const std::string& name) const {
    GameObject* object = engine_->Find(name);
    return object && object->ActiveInHierarchy();
  }

  // Members are destroyed in reverse order, so engine_ goes first, while the backend it was given
  // and the list its handlers write to still exist.
  std::vector<Notice> notices_;
  HeadlessBackend backend_;
  std::unique_ptr<Engine> engine_;
};

// Keeps a single unit busy through its own events: a load is shown, and a closed ad or a failure
// asks for the next load. One request thus yields a long series of outcomes to judge each
// behaviour by.
TEST_F(AdsTest, BehavioursDecideFillAndTheErrors) {
  struct Case {
    AdBehaviour behaviour;
    bool fills, fails;
    std::vector<int> errorCodes;
  };
  const Case cases[] = {
      {AdBehaviour::Always, true, false, {}},
      {AdBehaviour::Never, false, true, {ad_error::kNoFill}},
      {AdBehaviour::Flaky, true, true, {ad_error::kNoFill, ad_error::kTimeout}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(AdBehaviourName(c.behaviour));
    notices_.clear();
    // The ads must close themselves here: nobody taps, so otherwise the first one would stay up
    // and the cycle would stop.
    Start(c.behaviour, true);
    Initialize();
    // Each outcome consumes the ad (or the failure) and asks again.
    ads().interstitial.loaded.Add(
        [this](const std::string& unit, const AdInfo&) { ads().ShowInterstitial(unit); });
    ads().interstitial.displayFailed.Add(
        [this](const std::string& unit, const AdError&, const AdInfo&) { ads().LoadInterstitial(unit); });
    ads().interstitial.hidden.Add(
        [this](const std::string& unit, const AdInfo&) { ads().LoadInterstitial(unit); });
    ads().interstitial.loadFailed.Add(
        [this](const std::string& unit, const AdError&) { ads().LoadInterstitial(unit); });
    // Sent only after the handlers are in place, since this request starts the cycle.
    ads().LoadInterstitial("inter");
    StepSeconds(400);
    int filled = 0, failed = 0;
    // Distinct codes in order of arrival. They are sorted before the comparison, as is the
    // expected list, because only the set matters and not which error came first.
    std::vector<int> codes;
    for (const Notice& notice : notices_) {
      if (notice.what == "inter.loaded") {
        ++filled;
        EXPECT_EQ(notice.info.format, "INTER");
        EXPECT_FALSE(notice.info.networkName.empty());
        EXPECT_GE(notice.info.revenue, 0.004);
        EXPECT_LE(notice.info.revenue, 0.03);
      }
      if (notice.what == "inter.loadFailed") {
        ++failed;
        if (std::find(codes.begin(), codes.end(), notice.error.code) == codes.end())
          codes.push_back(notice.error.code);
      }
    }
    EXPECT_EQ(filled > 0, c.fills);
    EXPECT_EQ(failed > 0, c.fails);
    std::sort(codes.begin(), codes.end());
    std::vector<int> expected = c.errorCodes;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(codes, expected);
  }
}

// The calls form one script on one engine, so their order matters: the first load fails for want
// of initialisation, and the show uses the ad loaded just before it. Ads close themselves within
// the 31 s stepped after each call, which leaves the screen free for the next.
TEST_F(AdsTest, NoticesNeverArriveInsideTheCallThatCausedThem) {
  Start(AdBehaviour::Always, true);
  std::optional<ConsentError> consent;
  bool consentDone = false;
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"load before initialisation", [this] { ads().LoadRewardedAd("r"); }},
      {"initialise", [this] { ads().Initialize(); }},
      {"load", [this] { ads().LoadRewardedAd("r"); }},
      {"show", [this] { ads().ShowRewardedAd("r"); }},
      {"show what is not ready", [this] { ads().ShowInterstitial("missing"); }},
      {"consent",
       [&] {
         ads().ShowConsentFlow(
             [&](const std::optional<ConsentError>& e) { consent = e, consentDone = true; });
       }},
  };
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    const size_t before = notices_.size();
    call();
    EXPECT_EQ(notices_.size(), before);
    // Holds for each row only because the consent call comes last; a row after it would find the
    // flag already set.
    EXPECT_FALSE(consentDone);
    StepSeconds(31);  // past the longest advertisement
    // Consent answers through its own callback and not through a recorded event, so either sign
    // counts as the reply.
    EXPECT_TRUE(notices_.size() > before || consentDone);
  }
  EXPECT_EQ(Names("rewarded."),
            (std::vector<std::string>{"rewarded.loadFailed", "rewarded.loaded", "rewarded.displayed",
                                      "rewarded.revenuePaid", "rewarded.receivedReward", "rewarded.hidden"}));
  // Nothing was cleared since Start, so the first notice is the answer to the load before
  // initialisation.
  EXPECT_EQ(notices_.front().error.code, ad_error::kNotInitialised);
  EXPECT_EQ(Names("inter."), std::vector<std::string>{"inter.displayFailed"});
  EXPECT_TRUE(consentDone);
  EXPECT_FALSE(consent.has_value());
}

// Loading is per unit and per format, while showing is limited to one ad for the whole screen. Ads
// do not close themselves here, so "a" is still up when "b" is tried.
TEST_F(AdsTest, OneAdPerUnitAndShowingNeedsAReadyAd) {
  Start(AdBehaviour::Always);
  Initialize();
  ads().ShowInterstitial("a");
  Step();
  ASSERT_EQ(Names(), std::vector<std::string>{"inter.displayFailed"});
  EXPECT_EQ(notices_[0].error.code, ad_error::kNotReady);
  EXPECT_EQ(notices_[0].info.adUnitIdentifier, "a");

  for (int i = 0; i < 3; ++i) ads().LoadInterstitial("a");  // while loading: ignored
  ads().LoadInterstitial("b");
  StepSeconds(1);
  EXPECT_TRUE(ads().IsInterstitialReady("a"));
  EXPECT_TRUE(ads().IsInterstitialReady("b"));
  EXPECT_FALSE(ads().IsRewardedAdReady("a")) << "formats keep their own units";
  ads().LoadInterstitial("a");  // while ready: ignored
  StepSeconds(1);
  // Four requests for "a" and one for "b" gave two loads in all.
  EXPECT_EQ(Names(), (std::vector<std::string>{"inter.displayFailed", "inter.loaded", "inter.loaded"}));

  ads().ShowInterstitial("a");
  EXPECT_TRUE(ads().IsShowingFullscreenAd());
  EXPECT_FALSE(ads().IsInterstitialReady("a")) << "an ad plays once";
  ads().ShowInterstitial("b");  // one full-screen ad at a time
  Step();
  EXPECT_EQ(Last("inter.displayFailed")->error.code, ad_error::kAlreadyShowing);
  EXPECT_TRUE(ads().IsInterstitialReady("b")) << "a refused show keeps the ad";
}

// Each row plays one advertisement beyond its longest possible length and compares the complete
// list of notices, so an extra or misplaced one fails as surely as a missing one. Rows without
// "hidden" at the end must leave the ad on screen.
TEST_F(AdsTest, FullScreenFlows) {
  struct Case {
    const char* name;
    AdFormat format;
    bool closeThemselves;
    const char* tap;  // tapped at `tapAt` seconds after the show (the skip's confirmation after the skip)
    double tapAt;
    std::vector<std::string> expected;
  };
  const std::vector<std::string> shown = {"displayed", "revenuePaid"};
  // Puts a row's own notices after the two that begin each flow.
  const auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> all = shown;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  // clang-format off
  const Case cases[] = {
      {"interstitial closes itself", AdFormat::Interstitial, true, nullptr, 0, with({"hidden"})},
      {"rewarded pays, then closes itself", AdFormat::Rewarded, true, nullptr, 0, with({"receivedReward", "hidden"})},
      {"skipping earns nothing", AdFormat::Rewarded, false, "adSkipConfirm", 3, with({"hidden"})},
      {"skipping also stops a self-closing ad", AdFormat::Rewarded, true, "adSkipConfirm", 3, with({"hidden"})},
      {"a skip only warns at first", AdFormat::Rewarded, false, "adSkipButton", 3, with({"receivedReward"})},
      {"no close button during the countdown", AdFormat::Interstitial, false, "adCloseButton", 3, with({})},
      {"close after the countdown", AdFormat::Rewarded, false, "adCloseButton", 31, with({"receivedReward", "hidden"})},
      {"close an interstitial", AdFormat::Interstitial, false, "adCloseButton", 6, with({"hidden"})},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    notices_.clear();
    Start(AdBehaviour::Always, c.closeThemselves);
    // A game button under the overlay: the ad must take every tap.
    GameObject* game = engine_->CreateObject("gameCanvas");
    game->AddComponent<Canvas>();
    game->AddComponent<RectTransform>()->size = Canvas::kReferenceResolution;
    GameObject* under = engine_->CreateObject("under", game);
    // As large as the whole canvas, so a tap on an overlay button also lies over this one and
    // would count as a game click if the ad let it through.
    under->AddComponent<RectTransform>()->size = Canvas::kReferenceResolution;
    under->AddComponent<Image>();
    int gameClicks = 0;
    under->AddComponent<Button>()->AddListener([&] { ++gameClicks; });
    Initialize();
    const bool rewarded = c.format == AdFormat::Rewarded;
    rewarded ? ads().LoadRewardedAd("u") : ads().LoadInterstitial("u");
    // Long enough for the load; clearing afterwards makes the list begin with "displayed".
    StepSeconds(1);
    notices_.clear();
    // Scaled by 0.3, a 15 s countdown would take 50 s, or 3000 frames, well past the 1801 allowed
    // for the reward below.
    engine_->clock.timeScale = 0.3f;  // slow motion must not stretch the countdown
    rewarded ? ads().ShowRewardedAd("u") : ads().ShowInterstitial("u");
    const int64_t shownFrame = Frame();
    EXPECT_TRUE(ads().IsShowingFullscreenAd());
    EXPECT_TRUE(Visible("adCountdown"));
    EXPECT_EQ(Visible("adSkipButton"), rewarded);
    EXPECT_FALSE(Visible("adCloseButton"));
    if (c.tap) {
      StepSeconds(c.tapAt);
      // The confirmation takes the skip's place only after a first tap, and the half second gets
      // past the time in which a second tap is ignored.
      if (std::string(c.tap) == "adSkipConfirm") {
        Tap("adSkipButton");
        StepSeconds(0.5);
      }
      Tap(c.tap);
    }
    // Rows without a tap have tapAt 0, so each row runs for at least 32 s in all.
    StepSeconds(32 - c.tapAt);  // past the longest advertisement
    std::vector<std::string> expected;
    for (const std::string& name : c.expected) expected.push_back((rewarded ? "rewarded." : "inter.") + name);
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(gameClicks, 0);
    const bool closed = !expected.empty() && expected.back().ends_with("hidden");
    EXPECT_EQ(ads().IsShowingFullscreenAd(), !closed);
    EXPECT_EQ(Visible("adCloseButton"), !closed);
    if (const Notice* reward = Last("rewarded.receivedReward")) {
      // Unscaled frames of the advertisement's length, posted to the next.
      EXPECT_GE(reward->frame, shownFrame + 15 * 60 + 1);
      EXPECT_LE(reward->frame, shownFrame + 30 * 60 + 1);
    }
    // The same tap checks both endings: once the ad is closed the button gets it, which shows that
    // it could be clicked, and while the ad is open the overlay still takes it.
    Tap("under");
    EXPECT_EQ(gameClicks, closed ? 1 : 0);
  }
}

// Closing a rewarded ad early costs its reward: the skip says so first, and only the button that
// takes its place closes; a quick double tap on the skip is not that second tap.
TEST_F(AdsTest, ARewardedSkipWarnsFirstThatTheRewardWillBeLost) {
  Start(AdBehaviour::Always, false);
  Initialize();
  ads().SetLanguage("zh");
  ads().LoadRewardedAd("u");
  StepSeconds(1);
  notices_.clear();
  ads().ShowRewardedAd("u");
  StepSeconds(2);
  EXPECT_FALSE(Visible("adSkipWarning"));
  EXPECT_FALSE(Visible("adSkipConfirm"));
  Tap("adSkipButton");
  // Comes one frame after the first tap, because Tap steps only once.
  Tap("adSkipConfirm");  // the double tap's second half
  EXPECT_TRUE(ads().IsShowingFullscreenAd()) << "one tap only warns";
  ASSERT_TRUE(Visible("adSkipWarning"));
  EXPECT_EQ(engine_->Find("adSkipWarning")->FindChild("label")->GetComponent<Text>()->text,
            "现在关闭将失去奖励");
  EXPECT_FALSE(Visible("adSkipButton"));
  EXPECT_TRUE(Visible("adSkipConfirm"));
  StepSeconds(0.5);
  Tap("adSkipConfirm");
  StepSeconds(0.1);
  EXPECT_FALSE(ads().IsShowingFullscreenAd());
  // No "receivedReward" in the list: the confirmed skip gave up the reward.
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"rewarded.displayed", "rewarded.revenuePaid", "rewarded.hidden"}));

  // Warned, then the countdown ran out: the reward is earned and nothing warns any more.
  ads().LoadRewardedAd("u");
  StepSeconds(1);
  ads().ShowRewardedAd("u");
  StepSeconds(2);
  Tap("adSkipButton");
  // Added to the two seconds already played, the longest length outlasts the countdown whichever
  // length was drawn.
  StepSeconds(static_cast<double>(LocalAdNetwork::kLongestRewardedSeconds));
  EXPECT_FALSE(Visible("adSkipWarning"));
  EXPECT_FALSE(Visible("adSkipConfirm"));
  EXPECT_TRUE(Visible("adCloseButton"));
  // The first ad was skipped without a reward, so a reward found here can only be the second ad's.
  EXPECT_NE(Last("rewarded.receivedReward"), nullptr);
}

// The network's own words follow the app's language from the next advertisement on.
TEST_F(AdsTest, TheOverlaySpeaksTheAppsLanguage) {
  // "fr" expects the English word, so a language without words of its own falls back to English.
  const struct {
    const char* language;
    const char* skip;
    const char* countdownEnd;
  } cases[] = {{"zh", "跳过", " 秒后获得奖励"}, {"en", "Skip", ""}, {"fr", "Skip", ""}};
  Start(AdBehaviour::Always);
  Initialize();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    ads().SetLanguage(c.language);
    ads().LoadRewardedAd("u");
    StepSeconds(1);
    ads().ShowRewardedAd("u");
    StepSeconds(0.1);
    // Reads a text wherever it sits: on the object itself, as for the countdown, or in a child
    // named "caption". A missing object gives a text that names it, so the comparison fails
    // readably instead of following a null pointer.
    const auto text = [this](const char* name) {
      GameObject* object = engine_->Find(name);
      if (!object) return std::string("(no ") + name + ")";
      if (Text* own = object->GetComponent<Text>()) return own->text;
      return object->FindChild("caption")->GetComponent<Text>()->text;
    };
    EXPECT_EQ(text("adSkipButton"), c.skip);
    EXPECT_TRUE(text("adCountdown").ends_with(c.countdownEnd)) << text("adCountdown");
    // Plays the ad out and closes it, since the next row's show would be refused while this one is
    // up.
    StepSeconds(static_cast<double>(LocalAdNetwork::kLongestRewardedSeconds) + 1);
    Tap("adCloseButton");
    StepSeconds(0.5);
    ASSERT_FALSE(ads().IsShowingFullscreenAd());
  }
}

// A language chosen while the countdown runs reaches it with its next tick, not when the number next
// changes.
TEST_F(AdsTest, ACountdownUnderWayTakesANewLanguageAtItsNextTick) {
  Start(AdBehaviour::Always);
  Initialize();
  ads().SetLanguage("zh");
  ads().LoadRewardedAd("u");
  StepSeconds(1);
  ads().ShowRewardedAd("u");
  StepSeconds(0.1);
  const auto label = [this] { return engine_->Find("adCountdown")->GetComponent<Text>()->text; };
  ASSERT_TRUE(label().ends_with(" 秒后获得奖励")) << label();
  ads().SetLanguage("en");
  // Only about 0.15 s have passed since the show, so the number of seconds has not changed yet and
  // the new wording can come only from the language.
  StepSeconds(0.05);
  EXPECT_FALSE(label().ends_with(" 秒后获得奖励")) << label();
}

TEST_F(AdsTest, TheRewardedCountdownSaysWhatIsLeft) {
  Start(AdBehaviour::Always);
  Initialize();
  ads().LoadRewardedAd("u");
  StepSeconds(1);
  ads().ShowRewardedAd("u");
  const auto label = [this] { return engine_->Find("adCountdown")->GetComponent<Text>()->text; };
  const std::string first = label();
  ASSERT_EQ(first.rfind("Reward in ", 0), 0u) << first;
  // "Reward in " has ten characters, so the number starts at index 10.
  const int length = std::stoi(first.substr(10));
  EXPECT_GE(length, 15);
  EXPECT_LE(length, 30);
  StepSeconds(2.5);
  // The seconds left are rounded up: for a 20 s ad, 17.5 s remain and the label says 18.
  EXPECT_EQ(label(), "Reward in " + std::to_string(length - 2));
  // 2.5 s plus length - 2 comes to half a second past the end.
  StepSeconds(length - 2);
  EXPECT_EQ(label(), "Reward earned!");
  EXPECT_FALSE(Visible("adSkipButton"));
  EXPECT_TRUE(Visible("adCloseButton"));
}

// As real ones: a rewarded advertisement lasts 15-30 s and pays at its end; an interstitial lasts
// 5-15 s and can be closed after 5. Lengths differ from one to the next and repeat with the seed.
TEST_F(AdsTest, AdvertisementsLastAsRealOnesDo) {
  // Plays twelve ads on a new engine, rewarded at even places and interstitial at odd ones, and
  // returns how long each stayed up, in seconds.
  const auto lengths = [this](uint64_t seed) {
    Start(AdBehaviour::Always, true, seed);
    Initialize();
    std::vector<double> seconds;
    for (int i = 0; i < 12; ++i) {
      const bool rewarded = i % 2 == 0;
      rewarded ? ads().LoadRewardedAd("u") : ads().LoadInterstitial("u");
      StepSeconds(1);
      notices_.clear();
      rewarded ? ads().ShowRewardedAd("u") : ads().ShowInterstitial("u");
      const int64_t shown = Frame();
      if (!rewarded) {
        StepSeconds(4.9);
        EXPECT_FALSE(Visible("adCloseButton")) << "no close before 5 s";
        StepSeconds(0.2);
        // An interstitial may last only 5 s and be gone by now, 5.1 s after the show, so either a
        // close button or a closed ad will do.
        EXPECT_TRUE(Visible("adCloseButton") || !ads().IsShowingFullscreenAd()) << "closable after 5 s";
      }
      // The guard of 2400 frames is above the 1800 of a 30 s ad, so an ad that never ends fails
      // the test instead of hanging it.
      for (int guard = 0; ads().IsShowingFullscreenAd() && guard < 40 * 60; ++guard) Step();
      seconds.push_back(static_cast<double>(Frame() - shown) / 60);
      Step();  // the closing notices arrive in the next frame
      EXPECT_EQ(Names().back(), rewarded ? "rewarded.hidden" : "inter.hidden");
      if (rewarded) {
        EXPECT_TRUE(Last("rewarded.receivedReward")) << "played to its end, it pays";
      }
      EXPECT_GE(seconds.back(), rewarded ? 15 : 5) << i;
      EXPECT_LE(seconds.back(), (rewarded ? 30 : 15) + 0.1) << i;
    }
    return seconds;
  };
  const std::vector<double> one = lengths(3);
  // Places 0 and 2 are both rewarded, 1 and 3 both interstitial, so like is compared with like.
  EXPECT_NE(one[0], one[2]) << "lengths are drawn";
  EXPECT_NE(one[1], one[3]);
  EXPECT_EQ(lengths(3), one) << "the same seed, the same lengths";
}

// Reduces two minutes of load, show and retry on three units to one text, so that two runs can be
// compared as a whole.
TEST_F(AdsTest, SameSeedSameOutcomesInTheSameFrames) {
  const auto run = [this](uint64_t seed) {
    notices_.clear();
    Start(AdBehaviour::Flaky, true, seed);
    Initialize();
    for (const char* unit : {"a", "b", "c"}) {
      ads().interstitial.loadFailed.Add([this, unit](const std::string& u, const AdError&) {
        if (u == unit) ads().LoadInterstitial(u);
      });
      ads().interstitial.loaded.Add(
          [this](const std::string& u, const AdInfo&) { ads().ShowInterstitial(u); });
      ads().interstitial.hidden.Add(
          [this](const std::string& u, const AdInfo&) { ads().LoadInterstitial(u); });
      ads().interstitial.displayFailed.Add(
          [this](const std::string& u, const AdError&, const AdInfo&) { ads().LoadInterstitial(u); });
      ads().LoadInterstitial(unit);
    }
    StepSeconds(120);
    // One line for each notice, with its frame, unit, network, revenue and error code, so a
    // changed draw or a shift by one frame changes the text.
    std::string trace;
    for (const Notice& n : notices_)
      trace += n.what + "@" + std::to_string(n.frame) + ":" + n.info.adUnitIdentifier + n.info.networkName +
               std::to_string(n.info.revenue) + std::to_string(n.error.code) + "\n";
    return trace;
  };
  const std::string first = run(7);
  // Makes sure the comparison that follows covers a real run and not a nearly empty trace.
  EXPECT_GT(std::count(first.begin(), first.end(), '\n'), 20);
  EXPECT_EQ(run(7), first);
  EXPECT_NE(run(8), first);
}

TEST_F(AdsTest, TheNetworkDrawsLeaveTheGamesGeneratorAlone) {
  Start(AdBehaviour::Flaky);
  // Starts from the engine's own seed and is never drawn from before the comparison. Had the
  // network used engine_->random for its outcomes, that sequence would have moved on and the next
  // numbers would differ.
  Random untouched(engine_->config().seed);
  Initialize();
  for (int i = 0; i < 5; ++i) ads().LoadRewardedAd("u" + std::to_string(i));
  StepSeconds(6);
  EXPECT_EQ(engine_->random.NextU64(), untouched.NextU64());
}

TEST_F(AdsTest, BannersSitAtTheEdgeWithTheirWidthAndPayPerCreative) {
  struct Case {
    float widthPoints;
    BannerPosition position;
    // The canvas reaches 960 units either way from the middle and a banner is 150 high, so a
    // centre 75 units inside the edge puts its outer side exactly on it.
    float y;  // canvas units from the middle
  };
  const Case cases[] = {
      {216, BannerPosition::BottomCenter, -960 + 75},
      {360, BannerPosition::BottomCenter, -960 + 75},
      {320, BannerPosition::TopCenter, 960 - 75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.widthPoints);
    notices_.clear();
    Start(AdBehaviour::Always);
    ads().CreateBanner("early", c.position);  // before initialisation: no banner
    Initialize();
    // The creation before initialisation left nothing behind, so this show finds no such unit and
    // only logs.
    ads().ShowBanner("early");
    EXPECT_TRUE(engine_->log.Contains("unknown banner unit early"));
    ads().CreateBanner("ban", c.position);
    ads().SetBannerBackgroundColor("ban", Color{1, 1, 1, 0});
    ads().SetBannerWidth("ban", c.widthPoints);
    EXPECT_EQ(engine_->Find("adBanner"), nullptr) << "created hidden";
    ads().ShowBanner("ban");
    EXPECT_EQ(engine_->Find("adBanner"), nullptr) << "the creative loads first";
    StepSeconds(1);
    GameObject* banner = engine_->Find("adBanner");
    ASSERT_NE(banner, nullptr);
    const auto* rect = banner->GetComponent<RectTransform>();
    // Three canvas units to a point: 216 points become 648 units, and 360 become 1080.
    EXPECT_EQ(rect->size.x, c.widthPoints * 3);
    EXPECT_EQ(rect->size.y, 150);
    EXPECT_EQ(banner->transform.LocalPosition().x, 0);
    EXPECT_EQ(banner->transform.LocalPosition().y, c.y);
    EXPECT_EQ(banner->GetComponent<Image>()->color, (Color{1, 1, 1, 0}));
    EXPECT_EQ(Names("banner.revenuePaid").size(), 1u);
    const Notice* paid = Last("banner.revenuePaid");
    EXPECT_EQ(paid->info.format, "BANNER");
    EXPECT_GE(paid->info.revenue, 0.0002);
    EXPECT_LE(paid->info.revenue, 0.002);

    // That makes 30 s since the show, but the creative took part of the first second to load, so
    // it has been visible for less than 30 s and has not been refreshed. The two seconds that
    // follow carry it past the mark.
    StepSeconds(29);
    EXPECT_EQ(Names("banner.revenuePaid").size(), 1u);
    StepSeconds(2);
    EXPECT_EQ(Names("banner.revenuePaid").size(), 2u) << "a refresh after 30 s shown";
    ads().HideBanner("ban");
    Step();
    EXPECT_EQ(engine_->Find("adBanner"), nullptr);
    // Twice the refresh time, so a timer that ran on while hidden would have paid again.
    StepSeconds(60);
    EXPECT_EQ(Names("banner.revenuePaid").size(), 2u) << "hidden time does not count";
    ads().ShowBanner("ban");
    EXPECT_NE(engine_->Find("adBanner"), nullptr) << "a loaded creative shows at once";
  }
}

// The network goes on trying, with at least three failures in 100 s, but the log must not fill up
// with the same line.
TEST_F(AdsTest, BannersOfANetworkWithoutFillNeverAppearAndSayItOnce) {
  Start(AdBehaviour::Never);
  Initialize();
  ads().CreateBanner("ban", BannerPosition::BottomCenter);
  ads().ShowBanner("ban");
  StepSeconds(100);
  EXPECT_EQ(engine_->Find("adBanner"), nullptr);
  EXPECT_GE(Names("banner.loadFailed").size(), 3u);
  int lines = 0;
  // Each comparison adds 0 or 1, so the sum is the number of matching lines.
  for (const auto& line : engine_->log.captured())
    lines += line.text.find("BANNER load failed") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

// The dialog opens within the call itself, while the answer comes in a later frame and exactly
// once. Accepting and declining both end without an error, because an error stands for a form that
// could not be shown and not for the player's choice.
TEST_F(AdsTest, ConsentDialog) {
  struct Case {
    const char* name;
    AdBehaviour behaviour;
    bool closeThemselves;
    const char* tap;
    std::optional<ConsentErrorCode> error;
  };
  const Case cases[] = {
      {"accept", AdBehaviour::Normal, false, "adConsentAccept", std::nullopt},
      {"decline", AdBehaviour::Normal, false, "adConsentDecline", std::nullopt},
      {"accepts itself", AdBehaviour::Normal, true, nullptr, std::nullopt},
      {"no form", AdBehaviour::Never, false, nullptr, ConsentErrorCode::FormUnavailable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.behaviour, c.closeThemselves);
    int calls = 0;
    std::optional<ConsentError> result;
    ads().ShowConsentFlow([&](const std::optional<ConsentError>& error) {
      ++calls;
      result = error;
    });
    const bool shows = !c.error;
    EXPECT_EQ(Visible("adConsentDialog"), shows);
    // An open dialog counts as a full-screen ad.
    EXPECT_EQ(ads().IsShowingFullscreenAd(), shows);
    if (c.tap) Tap(c.tap);
    StepSeconds(1.5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(result.has_value(), c.error.has_value());
    if (result) {
      EXPECT_EQ(result->code, *c.error);
    }
    EXPECT_FALSE(Visible("adConsentDialog"));
    EXPECT_FALSE(ads().IsShowingFullscreenAd());
  }
}

TEST_F(AdsTest, TheSdkKeyIsJudgedButNeverLogged) {
  Start(AdBehaviour::Normal);
  const std::string good(86, 'K');
  // Three ways to miss the accepted form of 86 characters: the right length with a wrong last
  // character, far too short, and one character too long.
  const std::string cases[] = {good.substr(1) + "!", "short-secret", good + "X"};
  ads().SetSdkKey(good);
  EXPECT_TRUE(engine_->log.captured().empty());
  for (const std::string& key : cases) {
    engine_->log.ClearCaptured();
    ads().SetSdkKey(key);
    ASSERT_EQ(engine_->log.captured().size(), 1u);
    EXPECT_EQ(engine_->log.captured()[0].level, Log::Level::Error);
    // Only the first eight characters are looked for, so a message that quoted just the start of
    // the key would fail too.
    EXPECT_EQ(engine_->log.captured()[0].text.find(key.substr(0, 8)), std::string::npos);
  }
}

}  // namespace
}  // namespace engine::testing
