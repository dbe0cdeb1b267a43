/*
 * Reads the include lines of the sources under src/ as plain text and holds them against a table
 * of layer rules. IncludesOfSources gathers one record per include, then the test runs each rule
 * over the records: applies picks the files the rule governs and allowed judges the include. A
 * breach is reported with its rule, file and target and the loop goes on, so one run lists them
 * all.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace md::testing {
namespace {

namespace fs = std::filesystem;

struct Include {
  std::string file;  // relative to src/
  std::string target;
  bool angled;
};

std::vector<Include> IncludesOfSources() {
  const fs::path src = fs::path(MD_SOURCE_DIR) / "src";
  std::vector<Include> out;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    std::ifstream in(entry.path());
    // generic_string gives forward slashes on every platform, which the prefixes in the rules,
    // such as "platform/", rely on.
    const std::string file = fs::relative(entry.path(), src).generic_string();
    for (std::string line; std::getline(in, line);) {
      if (!line.starts_with("#include ")) continue;
      const std::string rest = line.substr(9);
      if (rest.size() < 2) continue;
      // Finds the mark that closes the opening one. For <string> the end is at 7, so the target is
      // the 6 characters between the marks and angled is true.
      const size_t end = rest.find(rest[0] == '<' ? '>' : '"', 1);
      if (end == std::string::npos) continue;
      out.push_back({file, rest.substr(1, end - 1), rest[0] == '<'});
    }
  }
  return out;
}

// The layers the architecture guide draws: the engine layer knows no game code and is the only one
// that speaks to SDL; the save records know only the engine; nothing below the top includes it.
TEST(Layers, IncludesPointDownOnly) {
  const struct {
    const char* rule;
    bool (*applies)(const std::string& file);
    bool (*allowed)(const Include& include);
  } rules[] = {
      {"the engine layer includes only itself",
       [](const std::string& f) { return f.starts_with("platform/"); },
       [](const Include& i) { return i.angled || i.target.starts_with("platform/"); }},
      {"only the engine's backends speak to SDL",
       [](const std::string& f) { return !f.starts_with("platform/backend/"); },
       [](const Include& i) { return !(i.angled && i.target.starts_with("SDL")); }},
      {"the save records include only themselves and the engine",
       [](const std::string& f) { return f.starts_with("data/"); },
       [](const Include& i) {
         return i.angled || i.target.starts_with("data/") || i.target.starts_with("platform/");
       }},
      {"nothing below the top includes app/",
       [](const std::string& f) { return !f.starts_with("app/") && f != "main.cpp"; },
       [](const Include& i) { return i.angled || !i.target.starts_with("app/"); }},
  };
  const std::vector<Include> includes = IncludesOfSources();
  // With no includes found every rule would pass without checking anything, so a wrong source
  // folder has to fail here.
  ASSERT_GT(includes.size(), 500u) << "the sources were not found under " << MD_SOURCE_DIR;
  for (const auto& rule : rules) {
    for (const Include& include : includes) {
      if (!rule.applies(include.file)) continue;
      EXPECT_TRUE(rule.allowed(include))
          << rule.rule << ": " << include.file << " includes " << include.target;
    }
  }
}

}  // namespace
}  // namespace md::testing
