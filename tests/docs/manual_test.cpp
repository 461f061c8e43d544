// The rendered manual covers every value function and every setting with an
// entry of its own, and its links lead to pages and entries that exist.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "engine/core/settings_table.h"
#include "engine/functions/function_table.h"

namespace {

std::string ReadPage(const std::string& name) {
  // EXPECT rather than ASSERT: a missing page yields empty text, and the checks that follow then
  // name every missing entry.
  std::ifstream in(std::string(TSQ_MANUAL_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::set<std::string> Ids(const std::string& html) {
  std::set<std::string> ids;
  // \b keeps attributes such as uid= from being read as ids; every id value on the page is
  // collected.
  static const std::regex kId(R"re(\bid="([^"]+)")re");
  for (std::sregex_iterator it(html.begin(), html.end(), kId), end; it != end; ++it)
    ids.insert((*it)[1]);
  return ids;
}

TEST(Manual, EveryValueFunctionHasItsEntry) {
  const std::set<std::string> ids = Ids(ReadPage("functions.html"));
  // Each value function needs an element whose id is "fn-" plus its name.
  for (const tsq::ValueFunctionInfo& function : tsq::ValueFunctions())
    EXPECT_TRUE(ids.count(std::string("fn-") + function.name))
        << "functions.html has no entry id=\"fn-" << function.name << "\"";
}

TEST(Manual, EverySettingHasItsEntry) {
  const std::set<std::string> ids = Ids(ReadPage("settings.html"));
  // Each setting needs an element whose id is "set-" plus its name.
  for (const tsq::SettingInfo& setting : tsq::Settings())
    EXPECT_TRUE(ids.count(std::string("set-") + setting.name))
        << "settings.html has no entry id=\"set-" << setting.name << "\"";
}

TEST(Manual, LinksBetweenPagesLeadToExistingEntries) {
  std::map<std::string, std::set<std::string>> pages;
  for (const auto& entry : std::filesystem::directory_iterator(TSQ_MANUAL_DIR))
    if (entry.path().extension() == ".html")
      pages[entry.path().filename().string()] = Ids(ReadPage(entry.path().filename().string()));
  // Guards against a wrong or empty folder passing with no links to check.
  ASSERT_GE(pages.size(), 7u);

  // Group 1 is a page and group 3 a fragment. For href="settings.html#set-Foo" the target is
  // settings.html and the id is set-Foo. Links to other file types or to names outside [a-z-] do
  // not match and are not checked.
  static const std::regex kLink(R"re(href="([a-z-]+\.html)?(#([^"]+))?")re");
  for (const auto& [page, ids] : pages) {
    const std::string html = ReadPage(page);
    for (std::sregex_iterator it(html.begin(), html.end(), kLink), end; it != end; ++it) {
      // A link that is only a fragment, such as href="#x", points into the page itself.
      const std::string target = (*it)[1].matched ? (*it)[1].str() : page;
      // ASSERT stops here because pages[target] on a missing page would insert an empty entry.
      ASSERT_TRUE(pages.count(target)) << page << " links to a missing page " << target;
      if ((*it)[3].matched)
        EXPECT_TRUE(pages[target].count((*it)[3])) << page << " links to " << target << "#" << (*it)[3];
    }
  }
}

}  // namespace
