/*
 * Tests the reading of text tables, the filling of their texts and the choice of language without
 * starting the game. Loading or parsing returns a table even from faulty input and adds what is
 * wrong to a list of errors, so a test looks at that list before it relies on the texts. Made-up
 * tables are built from the program's own list, kTextInfo, and so stay complete when a text is
 * added.
 */
#include "text/text_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "text/language.h"

namespace md {
namespace {

// A table with every text: "t" and its placeholders; `skip` left out, `extra` added.
std::string TableJson(const std::string& extra, const std::string& skip = {}) {
  std::string texts;
  for (const TextInfo& info : kTextInfo) {
    if (info.key == skip) continue;
    std::string text = "t";
    // The placeholders are names parted by spaces: unlocked and total give the text "t {unlocked}
    // {total}".
    std::istringstream names(info.placeholders);
    for (std::string name; names >> name;) text += " {" + name + "}";
    texts += std::string(texts.empty() ? "" : ",") + "\"" + info.key + "\":\"" + text + "\"";
  }
  // extra follows the last text directly and so has to bring its own leading comma.
  return "{\"digitGroup\":\",\",\"texts\":{" + texts + extra + "}}";
}

TEST(TextTables, TheShippedTablesNameEveryTextWithItsPlaceholders) {
  for (const char* code : {"zh", "en"}) {
    std::vector<std::string> errors;
    const TextTable table =
        TextTable::Load(std::string(MD_SOURCE_CONTENT_DIR) + "/text/" + code + ".json", errors);
    // Get returns the key for a missing text, which is not empty either, so gaps are found by this
    // list; the loop below finds texts left blank.
    EXPECT_TRUE(errors.empty()) << code << ": " << (errors.empty() ? "" : errors.front());
    for (int i = 0; i < kTextCount; ++i)
      EXPECT_FALSE(table.Get(static_cast<TextId>(i)).empty()) << kTextInfo[i].key;
  }
}

TEST(TextTables, FaultsAreNamedAndAMissingTextShowsItsKey) {
  const struct {
    const char* what;
    std::string json;
    const char* error;  // a fragment of the one error
  } cases[] = {
      {"missing", TableJson("", "hud.level"), "no text for hud.level"},
      {"unknown", TableJson(",\"hud.levle\":\"x\""), "unknown text hud.levle"},
      {"not a table", "[1,2]", "not a text table"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> errors;
    const TextTable table = TextTable::Parse(c.json, "t.json", errors);
    ASSERT_EQ(errors.size(), 1u) << c.what;
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    // rfind from position 0 can match at the start alone: the error has to begin with the file's
    // name.
    EXPECT_EQ(errors[0].rfind("t.json: ", 0), 0u) << errors[0];
    if (std::string(c.what) == "missing") {
      EXPECT_EQ(table.Get(TextId::HudLevel), "hud.level");
    }
  }
  std::vector<std::string> errors;
  std::string json = TableJson("");
  const std::string good = "\"hud.level\":\"t {level}\"";
  // good must be exactly what TableJson writes for this text; if it is not found, replace throws
  // and the test fails.
  json.replace(json.find(good), good.size(), "\"hud.level\":\"t {lvl}\"");
  TextTable::Parse(json, "t.json", errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "t.json: hud.level must use the placeholders {level}");
}

TEST(TextTables, PlaceholdersTakeTheirValuesAndCountsTheTablesGrouping) {
  std::vector<std::string> errors;
  const TextTable grouped = TextTable::Parse(TableJson(""), "t.json", errors);
  ASSERT_TRUE(errors.empty());
  const std::vector<TextArg> args = {TextArg::Number("unlocked", 1234), TextArg::Number("total", 70)};
  EXPECT_EQ(grouped.Format(TextId::SkinsCount, args), "t 1,234 70");
  // Braces inside a value are copied as they are and not taken for a placeholder.
  const TextArg reason = TextArg::Text("reason", "{disk} full");
  EXPECT_EQ(grouped.Format(TextId::NoticeSaveFailed, {&reason, 1}), "t {disk} full");
  // Groups of three are counted from the right and the sign stays outside them, so -12345 has one
  // separator and 999 none.
  const std::pair<long long, const char*> counts[] = {
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {-12345, "-12,345"}};
  for (const auto& [value, text] : counts) EXPECT_EQ(grouped.Number(value), text);

  const TextTable zh = TextTable::Load(std::string(MD_SOURCE_CONTENT_DIR) + "/text/zh.json", errors);
  const TextTable en = TextTable::Load(std::string(MD_SOURCE_CONTENT_DIR) + "/text/en.json", errors);
  ASSERT_TRUE(errors.empty());
  const TextArg level = TextArg::Number("level", 12000);
  // Both group thousands, as the coin counter does: one way of writing a count on every screen.
  EXPECT_EQ(zh.Format(TextId::HudLevel, {&level, 1}), "关卡 12,000");
  EXPECT_EQ(en.Format(TextId::HudLevel, {&level, 1}), "Level 12,000");
}

TEST(Languages, TheLocaleThatDecidesMessagesChoosesTheLanguage) {
  // LC_ALL goes before LC_MESSAGES and that before LANG; an empty value counts as unset. The first
  // one set decides alone: C there gives no language even with zh_CN behind it, and French or
  // German gives English.
  const struct {
    const char *lcAll, *lcMessages, *lang;
    std::optional<Language> language;
  } cases[] = {
      {nullptr, nullptr, nullptr, std::nullopt},
      {nullptr, nullptr, "C.UTF-8", std::nullopt},
      {nullptr, nullptr, "POSIX", std::nullopt},
      {nullptr, nullptr, "zh_CN.UTF-8", Language::Chinese},
      {nullptr, nullptr, "zh_TW", Language::Chinese},
      {nullptr, nullptr, "zh-Hans", Language::Chinese},
      {nullptr, nullptr, "en_GB.UTF-8", Language::English},
      {nullptr, nullptr, "de_DE@euro", Language::English},
      {nullptr, "zh_CN.UTF-8", "en_US.UTF-8", Language::Chinese},
      {"fr_FR.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8", Language::English},
      {"", "", "zh_HK", Language::Chinese},
      {"C", "zh_CN.UTF-8", "zh_CN.UTF-8", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LanguageOfEnvironment(c.lcAll, c.lcMessages, c.lang), c.language)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
        << (c.lang ? c.lang : "-");
  EXPECT_EQ(LanguageOfSave(0), Language::Chinese);
  EXPECT_EQ(LanguageOfSave(1), Language::English);
  // A saved number that names no language falls back to Chinese.
  EXPECT_EQ(LanguageOfSave(9), Language::Chinese);
}

}  // namespace
}  // namespace md
