/*
 * Declares the texts in one list, MD_TEXTS, and expands it twice: into the TextId enumerators and
 * into kTextInfo, the rows of keys and placeholders. As both come from the same lines in the same
 * order, a TextId cast to an index finds its own row. TextTable sizes its array by kTextCount and
 * checks a language's file against these rows. Reordering lines renumbers the ids but keeps both
 * expansions in step, and the files are matched by key, not by number.
 */
#pragma once

#include <cstdint>

namespace md {

// Every text the player sees, once: its name here, its key in content/text/*.json, and the
// placeholders its texts take (space separated). A new text is a line here and one in each table.
#define MD_TEXTS(X)                                            \
  X(LobbyTitle, "lobby.title", "")                             \
  X(LobbySubtitle, "lobby.subtitle", "")                       \
  X(LobbyPlay, "lobby.play", "")                               \
  X(LoadingPercent, "loading.percent", "percent")              \
  X(HudYou, "hud.you", "")                                     \
  X(HudOpponent, "hud.opponent", "")                           \
  X(HudLevel, "hud.level", "level")                            \
  X(HudFight, "hud.fight", "")                                 \
  X(HudWin, "hud.win", "")                                     \
  X(HudLose, "hud.lose", "")                                   \
  X(HudCombo, "hud.combo", "")                                 \
  X(HudFightBanner, "hud.fightBanner", "")                     \
  X(BoardMelee, "board.melee", "")                             \
  X(BoardRanged, "board.ranged", "")                           \
  X(BoardRemoveAsk, "board.removeAsk", "")                     \
  X(BoardRemoveYes, "board.removeYes", "")                     \
  X(BoardRemoveNo, "board.removeNo", "")                       \
  X(BoardFull, "board.full", "")                               \
  X(BoardWatchAd, "board.watchAd", "")                         \
  X(ResultVictory, "result.victory", "")                       \
  X(ResultDefeat, "result.defeat", "")                         \
  X(ResultEarned, "result.earned", "coins")                    \
  X(ResultLuckyTitle, "result.luckyTitle", "")                 \
  X(ResultLuckyHint, "result.luckyHint", "")                   \
  X(ResultMultiplier, "result.multiplier", "times")            \
  X(ResultClaimTimes, "result.claimTimes", "times")            \
  X(ResultSkip, "result.skip", "")                             \
  X(RewardTitle, "reward.title", "")                           \
  X(RewardCoins, "reward.coins", "coins")                      \
  X(RewardClaim, "reward.claim", "")                           \
  X(UnlockTitle, "unlock.title", "")                           \
  X(UnlockSubtitle, "unlock.subtitle", "")                     \
  X(UnlockBeaten, "unlock.beaten", "")                         \
  X(UnlockStamp, "unlock.stamp", "")                           \
  X(UnlockCaption, "unlock.caption", "")                       \
  X(UnlockButton, "unlock.button", "")                         \
  X(UnlockLater, "unlock.later", "")                           \
  X(EquipOfferTitle, "equipOffer.title", "")                   \
  X(EquipOfferMessage, "equipOffer.message", "")               \
  X(EquipButton, "equip.button", "")                           \
  X(SkinsTitle, "skins.title", "")                             \
  X(SkinsCount, "skins.count", "unlocked total")               \
  X(SkinsUnlockMessage, "skins.unlockMessage", "")             \
  X(SkinsUnlockButton, "skins.unlockButton", "")               \
  X(SkinsEquipMessage, "skins.equipMessage", "")               \
  X(SkinsLockedMessage, "skins.lockedMessage", "")             \
  X(SkinsLockedOk, "skins.lockedOk", "")                       \
  X(SettingsTitle, "settings.title", "")                       \
  X(SettingsMusic, "settings.music", "")                       \
  X(SettingsSfx, "settings.sfx", "")                           \
  X(SettingsScreenShake, "settings.screenShake", "")           \
  X(SettingsLowGraphic, "settings.lowGraphic", "")             \
  X(SettingsLanguage, "settings.language", "")                 \
  X(SettingsPrivacy, "settings.privacy", "")                   \
  X(SettingsNoPrivacy, "settings.noPrivacy", "")               \
  X(LanguageTitle, "language.title", "")                       \
  X(LanguageChinese, "language.chinese", "")                   \
  X(LanguageEnglish, "language.english", "")                   \
  X(NoticeOk, "notice.ok", "")                                 \
  X(NoticeAdsNotReady, "notice.adsNotReady", "")               \
  X(NoticeSaveFailed, "notice.saveFailed", "reason")           \
  X(NoticeSaveUnavailable, "notice.saveUnavailable", "reason") \
  X(TutorialSkipTitle, "tutorial.skipTitle", "")               \
  X(TutorialSkipMessage, "tutorial.skipMessage", "")           \
  X(TutorialSkipYes, "tutorial.skipYes", "")                   \
  X(TutorialSkipNo, "tutorial.skipNo", "")                     \
  X(TutorialSkip, "tutorial.skip", "")                         \
  X(TutorialHealth, "tutorial.health", "")

// Values run from 0 without gaps, in list order: LobbyTitle is 0, LobbySubtitle 1, LobbyPlay 2. An
// enumerator with a value of its own would break the match with the rows of kTextInfo and with the
// strings of a TextTable.
enum class TextId : uint16_t {
// Keeps the id and drops the other two arguments; the trailing comma makes each line of the list
// one enumerator, so the line of HudYou becomes "HudYou,".
#define MD_TEXT_ID(id, key, placeholders) id,
  // Count comes after the whole list and so equals the number of texts. It also serves as "no
  // text" in a fresh LocalizedText, and must not be used to look one up.
  MD_TEXTS(MD_TEXT_ID)
#undef MD_TEXT_ID
      Count
};

// Grows by itself with the list. Valid indexes run from 0 to kTextCount - 1.
inline constexpr int kTextCount = static_cast<int>(TextId::Count);

// The member order must stay that of the braces in MD_TEXT_INFO: both are const char*, so swapping
// them would still compile. They point to string literals, which last for the whole run and are
// not to be freed.
struct TextInfo {
  // One flat name under "texts" in the language file: "hud.you" is a single member, not a path
  // into nested objects. It is also what shows when a table has no string for the text.
  const char* key;
  // Split at spaces and compared as a set: "unlocked total" asks for {unlocked} and {total}, in
  // any order and as often as the sentence needs. An empty list means that the text may hold no
  // braced name.
  const char* placeholders;
};

// The key and placeholders of each text, in TextId order.
inline constexpr TextInfo kTextInfo[] = {
#define MD_TEXT_INFO(id, key, placeholders) {key, placeholders},
    MD_TEXTS(MD_TEXT_INFO)
#undef MD_TEXT_INFO
};

}  // namespace md
