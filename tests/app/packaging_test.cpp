/*
 * Holds the hand-written man page against the program's usage texts: one regular expression pulls
 * the long options out of both, and an option found in a usage text must also be found in the
 * page. The check runs one way, so an option that the page alone mentions passes.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "app/command_line.h"
#include "app/save_tools/save_command.h"
#include "app/simulate/simulate_options.h"
#include "platform/storage/storage.h"

namespace md::testing {
namespace {

std::set<std::string> OptionsIn(const std::string& text) {
  std::set<std::string> options;
  // Two characters or more must follow the dashes, and a match ends at the first other character:
  // "--seed=7" gives "--seed".
  const std::regex option(R"(--[a-z][a-z-]+)");
  for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it)
    options.insert(it->str());
  return options;
}

// The man page is written by hand; every option the program takes must be in it.
TEST(Packaging, TheManPageDescribesEveryOption) {
  const auto page = engine::Storage::ReadAll(MD_SOURCE_DIR "/packaging/merge-duel.6");
  ASSERT_TRUE(page.text) << page.error;
  // roff writes "--" as "\-\-".
  const std::string text = std::regex_replace(*page.text, std::regex(R"(\\-)"), "-");
  const std::set<std::string> documented = OptionsIn(text);
  for (const std::string& usage : {UsageText(), SaveUsageText(), simulate::SimulateUsage()})
    for (const std::string& option : OptionsIn(usage))
      EXPECT_TRUE(documented.count(option)) << option << " is missing from packaging/merge-duel.6";
  for (const char* command : {"simulate", "save check", "save show", "save restore"})
    EXPECT_NE(text.find(command), std::string::npos) << command;
}

}  // namespace
}  // namespace md::testing
