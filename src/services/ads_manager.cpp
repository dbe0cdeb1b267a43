/*
 * Runs the game's advertisements through the engine's ad network. Apply copies loaded settings
 * into the component, and Init needs them there, because it hands over the key and starts the
 * network; the network's initialized event then registers the handlers and starts the first loads.
 * From there the events drive a cycle: a loaded advertisement waits to be shown, a failed load is
 * tried again after a growing delay, and a closed advertisement is followed by the next load. For
 * rewarded ones the component also remembers which screen asked, so that the payment can be
 * matched to it.
 */
#include "services/ads_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/sound_index.h"
#include "battle/battle_access.h"
#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "battle/result_panel.h"
#include "board/skill_slot_manager.h"
#include "hub/hub_services.h"
#include "platform/core/engine.h"
#include "platform/core/json_read.h"
#include "platform/ui/canvas.h"
#include "services/nofity_panel.h"
#include "skins/skin_item.h"
#include "skins/skin_manager.h"
#include "skins/unlock_skin_panel.h"
#include "tutorial/tutorial_manager.h"

namespace md {
namespace {

using engine::AdError;
using engine::AdInfo;

constexpr int kLongestBackOffPower = 6;  // 64 s

// Who is paid for each reward id: the screen of the current battle that asked, and how it is paid.
struct RewardTarget {
  int id;
  engine::Component* (*find)(GameManager& game);
  // Receives what `find` of the same row returned, which is what makes the static_cast in each row
  // valid.
  void (*pay)(engine::Component& target);
  bool mustBeShown;  // a panel pays only while it is open
};

// A new reward id needs a row here: without one TargetOf returns null, and a watched advertisement
// ends with the reward sound and no payment.
const RewardTarget kRewardTargets[] = {
    {RewardId::BoardItem, [](GameManager& g) -> engine::Component* { return g.skillSlotManager; },
     [](engine::Component& c) { static_cast<SkillSlotManager&>(c).OnReward(); }, false},
    {RewardId::ResultMultiplier,
     [](GameManager&) -> engine::Component* {
       GamePlay_PanelContainer* panels = BattlePanels();
       return panels ? panels->resultPanel : nullptr;
     },
     [](engine::Component& c) { static_cast<ResultPanel&>(c).OnReward(); }, true},
    {RewardId::LevelRewardSkin,
     [](GameManager&) -> engine::Component* {
       GamePlay_PanelContainer* panels = BattlePanels();
       return panels ? panels->unlockSkinPanel : nullptr;
     },
     [](engine::Component& c) { static_cast<UnlockSkinPanel&>(c).OnReward(); }, true},
    {RewardId::CollectionSkin,
     [](GameManager&) -> engine::Component* {
       GamePlay_PanelContainer* panels = BattlePanels();
       return panels ? panels->skinManager->unlockSkinPopup : nullptr;
     },
     [](engine::Component& c) { static_cast<UnlockSkinPopup&>(c).OnReward(); }, true},
};

const RewardTarget* TargetOf(int rewardId) {
  for (const RewardTarget& target : kRewardTargets)
    if (target.id == rewardId) return &target;
  return nullptr;
}

// Looks the screen up anew on each call, through the battle that is running now, so the answer may
// differ between the request for an advertisement and its payment. Null means that there is no
// battle or no such screen in it.
engine::Component* FindTarget(const RewardTarget& target) {
  GameManager* game = GameManager::instance;
  return game ? target.find(*game) : nullptr;
}

// The length is compared first, so an empty text fails for any length above zero; Load relies on
// this to report a missing value in the same way as a malformed one.
bool ValidForm(const std::string& text, size_t length, bool (*allowed)(char)) {
  return text.size() == length && std::all_of(text.begin(), text.end(), allowed);
}

}  // namespace

// Does not fail as a whole: an unreadable file gives settings that are all empty, and in a
// readable one each value is judged by itself. A banner id of 15 digits, for example, is logged
// and cleared while the other ids are kept.
AdsSettings AdsSettings::Load(const std::string& path, engine::Log& log) {
  AdsSettings settings;
  const engine::json::Parsed parsed = engine::json::ReadFile(path, engine::json::kContentLimits);
  if (!parsed.ok() || !parsed.value.is_object()) {
    // The parser's own words would quote the text around the fault, which may be the key.
    const std::string why = parsed.ok()                                    ? "not a JSON object"
                            : parsed.fault == engine::json::Fault::NotJson ? "not valid JSON"
                                                                           : parsed.error;
    log.Error("ads settings " + path + ": not readable (" + why + "); advertisements stay off");
    return settings;
  }
  engine::json::Problems problems(path);
  const engine::json::Value root(parsed.value, problems);
  // An absent value becomes an empty text, which the checks below then reject.
  const auto text = [&](const char* key) { return root.Optional<std::string>(key).value_or(""); };
  const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
  const auto keyChar = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  };
  settings.sdkKey = text("sdkKey");
  if (!ValidForm(settings.sdkKey, 86, keyChar)) {
    log.Error("ads settings " + path + ": \"sdkKey\" needs 86 letters, digits or underscores");
    settings.sdkKey.clear();
  }
  const std::pair<const char*, std::string*> units[] = {{"bannerAdsId", &settings.bannerAdsId},
                                                        {"interAdsId", &settings.interAdsId},
                                                        {"rewardAdsId", &settings.rewardAdsId},
                                                        {"openAdsId", &settings.openAdsId}};
  for (const auto& [key, out] : units) {
    *out = text(key);
    if (!ValidForm(*out, 16, hex)) {
      log.Error("ads settings " + path + ": \"" + key + "\" needs 16 lowercase hexadecimal digits");
      out->clear();
    }
  }
  settings.adPlatform = text("adPlatform");
  if (settings.adPlatform.empty()) log.Error("ads settings " + path + ": \"adPlatform\" is missing");
  // Problems gathered while the values were read are logged last, after the checks on their form.
  for (const std::string& line : problems.lines()) log.Error("ads settings " + line);
  return settings;
}

void AdsManager::Apply(const AdsSettings& settings) {
  sdkKey = settings.sdkKey;
  bannerAdsId = settings.bannerAdsId;
  interAdsId = settings.interAdsId;
  rewardAdsId = settings.rewardAdsId;
  openAdsId = settings.openAdsId;
  adPlatform = settings.adPlatform;
}

// Doubles the wait with each failure as a power of two: 1 gives 2 s, 3 gives 8 s, and 6 or more
// gives 64 s. The clamp also turns zero or a negative count into 1 s.
float AdsManager::RetryDelay(int failures) {
  return std::ldexp(1.0f, std::clamp(failures, 0, kLongestBackOffPower));
}

// The handler is added and the key set before Initialize, so that the network starts with its key
// and its initialized event finds the handler in place. Nothing is loaded until that event
// arrives.
void AdsManager::Init() {
  engine::AdNetwork& network = engine().ads();
  network.initialized.Add(this, [this] {
    InitializeBannerAds();
    InitializeInterstitialAds();
    InitializeRewardedAds();
  });
  network.SetSdkKey(sdkKey);
  network.Initialize();
}

void AdsManager::InitializeBannerAds() {
  engine::AdNetwork& network = engine().ads();
  network.CreateBanner(bannerAdsId, engine::BannerPosition::BottomCenter);
  // An alpha of zero leaves the area behind the banner transparent.
  network.SetBannerBackgroundColor(bannerAdsId, {1, 1, 1, 0});
  // Sized on the 1080-wide canvas, as everything else is, so that the banner takes the same share of
  // every window.
  const int screenWidth = static_cast<int>(engine::Canvas::kReferenceResolution.x);
  // A fifth of the canvas width: 1080 / 5 = 216.
  network.SetBannerWidth(bannerAdsId, static_cast<float>(screenWidth / 5));
  network.banner.revenuePaid.Add(
      this, [this](const auto& id, const auto& info) { OnAdRevenuePaidEvent(id, info); });
}

// The handlers go in before the first load, so that its result is heard: without them a failed
// first load would never be retried and no later load would follow.
void AdsManager::InitializeInterstitialAds() {
  engine::AdUnitEvents& events = engine().ads().interstitial;
  events.loaded.Add(this, [this](const auto& id, const auto& info) { OnInterstitialLoadedEvent(id, info); });
  events.loadFailed.Add(
      this, [this](const auto& id, const auto& error) { OnInterstitialLoadFailedEvent(id, error); });
  events.hidden.Add(this, [this](const auto& id, const auto& info) { OnInterstitialHiddenEvent(id, info); });
  events.displayFailed.Add(this, [this](const auto& id, const auto& error, const auto& info) {
    OnInterstitialAdFailedToDisplayEvent(id, error, info);
  });
  events.revenuePaid.Add(this, [this](const auto& id, const auto& info) { OnAdRevenuePaidEvent(id, info); });
  LoadInterstitial();
}

// Follows the order used for interstitials, handlers first and then the first load, and adds the
// event that pays the player.
void AdsManager::InitializeRewardedAds() {
  engine::AdUnitEvents& events = engine().ads().rewarded;
  events.loaded.Add(this, [this](const auto& id, const auto& info) { OnRewardedAdLoadedEvent(id, info); });
  events.loadFailed.Add(
      this, [this](const auto& id, const auto& error) { OnRewardedAdLoadFailedEvent(id, error); });
  events.hidden.Add(this, [this](const auto& id, const auto& info) { OnRewardedAdHiddenEvent(id, info); });
  events.revenuePaid.Add(this, [this](const auto& id, const auto& info) { OnAdRevenuePaidEvent(id, info); });
  events.displayFailed.Add(this, [this](const auto& id, const auto& error, const auto& info) {
    OnRewardedAdFailedToDisplayEvent(id, error, info);
  });
  events.receivedReward.Add(this, [this](const auto& id, const auto& reward, const auto& info) {
    OnRewardedAdReceivedRewardEvent(id, reward, info);
  });
  events.displayed.Add(this,
                       [this](const auto& id, const auto& info) { OnRewardedAdDisplayEvent(id, info); });
  LoadRewardedAd();
}

void AdsManager::ShowBanner() {
  engine().ads().ShowBanner(bannerAdsId);
}

void AdsManager::DestroyBanner() {
  engine().ads().HideBanner(bannerAdsId);
}

void AdsManager::LoadInterstitial() {
  engine().ads().LoadInterstitial(interAdsId);
}

void AdsManager::LoadRewardedAd() {
  engine().ads().LoadRewardedAd(rewardAdsId);
}

// Counts down only while no interstitial is allowed. When the time falls below zero, the timer is
// refilled at once and the permission given; the refilled timer then stands still until
// ShowInterstitial takes the permission back. With a distance of 30, the next permission therefore
// comes a little over 30 s after the last one was used, however long it had lain unused.
void AdsManager::Update() {
  if (isAllowShowAds) return;
  FirebaseManager* pacing = DatabaseControler::instance ? DatabaseControler::Hub().firebaseManager : nullptr;
  if (!pacing) return;
  if (pacing->timeBetweenShowInter < 0) {
    pacing->timeBetweenShowInter = static_cast<float>(pacing->distanceTimeAdsRemote);
    isAllowShowAds = true;
  } else {
    pacing->timeBetweenShowInter -= engine().clock.deltaTime;
  }
}

// Shows one only when the tutorial is past the closing of the collection, the player's level has
// reached the remote threshold and the countdown has run out. With a threshold of 3, level 2 is
// refused and level 3 passes. A refusal here leaves the permission untouched for the next call.
void AdsManager::ShowInterstitial() {
  DatabaseControler* hub = DatabaseControler::instance;
  if (!hub || !hub->firebaseManager) return;
  const Database& save = hub->Database;
  if (save.TutorialData.GetStep() <= tutorial_step::kCloseCollection ||
      save.PlayerInfoData.GetValueDatabase(TypeDatabase::Level) <
          hub->firebaseManager->currentLevelShowInter ||
      !isAllowShowAds)
    return;
  // The permission is spent before the readiness test, so a call that finds nothing loaded also
  // starts a new countdown.
  isAllowShowAds = false;
  engine::AdNetwork& network = engine().ads();
  if (!network.IsInterstitialReady(interAdsId)) return;
  network.ShowInterstitial(interAdsId);
  hub->firebaseManager->SentEvent("SHOW_INTER");
}

// Notes the id and the asking screen before anything is shown, because the reward arrives later
// through an event and is checked against these notes. A newer request replaces the older one's
// notes.
void AdsManager::ShowRewardedAd(uint8_t value) {
  rewardValue = value;
  const RewardTarget* target = TargetOf(value);
  engine::Component* screen = target ? FindTarget(*target) : nullptr;
  // Held weakly: the screen may be destroyed while the advertisement runs, and the reference then
  // reads as null instead of dangling.
  rewardTarget_ = screen ? &screen->gameObject() : nullptr;
  rewardPending_ = true;
  engine::AdNetwork& network = engine().ads();
  if (network.IsRewardedAdReady(rewardAdsId)) {
    network.ShowRewardedAd(rewardAdsId);
    if (FirebaseManager* analytics = DatabaseControler::Hub().firebaseManager)
      analytics->SentEvent("SHOW_REWARD");
    return;
  }
  GamePlay_PanelContainer* panels = BattlePanels();
  if (panels) panels->nofityPanel->ShowDialog(TextId::NoticeAdsNotReady);
  // Nothing was ready, so a load is asked for now, for the player's next try.
  LoadRewardedAd();
}

// Pays whichever screen the id finds at this moment; the tests on who asked and whether it is
// still open belong to OnRewardedAdReceivedRewardEvent. An id without a row plays the sound and
// pays nothing.
void AdsManager::OnReward(int rewardId) {
  PlaySfx(sound::kReward, 1);
  const RewardTarget* target = TargetOf(rewardId);
  if (!target) return;
  SaveBatch batch;  // a reward and what it changes on its screen are one write
  if (engine::Component* screen = FindTarget(*target)) target->pay(*screen);
}

void AdsManager::OnRewardedAdReceivedRewardEvent(const std::string&, const engine::AdReward&, const AdInfo&) {
  // One payment per advertisement, and only to the screen that asked for it.
  if (!rewardPending_) {
    engine().log.Info("ads: a reward arrived that nothing is waiting for; ignored");
    return;
  }
  // Cleared before the screen is checked, so a dropped reward is used up too and a second event
  // for the same advertisement cannot pay it.
  rewardPending_ = false;
  if (const RewardTarget* target = TargetOf(rewardValue)) {
    engine::Component* screen = FindTarget(*target);
    engine::GameObject* asked = rewardTarget_.Get();
    // Being the right kind of screen is not enough, it must be the same object: if the player left
    // the battle and started another, the new result panel differs from the one that asked and
    // gets nothing. A panel that was closed in the meantime is refused as well, while the board
    // item needs no visible screen.
    if (!screen || &screen->gameObject() != asked ||
        (target->mustBeShown && !screen->gameObject().ActiveInHierarchy())) {
      engine().log.Info("ads: reward " + std::to_string(rewardValue) + " dropped: its screen has gone");
      return;
    }
  }
  OnReward(rewardValue);
}

// Both kinds of advertisement share one failure count. If an interstitial fails and then a
// rewarded load fails, the waits are 2 s and 4 s; a successful load of either kind sets the count
// back to zero.
void AdsManager::LoadFailed(Unit unit) {
  ++retryAttempt;
  StartRoutine(RetryLoad(unit, RetryDelay(retryAttempt)));
}

// The parameters are taken by value because the routine outlives the call: its frame keeps its own
// copies across the wait.
engine::Routine AdsManager::RetryLoad(Unit unit, float seconds) {
  co_await engine::WaitForSeconds{seconds};
  if (unit == Unit::Interstitial)
    LoadInterstitial();
  else
    LoadRewardedAd();
}

void AdsManager::OnInterstitialLoadedEvent(const std::string&, const AdInfo&) {
  retryAttempt = 0;
}

void AdsManager::OnInterstitialLoadFailedEvent(const std::string&, const AdError&) {
  LoadFailed(Unit::Interstitial);
}

// The advertisement could not be used, so another is loaded at once, without the growing delay;
// that applies only if this new load fails.
void AdsManager::OnInterstitialAdFailedToDisplayEvent(const std::string&, const AdError&, const AdInfo&) {
  LoadInterstitial();
}

void AdsManager::OnInterstitialHiddenEvent(const std::string&, const AdInfo&) {
  LoadInterstitial();
}

void AdsManager::OnRewardedAdDisplayEvent(const std::string&, const AdInfo&) {}

void AdsManager::OnRewardedAdLoadedEvent(const std::string&, const AdInfo&) {
  retryAttempt = 0;
}

void AdsManager::OnRewardedAdLoadFailedEvent(const std::string&, const AdError&) {
  LoadFailed(Unit::Rewarded);
}

void AdsManager::OnRewardedAdFailedToDisplayEvent(const std::string&, const AdError&, const AdInfo&) {
  // The player asked for it and nothing showed: say so, as when none was ready.
  if (rewardPending_) {
    // The request ends here, so a reward that still arrived for it would be ignored.
    rewardPending_ = false;
    if (GamePlay_PanelContainer* panels = BattlePanels())
      panels->nofityPanel->ShowDialog(TextId::NoticeAdsNotReady);
  }
  LoadRewardedAd();
}

// Leaves the pending request alone, so a reward reported after the advertisement closes is still
// paid.
void AdsManager::OnRewardedAdHiddenEvent(const std::string&, const AdInfo&) {
  LoadRewardedAd();
}

// The values are filled in by position, so the indices below must match the order of the list
// built here. The currency in the last place is set once and not touched again.
void AdsManager::OnAdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& adInfo) {
  // The report's parameters are kept and refilled: their texts reuse their room, so a report made
  // during a fight allocates nothing.
  if (revenueParameters_.empty()) {
    revenueParameters_ = {{"ad_platform", std::string()},
                          {"ad_source", std::string()},
                          {"ad_unit_name", std::string()},
                          {"ad_format", std::string()},
                          {"value", 0.0},
                          {"currency", std::string("USD")}};
    // The room is reserved on the stored elements, after the list was copied in, since a copied
    // string need not keep the capacity of its source. Texts of up to 64 characters then fit
    // without a new allocation.
    for (engine::AnalyticsParameter& parameter : revenueParameters_)
      if (auto* text = std::get_if<std::string>(&parameter.value)) text->reserve(64);
  }
  revenueParameters_[0].value = adPlatform;
  revenueParameters_[1].value = adInfo.networkName;
  revenueParameters_[2].value = adUnitId;
  revenueParameters_[3].value = adInfo.format;
  revenueParameters_[4].value = adInfo.revenue;
  engine().analytics().LogEvent("ad_max", revenueParameters_);
  engine().analytics().LogEvent("ad_impression", revenueParameters_);
}

// The callback is copied into the handler, since the flow may end after this call has returned. It
// may be empty, and calling an empty std::function throws, hence the test before use.
void AdsManager::LoadAndShowCMPFlow(std::function<void(bool, const std::string&)> OnCompleted) {
  engine().ads().ShowConsentFlow([OnCompleted](const std::optional<engine::ConsentError>& error) {
    if (!OnCompleted) return;
    if (error)
      OnCompleted(true, std::string(engine::ConsentErrorName(error->code)));
    else
      OnCompleted(false, "The CMP alert was show successfully.");
  });
}

}  // namespace md
