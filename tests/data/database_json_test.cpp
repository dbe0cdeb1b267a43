/*
 * Checks the save format both ways: DatabaseJson::ToCompactJson turns a Database into text, and
 * DatabaseJson::Parse turns text back into one. Parse also takes a Database of defaults and a
 * SaveShape with the array sizes and limits, and it reports in ok, error, repairs and wrongType
 * what became of the text. Unusable text is refused as a whole, while damaged values are replaced
 * one by one and the repairs listed. The repair tests are tables of JSON patches on one base save,
 * run through ExpectRepairs. A last test covers adding to a stored number near the ends of int.
 */
#include "data/database_json.h"

#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace md {
namespace {

using Json = nlohmann::json;
using namespace std::string_literals;

// What a brand-new save with a two-slot board and two skins looks like on disk.
const std::string kNewSave =
    R"({"PlayerInfoData":{"Name":"","Level":0,"Coin":10000,"RequestMeleeCoin":50,"RequestRangedCoin":50,)"
    R"("isRemovedAds":false},"SettingData":{"isMusicPlay":false,"isSfxPlay":false,"languageValue":0,)"
    R"("isSceenShake":false,"isLowGraphic":false,"isCheckFps":false},"SkillSlotData":{"slotDatas":[)"
    R"({"SlotId":0,"state":false,"skillType":0,"levelSkill":0},{"SlotId":1,"state":false,"skillType":0,)"
    R"("levelSkill":0}]},"SkinSlotData":{"currentSkin":0,"skinDatas":[{"isUnlock":false,"isVictoryed":false},)"
    R"({"isUnlock":false,"isVictoryed":false}]},"TutorialData":{"step":0}})";

// A played save: the player's private fields can only be set through the file, so it starts as text.
constexpr SaveShape kRichShape{3, 4, 2, 10};
// Fills kRichShape exactly: 3 slots, 4 skins, 2 skill types and 10 skill levels. Some values sit
// on a limit, such as Coin at the largest int and levelSkill 9, the last of ten. Tests compare
// written text with this string byte for byte, so its key order and lack of spaces are part of the
// expectation.
const std::string kRichSave =
    R"({"PlayerInfoData":{"Name":"Lǎo \"Wáng\" 老王","Level":17,"Coin":2147483647,"RequestMeleeCoin":75,)"
    R"("RequestRangedCoin":150,"isRemovedAds":true},"SettingData":{"isMusicPlay":true,"isSfxPlay":true,)"
    R"("languageValue":3,"isSceenShake":true,"isLowGraphic":true,"isCheckFps":true},"SkillSlotData":{"slotDatas":[)"
    R"({"SlotId":0,"state":false,"skillType":0,"levelSkill":0},{"SlotId":1,"state":true,"skillType":1,)"
    R"("levelSkill":4},{"SlotId":2,"state":true,"skillType":0,"levelSkill":9}]},"SkinSlotData":{"currentSkin":2,)"
    R"("skinDatas":[{"isUnlock":true,"isVictoryed":true},{"isUnlock":false,"isVictoryed":false},)"
    R"({"isUnlock":true,"isVictoryed":false},{"isUnlock":false,"isVictoryed":true}]},"TutorialData":{"step":5}})";

Database NewTwoByTwo() {
  Database db;
  // Each slot carries its own index as SlotId. The rest of kNewSave, such as the 10000 coins, has
  // to come from the members' own initial values, so changing one of those breaks the byte
  // comparison.
  db.SkillSlotData.slotDatas = {SlotData{0, false, 0, 0}, SlotData{1, false, 0, 0}};
  db.SkinSlotData.skinDatas.resize(2);
  return db;
}

// Goes on after a failed parse: a function that returns a value cannot use the fatal ASSERT
// macros. The reason is still printed, but later checks in the same test then look at whatever
// Parse left in the database.
DatabaseParse MustParse(const std::string& text, const Database& defaults, const SaveShape& shape) {
  DatabaseParse parsed = DatabaseJson::Parse(text, defaults, shape);
  EXPECT_TRUE(parsed.ok) << parsed.error;
  return parsed;
}

TEST(DatabaseJsonWrite, NewSaveIsByteExact) {
  // Comparing text and not values pins down the key order, the spacing and the number format of a
  // save.
  EXPECT_EQ(DatabaseJson::ToCompactJson(NewTwoByTwo()), kNewSave);
}

TEST(DatabaseJsonWrite, NameIsEscapedButUtf8KeptAsIs) {
  // \/ and \u007f need no escape on the way out, é and 😀 stay raw, the rest must stay escaped.
  const std::string in = R"({"PlayerInfoData":{"Name":"q\"b\\s\/\n\t\b\f\r\u0001\u001f\u007f\u00e9😀"}})";
  const DatabaseParse parsed = MustParse(in, Database{}, SaveShape{0, 0, 1, 1});
  const std::string out = DatabaseJson::ToCompactJson(parsed.database);
  // The search text is raw bytes: 7F is written as it is, C3 A9 is the accented e and F0 9F 98 80
  // the emoji. The control characters 01 and 1F come out as six-character escapes with lower-case
  // hex digits.
  EXPECT_NE(out.find("\"Name\":\"q\\\"b\\\\s/\\n\\t\\b\\f\\r\\u0001\\u001f\x7f\xC3\xA9\xF0\x9F\x98\x80\","),
            std::string::npos)
      << out;
  // Reading the output again must give the same name, so nothing is escaped twice or lost.
  EXPECT_EQ(MustParse(out, Database{}, SaveShape{0, 0, 1, 1}).database, parsed.database);
}

TEST(DatabaseJsonRoundTrip, PlayedSaveSurvivesUnchanged) {
  // The defaults have two slots and two skins, fewer than the shape. That must not matter, because
  // the file is complete, so no repair may be listed.
  const DatabaseParse parsed = MustParse(kRichSave, NewTwoByTwo(), kRichShape);
  EXPECT_TRUE(parsed.repairs.empty());
  const Database& db = parsed.database;
  EXPECT_EQ(db.SkillSlotData.slotDatas.at(1), (SlotData{1, true, 1, 4}));
  EXPECT_TRUE(db.SkinSlotData.skinDatas.at(2).isUnlock);
  EXPECT_TRUE(db.SettingData.GetState_Music());
  EXPECT_EQ(db.SettingData.GetValue_Language(), 3);
  EXPECT_EQ(db.TutorialData.GetStep(), 5);

  const std::string written = DatabaseJson::ToCompactJson(db);
  EXPECT_EQ(written, kRichSave);
  // Other defaults this time; the equal result shows that a complete file takes nothing from them.
  const DatabaseParse again = MustParse(written, Database{}, kRichShape);
  EXPECT_TRUE(again.repairs.empty());
  EXPECT_EQ(again.database, db);
}

TEST(DatabaseJsonRead, KeyOrderDoesNotMatter) {
  const std::string shuffled =
      R"({"TutorialData":{"step":5},"SkinSlotData":{"skinDatas":[{"isVictoryed":true,"isUnlock":true},)"
      R"({"isVictoryed":false,"isUnlock":false},{"isVictoryed":false,"isUnlock":true},{"isVictoryed":true,)"
      R"("isUnlock":false}],"currentSkin":2},"SkillSlotData":{"slotDatas":[{"levelSkill":0,"skillType":0,)"
      R"("state":false,"SlotId":0},{"levelSkill":4,"skillType":1,"state":true,"SlotId":1},{"levelSkill":9,)"
      R"("skillType":0,"state":true,"SlotId":2}]},"SettingData":{"isCheckFps":true,"isLowGraphic":true,)"
      R"("isSceenShake":true,"languageValue":3,"isSfxPlay":true,"isMusicPlay":true},"PlayerInfoData":{)"
      R"("isRemovedAds":true,"RequestRangedCoin":150,"RequestMeleeCoin":75,"Coin":2147483647,"Level":17,)"
      R"("Name":"Lǎo \"Wáng\" 老王"}})";
  // The text holds the same values as kRichSave with the keys of each object reversed. The writer
  // has its own fixed order, so the output is kRichSave again.
  const DatabaseParse parsed = MustParse(shuffled, Database{}, kRichShape);
  EXPECT_TRUE(parsed.repairs.empty());
  EXPECT_EQ(DatabaseJson::ToCompactJson(parsed.database), kRichSave);
}

TEST(DatabaseJsonRead, LeadingBomIsSkipped) {
  // The three bytes EF BB BF are the UTF-8 byte order mark. Both limits of 1 in the shape allow
  // only skill type 0 and level 0, which is what a new save holds.
  const DatabaseParse parsed = MustParse("\xEF\xBB\xBF" + kNewSave, Database{}, SaveShape{2, 2, 1, 1});
  EXPECT_EQ(parsed.database, NewTwoByTwo());
}

struct RejectCase {
  const char* name;
  // A std::string, because two cases hold a NUL. As a plain C string the text with a NUL after the
  // object would end at the closing brace and be a valid object.
  std::string text;
  const char* error;  // must appear in the reason
};

std::vector<RejectCase> RejectCases() {
  // The brackets balance, so this is valid JSON and its depth alone must get it refused; a
  // recursive reader could run out of stack on it. The same text is used again below a key that is
  // otherwise ignored, since skipping a value must keep to the limit as well.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  return {
      {"empty", "", "not valid JSON"},
      {"garbage", "save me", "not valid JSON"},
      {"cut short", R"({"PlayerInfoData":{"Coin":5})", "not valid JSON"},
      {"trailing junk", "{} {}", "not valid JSON"},
      {"NaN literal", R"({"TutorialData":{"step":NaN}})", "not valid JSON"},
      {"invalid UTF-8 in a string", "{\"PlayerInfoData\":{\"Name\":\"\xC3\x28\"}}", "not valid JSON"},
      {"UTF-16 surrogate escape alone", R"({"PlayerInfoData":{"Name":"\ud800"}})", "not valid JSON"},
      {"stray byte outside strings", "{\xFF}", "not valid JSON"},
      {"NUL after the object", "{}\0{"s, "not valid JSON"},
      {"NUL inside a string", "{\"PlayerInfoData\":{\"Name\":\"a\0b\"}}"s, "not valid JSON"},
      {"array at top", "[]", "top level: expected an object"},
      {"number at top", "42", "top level: expected an object"},
      {"deep nesting", deep, "nested deeper"},
      {"deep nesting under unknown key", R"({"x":)" + deep + "}", "nested deeper"},
  };
}

TEST(DatabaseJsonRead, RejectsUnusableText) {
  for (const RejectCase& c : RejectCases()) {
    SCOPED_TRACE(c.name);
    const DatabaseParse parsed = DatabaseJson::Parse(c.text, NewTwoByTwo(), kRichShape);
    EXPECT_FALSE(parsed.ok);
    EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
  }
}

// Whatever Parse accepts must be safe to index with the shape's limits.
void ExpectFitsShape(const Database& db, const SaveShape& shape) {
  // The sizes are asserted first, since a wrong size makes the index checks below pointless. The
  // range check on currentSkin cannot hold for a shape without skins, so skinCount must be at
  // least 1.
  ASSERT_EQ(db.SkillSlotData.slotDatas.size(), static_cast<std::size_t>(shape.boardSize));
  ASSERT_EQ(db.SkinSlotData.skinDatas.size(), static_cast<std::size_t>(shape.skinCount));
  EXPECT_GE(db.SkinSlotData.currentSkin, 0);
  EXPECT_LT(db.SkinSlotData.currentSkin, shape.skinCount);
  for (std::size_t i = 0; i < db.SkillSlotData.slotDatas.size(); ++i) {
    const SlotData& slot = db.SkillSlotData.slotDatas[i];
    EXPECT_EQ(slot.SlotId, static_cast<int>(i));
    EXPECT_GE(slot.skillType, 0);
    EXPECT_LT(slot.skillType, shape.skillTypes);
    EXPECT_GE(slot.levelSkill, 0);
    EXPECT_LT(slot.levelSkill, shape.skillLevels);
  }
}

TEST(DatabaseJsonRead, DamagedCopiesNeverCrashAndNeverBreakTheShape) {
  // A save cut off by a crash mid-write must be refused, never half-read.
  for (std::size_t n = 0; n < kRichSave.size(); ++n) {
    // Each prefix lacks at least the last closing brace, so none is a whole object. The loop stops
    // one short of the full text, which would be accepted.
    EXPECT_FALSE(DatabaseJson::Parse(kRichSave.substr(0, n), Database{}, kRichShape).ok) << n;
  }
  // Single corrupted bytes: refused or repaired, but whatever comes out fits the shape.
  for (std::size_t i = 0; i < kRichSave.size(); ++i) {
    // The replacements break strings, nesting and numbers, and FF is never valid in UTF-8. Some
    // still leave valid JSON: a 9 over the 2 of currentSkin asks for skin 9 of 4, and a minus over
    // the first digit of Coin makes it negative, so both have to be repaired.
    for (const char c : {'"', '{', ']', '9', '-', '\xFF'}) {
      std::string text = kRichSave;
      text[i] = c;
      const DatabaseParse parsed = DatabaseJson::Parse(text, Database{}, kRichShape);
      if (parsed.ok) ExpectFitsShape(parsed.database, kRichShape);
    }
  }
}

// Repairs are checked against a base save that already fits kShape; each case patches it (RFC 7386:
// null removes a key, arrays are replaced whole) and states how the result differs from the base.
constexpr SaveShape kShape{2, 3, 2, 5};

// Many values differ from those in Defaults, for example Coin 500 against 777 and languageValue 2
// against 9. The result thus shows whether a value was kept or replaced.
const Json kBase = Json::parse(
    R"({"PlayerInfoData":{"Name":"Ann","Level":3,"Coin":500,"RequestMeleeCoin":60,"RequestRangedCoin":70,)"
    R"("isRemovedAds":true},"SettingData":{"isMusicPlay":true,"isSfxPlay":true,"languageValue":2,)"
    R"("isSceenShake":true,"isLowGraphic":true,"isCheckFps":true},"SkillSlotData":{"slotDatas":[{"SlotId":0,)"
    R"("state":true,"skillType":0,"levelSkill":4},{"SlotId":1,"state":true,"skillType":1,"levelSkill":2}]},)"
    R"("SkinSlotData":{"currentSkin":2,"skinDatas":[{"isUnlock":true,"isVictoryed":true},{"isUnlock":true,)"
    R"("isVictoryed":false},{"isUnlock":true,"isVictoryed":true}]},"TutorialData":{"step":6}})");

// Defaults deliberately shorter than kShape: one slot and two skins, so fills past them need new records.
Database Defaults() {
  // Parsed with a shape of its own size, one slot and two skins, so neither array is filled up
  // yet. Fields left out of the text, such as Level and RequestMeleeCoin, come from the empty
  // Database: 0 and 50.
  return DatabaseJson::Parse(
             R"({"PlayerInfoData":{"Name":"Def","Coin":777},"SettingData":{"languageValue":9},)"
             R"("SkillSlotData":{"slotDatas":[{"state":true,"skillType":1,"levelSkill":3}]},)"
             R"("SkinSlotData":{"currentSkin":1,"skinDatas":[{"isUnlock":true},{"isVictoryed":true}]},)"
             R"("TutorialData":{"step":4}})",
             Database{}, SaveShape{1, 2, 2, 5})
      .database;
}

// Defaults as they come out once brought to kShape.
const char* const kDefaultsFitted =
    R"({"PlayerInfoData":{"Name":"Def","Level":0,"Coin":777,"RequestMeleeCoin":50,"RequestRangedCoin":50,)"
    R"("isRemovedAds":false},"SettingData":{"isMusicPlay":false,"isSfxPlay":false,"languageValue":9,)"
    R"("isSceenShake":false,"isLowGraphic":false,"isCheckFps":false},"SkillSlotData":{"slotDatas":[{"SlotId":0,)"
    R"("state":true,"skillType":1,"levelSkill":3},{"SlotId":1,"state":false,"skillType":0,"levelSkill":0}]},)"
    R"("SkinSlotData":{"currentSkin":1,"skinDatas":[{"isUnlock":true,"isVictoryed":false},{"isUnlock":false,)"
    R"("isVictoryed":true},{"isUnlock":false,"isVictoryed":false}]},"TutorialData":{"step":4}})";

// Describes one damaged save and its outcome. ExpectRepairs applies both patches to kBase: the
// first gives the text to parse, the second the database expected.
struct RepairCase {
  const char* name;
  const char* inputPatch;
  // Relative to kBase, not to the input, so an empty patch means the result must equal the base,
  // as when a surplus slot is cut off.
  const char* outputPatch;
  std::vector<const char*> repairs;  // each appears in one line; no other lines
  // Last, so that a case leaves it out unless it needs other limits, as the one with a single skin
  // does.
  SaveShape shape = kShape;
};

// clang-format off
const RepairCase kRepairCases[] = {
    {"every record missing", R"({"PlayerInfoData":null,"SettingData":null,"SkillSlotData":null,"SkinSlotData":null,"TutorialData":null})", kDefaultsFitted, {"PlayerInfoData missing", "SettingData missing", "SkillSlotData missing", "SkinSlotData missing", "TutorialData missing", "SkillSlotData.slotDatas had 1 entry, filled to 2", "SkinSlotData.skinDatas had 2 entries, filled to 3"}},
    {"fields missing", R"({"PlayerInfoData":{"Name":null,"Coin":null},"SettingData":{"languageValue":null},)" R"("SkinSlotData":{"currentSkin":null},"TutorialData":{"step":null}})", R"({"PlayerInfoData":{"Name":"Def","Coin":777},"SettingData":{"languageValue":9},)" R"("SkinSlotData":{"currentSkin":1},"TutorialData":{"step":4}})", {"PlayerInfoData missing Name, Coin", "SettingData missing languageValue", "SkinSlotData missing currentSkin", "TutorialData missing step"}},
    {"slot fields missing take the default slot at that index", R"({"SkillSlotData":{"slotDatas":[{"SlotId":0},{"state":true}]}})", R"({"SkillSlotData":{"slotDatas":[{"SlotId":0,"state":true,"skillType":1,"levelSkill":3},)" R"({"SlotId":1,"state":true,"skillType":0,"levelSkill":0}]}})", {"SkillSlotData.slotDatas: SlotId missing in 1 entry", "slotDatas: state missing in 1 entry", "slotDatas: skillType missing in 2 entries", "slotDatas: levelSkill missing in 2 entries"}},
    {"slots missing", R"({"SkillSlotData":{"slotDatas":null}})", R"({"SkillSlotData":{"slotDatas":[{"SlotId":0,"state":true,"skillType":1,"levelSkill":3},)" R"({"SlotId":1,"state":false,"skillType":0,"levelSkill":0}]}})", {"SkillSlotData missing slotDatas", "SkillSlotData.slotDatas had 1 entry, filled to 2"}},
    {"no slots", R"({"SkillSlotData":{"slotDatas":[]}})", R"({"SkillSlotData":{"slotDatas":[{"SlotId":0,"state":true,"skillType":1,"levelSkill":3},)" R"({"SlotId":1,"state":false,"skillType":0,"levelSkill":0}]}})", {"SkillSlotData.slotDatas had 0 entries, filled to 2"}},
    {"too many slots, the extra one out of range too", R"({"SkillSlotData":{"slotDatas":[{"SlotId":0,"state":true,"skillType":0,"levelSkill":4},)" R"({"SlotId":1,"state":true,"skillType":1,"levelSkill":2},{"SlotId":2,"state":true,"skillType":9,"levelSkill":99}]}})", "{}", {"SkillSlotData.slotDatas had 3 entries, kept the first 2"}},
    {"slot ids out of order", R"({"SkillSlotData":{"slotDatas":[{"SlotId":5,"state":true,"skillType":0,"levelSkill":4},)" R"({"SlotId":0,"state":true,"skillType":1,"levelSkill":2}]}})", "{}", {"SkillSlotData.slotDatas[0].SlotId 5", "SkillSlotData.slotDatas[1].SlotId 0"}},
    {"skill types out of range", R"({"SkillSlotData":{"slotDatas":[{"SlotId":0,"state":true,"skillType":-1,"levelSkill":4},)" R"({"SlotId":1,"state":true,"skillType":2,"levelSkill":2}]}})", R"({"SkillSlotData":{"slotDatas":[{"SlotId":0,"state":true,"skillType":1,"levelSkill":4},)" R"({"SlotId":1,"state":true,"skillType":0,"levelSkill":2}]}})", {"SkillSlotData.slotDatas[0].skillType -1 out of range, using 1", "SkillSlotData.slotDatas[1].skillType 2 out of range, using 0"}},
    {"skill levels out of range", R"({"SkillSlotData":{"slotDatas":[{"SlotId":0,"state":true,"skillType":0,"levelSkill":5},)" R"({"SlotId":1,"state":true,"skillType":1,"levelSkill":-3}]}})", R"({"SkillSlotData":{"slotDatas":[{"SlotId":0,"state":true,"skillType":0,"levelSkill":3},)" R"({"SlotId":1,"state":true,"skillType":1,"levelSkill":0}]}})", {"SkillSlotData.slotDatas[0].levelSkill 5 out of range, using 3", "SkillSlotData.slotDatas[1].levelSkill -3 out of range, using 0"}},
    {"one skin", R"({"SkinSlotData":{"skinDatas":[{"isUnlock":true,"isVictoryed":true}]}})", R"({"SkinSlotData":{"skinDatas":[{"isUnlock":true,"isVictoryed":true},{"isUnlock":false,"isVictoryed":true},)" R"({"isUnlock":false,"isVictoryed":false}]}})", {"SkinSlotData.skinDatas had 1 entry, filled to 3"}},
    {"too many skins", R"({"SkinSlotData":{"skinDatas":[{"isUnlock":true,"isVictoryed":true},{"isUnlock":true,"isVictoryed":false},)" R"({"isUnlock":true,"isVictoryed":true},{"isUnlock":true,"isVictoryed":true}]}})", "{}", {"SkinSlotData.skinDatas had 4 entries, kept the first 3"}},
    {"skin fields missing", R"({"SkinSlotData":{"skinDatas":[{},{"isUnlock":false},{}]}})", R"({"SkinSlotData":{"skinDatas":[{"isUnlock":true,"isVictoryed":false},{"isUnlock":false,"isVictoryed":true},)" R"({"isUnlock":false,"isVictoryed":false}]}})", {"SkinSlotData.skinDatas: isUnlock missing in 2 entries", "skinDatas: isVictoryed missing in 3 entries"}},
    {"current skin just past the end", R"({"SkinSlotData":{"currentSkin":3}})", R"({"SkinSlotData":{"currentSkin":1}})", {"SkinSlotData.currentSkin 3 out of range, using 1"}},
    {"current skin negative", R"({"SkinSlotData":{"currentSkin":-1}})", R"({"SkinSlotData":{"currentSkin":1}})", {"SkinSlotData.currentSkin -1 out of range, using 1"}},
    {"current skin and its default both out of range", R"({"SkinSlotData":{"currentSkin":99}})", R"({"SkinSlotData":{"currentSkin":0,"skinDatas":[{"isUnlock":true,"isVictoryed":true}]}})", {"SkinSlotData.skinDatas had 3 entries, kept the first 1", "SkinSlotData.currentSkin 99 out of range, using 0"}, SaveShape{2, 1, 2, 5}},
    {"language past a byte", R"({"SettingData":{"languageValue":256}})", R"({"SettingData":{"languageValue":9}})", {"SettingData.languageValue 256 out of range, using 9"}},
    {"language far past a byte", R"({"SettingData":{"languageValue":1e30}})", R"({"SettingData":{"languageValue":9}})", {"SettingData.languageValue"}},
    {"edge values kept", R"({"PlayerInfoData":{"Level":2147483646.0,"Coin":0,"RequestMeleeCoin":2147483647,"RequestRangedCoin":0},)" R"("SettingData":{"languageValue":255},"TutorialData":{"step":1.9e1}})", R"({"PlayerInfoData":{"Level":2147483646,"Coin":0,"RequestMeleeCoin":2147483647,"RequestRangedCoin":0},)" R"("SettingData":{"languageValue":255},"TutorialData":{"step":19}})", {}},
    {"numbers below their range", R"({"PlayerInfoData":{"Level":-1,"Coin":-2147483648,"RequestMeleeCoin":-5,)" R"("RequestRangedCoin":-2147483649},"TutorialData":{"step":-1}})", R"({"PlayerInfoData":{"Level":0,"Coin":0,"RequestMeleeCoin":0,"RequestRangedCoin":0},)" R"("TutorialData":{"step":0}})", {"PlayerInfoData.Level -1 out of range, using 0", "PlayerInfoData.Coin -2147483648 out of range, using 0", "PlayerInfoData.RequestMeleeCoin -5 out of range, using 0", "PlayerInfoData.RequestRangedCoin -2147483649 out of range, using 0", "TutorialData.step -1 out of range, using 0"}},
    {"numbers beyond their range", R"({"PlayerInfoData":{"Level":2147483647,"Coin":2147483648,"RequestMeleeCoin":99999999999999999999999,)" R"("RequestRangedCoin":1e300},"TutorialData":{"step":20}})", R"({"PlayerInfoData":{"Level":2147483646,"Coin":2147483647,"RequestMeleeCoin":2147483647,)" R"("RequestRangedCoin":2147483647},"TutorialData":{"step":19}})", {"PlayerInfoData.Level 2147483647 out of range, using 2147483646", "PlayerInfoData.Coin 2147483648 out of range, using 2147483647", "PlayerInfoData.RequestMeleeCoin", "PlayerInfoData.RequestRangedCoin", "TutorialData.step 20 out of range, using 19"}},
    {"slot numbers past 32 bits", R"({"SkillSlotData":{"slotDatas":[{"SlotId":0,"state":true,"skillType":0,"levelSkill":4},)" R"({"SlotId":1,"state":true,"skillType":1,"levelSkill":-3000000000}]}})", R"({"SkillSlotData":{"slotDatas":[{"SlotId":0,"state":true,"skillType":0,"levelSkill":4},)" R"({"SlotId":1,"state":true,"skillType":1,"levelSkill":0}]}})", {"SkillSlotData.slotDatas[1].levelSkill -2147483648 out of range, using 0"}},
    {"unknown keys ignored", R"({"Extra":{"deep":[1,{"x":null}]},"PlayerInfoData":{"Gems":5},"SkinSlotData":{"skinDatas":[)" R"({"isUnlock":true,"isVictoryed":true,"shine":1},{"isUnlock":true,"isVictoryed":false},)" R"({"isUnlock":true,"isVictoryed":true}]}})", "{}", {}},
};
// clang-format on

// A value of the wrong type costs only that value: it takes its default and the file counts as damaged.
// clang-format off
const RepairCase kWrongTypeCases[] = {
    {"record is an array", R"({"PlayerInfoData":[]})", R"({"PlayerInfoData":{"Name":"Def","Level":0,"Coin":777,"RequestMeleeCoin":50,"RequestRangedCoin":50,)" R"("isRemovedAds":false}})", {"PlayerInfoData: expected an object, got array"}},
    {"record is a number", R"({"TutorialData":5})", R"({"TutorialData":{"step":4}})", {"TutorialData: expected an object, got 5"}},
    {"int is a string", R"({"PlayerInfoData":{"Coin":"abc"}})", R"({"PlayerInfoData":{"Coin":777}})", {"PlayerInfoData.Coin: expected an integer, got string, using the default"}},
    {"int is an array", R"({"PlayerInfoData":{"Level":[]}})", R"({"PlayerInfoData":{"Level":0}})", {"PlayerInfoData.Level: expected an integer, got array"}},
    {"int is fractional", R"({"TutorialData":{"step":2.5}})", R"({"TutorialData":{"step":4}})", {"TutorialData.step: expected an integer, got 2.5"}},
    {"name is a number", R"({"PlayerInfoData":{"Name":5}})", R"({"PlayerInfoData":{"Name":"Def"}})", {"PlayerInfoData.Name: expected a string"}},
    {"flag is 0", R"({"PlayerInfoData":{"isRemovedAds":0}})", R"({"PlayerInfoData":{"isRemovedAds":false}})", {"PlayerInfoData.isRemovedAds: expected true or false, got 0"}},
    {"flag is a string", R"({"SettingData":{"isMusicPlay":"true"}})", R"({"SettingData":{"isMusicPlay":false}})", {"SettingData.isMusicPlay: expected true or false, got string"}},
    {"language negative", R"({"SettingData":{"languageValue":-1}})", R"({"SettingData":{"languageValue":9}})", {"SettingData.languageValue: expected a non-negative integer, got -1"}},
    {"language fractional", R"({"SettingData":{"languageValue":1.5}})", R"({"SettingData":{"languageValue":9}})", {"SettingData.languageValue: expected a"}},
    {"slots is an object", R"({"SkillSlotData":{"slotDatas":{}}})", R"({"SkillSlotData":{"slotDatas":[{"SlotId":0,"state":true,"skillType":1,"levelSkill":3},)" R"({"SlotId":1,"state":false,"skillType":0,"levelSkill":0}]}})", {"SkillSlotData.slotDatas: expected an array", "SkillSlotData.slotDatas had 1 entry, filled to 2"}},
    {"slot is a number", R"({"SkillSlotData":{"slotDatas":[{"SlotId":0,"state":true,"skillType":0,"levelSkill":4},3]}})", R"({"SkillSlotData":{"slotDatas":[{"SlotId":0,"state":true,"skillType":0,"levelSkill":4},)" R"({"SlotId":1,"state":false,"skillType":0,"levelSkill":0}]}})", {"SkillSlotData.slotDatas[1]: expected an object, got 3"}},
    {"slot state is 1", R"({"SkillSlotData":{"slotDatas":[{"SlotId":0,"state":1,"skillType":0,"levelSkill":4},)" R"({"SlotId":1,"state":true,"skillType":1,"levelSkill":2}]}})", "{}", {"SkillSlotData.slotDatas[0].state: expected true or false"}},
    {"bad slot past the board", R"({"SkillSlotData":{"slotDatas":[{"SlotId":0,"state":true,"skillType":0,"levelSkill":4},)" R"({"SlotId":1,"state":true,"skillType":1,"levelSkill":2},{"SlotId":2,"state":true,"skillType":"x","levelSkill":0}]}})", "{}", {"SkillSlotData.slotDatas[2].skillType: expected an integer", "had 3 entries, kept the first 2"}},
    {"current skin is a flag", R"({"SkinSlotData":{"currentSkin":true}})", R"({"SkinSlotData":{"currentSkin":1}})", {"SkinSlotData.currentSkin: expected an integer, got boolean"}},
    {"skins is a string", R"({"SkinSlotData":{"skinDatas":"none"}})", R"({"SkinSlotData":{"skinDatas":[{"isUnlock":true,"isVictoryed":false},{"isUnlock":false,"isVictoryed":true},)" R"({"isUnlock":false,"isVictoryed":false}]}})", {"SkinSlotData.skinDatas: expected an array", "SkinSlotData.skinDatas had 2 entries, filled to 3"}},
    {"skin flag is a string", R"({"SkinSlotData":{"skinDatas":[{"isUnlock":true,"isVictoryed":"yes"},{"isUnlock":true,"isVictoryed":false},)" R"({"isUnlock":true,"isVictoryed":true}]}})", R"({"SkinSlotData":{"skinDatas":[{"isUnlock":true,"isVictoryed":false},{"isUnlock":true,"isVictoryed":false},)" R"({"isUnlock":true,"isVictoryed":true}]}})", {"SkinSlotData.skinDatas[0].isVictoryed: expected true or false"}},
};
// clang-format on

void ExpectRepairs(const RepairCase& c, bool wrongType) {
  SCOPED_TRACE(c.name);
  Json input = kBase;
  input.merge_patch(Json::parse(c.inputPatch));
  Json expected = kBase;
  expected.merge_patch(Json::parse(c.outputPatch));

  const DatabaseParse parsed = DatabaseJson::Parse(input.dump(), Defaults(), c.shape);
  ASSERT_TRUE(parsed.ok) << parsed.error;
  // Tells the two tables apart. A languageValue of -1 sets it, being no non-negative integer,
  // while 256 is merely out of range and does not.
  EXPECT_EQ(parsed.wrongType, wrongType);
  // Compared as parsed JSON, because the expected object keeps its keys sorted and the writer does
  // not.
  EXPECT_EQ(Json::parse(DatabaseJson::ToCompactJson(parsed.database)), expected);
  ExpectFitsShape(parsed.database, c.shape);

  // The count catches a line too many; the loop below catches one that is missing or worded
  // differently. The order of the lines is left open.
  EXPECT_EQ(parsed.repairs.size(), c.repairs.size()) << testing::PrintToString(parsed.repairs);
  for (const char* want : c.repairs) {
    bool found = false;
    for (const std::string& line : parsed.repairs) found = found || line.find(want) != std::string::npos;
    EXPECT_TRUE(found) << want << " not in " << testing::PrintToString(parsed.repairs);
  }
}

TEST(DatabaseJsonRead, AWrongTypeCostsOnlyThatValue) {
  // A value of the wrong type takes its default even if it could be converted: 0 is no flag and
  // 2.5 no integer, although 1.9e1 is read as 19 in the other table. Types are checked even in
  // surplus slots, so a bad skillType in a third slot is reported although the board has two.
  for (const RepairCase& c : kWrongTypeCases) ExpectRepairs(c, true);
}

// Array entries keep their places. A slot at index 0 with SlotId 5 becomes SlotId 0 and keeps its
// other values. Surplus entries are dropped without a line about their ranges, and short arrays
// are filled from the default at the same index, then with new records. A field missing from
// several entries gives one line with a count.
TEST(DatabaseJsonRead, RepairsWhatItCanAndSaysSo) {
  // Out-of-range numbers are repaired in two ways. Player numbers and the tutorial step go to the
  // nearest end, so Coin 2147483648 becomes 2147483647 and step 20 becomes 19. Skill type, skill
  // level, language and current skin take the default instead: level 5, with five levels allowed,
  // becomes the default slot's 3. If the default skin does not fit either, the value is 0:
  // currentSkin 99 with one skin finds a default of 1, which is also too high.
  for (const RepairCase& c : kRepairCases) ExpectRepairs(c, false);
}

TEST(DatabaseJsonRead, FullSizeFillIsOneLinePerArray) {
  // An old save with a small board and few skins, read into the real game's shape.
  const DatabaseParse parsed = MustParse(kBase.dump(), Defaults(), SaveShape{});
  // The default shape has at least 12 slots and 70 skins, as the indexes below need; the base has
  // 2 and 3.
  ExpectFitsShape(parsed.database, SaveShape{});
  // One line for the slots and one for the skins, however many entries were added.
  EXPECT_EQ(parsed.repairs.size(), 2u) << testing::PrintToString(parsed.repairs);
  // Past the end of both the file and the defaults a slot is made new, with its index as SlotId
  // and zeros elsewhere. at() throws on a shorter array, so a missing entry fails the test.
  EXPECT_EQ(parsed.database.SkillSlotData.slotDatas.at(11), (SlotData{11, false, 0, 0}));
  EXPECT_EQ(parsed.database.SkinSlotData.skinDatas.at(69), SkinData{});
}

TEST(PlayerInfoData, AddingStopsAtTheEndsOfTheRange) {
  // Parsing supplies the start value, 47 below the largest int, with no slots or skins needed.
  PlayerInfoData info =
      MustParse(R"({"PlayerInfoData":{"Coin":2147483600,"Level":5}})", Database{}, SaveShape{0, 0, 1, 1})
          .database.PlayerInfoData;
  // The rows build on each other. From 2147483600, adding 100 stops at the largest int, and taking
  // off 2147483647 leaves 0, then -2147483647. Two less would be -2147483649, one below the
  // smallest int, so it stops at -2147483648 and stays there in the next row. Adding 2147483647 to
  // that gives -1.
  const struct {
    int add, expect;
  } cases[] = {{100, 2147483647},
               {-2147483647, 0},
               {-2147483647, -2147483647},
               {-2, -2147483648},
               {-2147483647 - 1, -2147483648},
               {2147483647, -1}};
  for (const auto& c : cases) {
    // The sum stops at the ends of int and not at 0, so Coin can go negative here, while Parse
    // raises a negative Coin to 0.
    info.AddValueDatabase(TypeDatabase::Coin, c.add);
    EXPECT_EQ(info.GetValueDatabase(TypeDatabase::Coin), c.expect) << c.add;
  }
  // The type picks the field, so Level keeps the 5 it was read with.
  EXPECT_EQ(info.GetValueDatabase(TypeDatabase::Level), 5);
}

}  // namespace
}  // namespace md
