#include "engine/core/text_util.h"

#include <random>
#include <string>

#include "engine/core/text_search.h"

#include <gtest/gtest.h>

namespace {

struct DecodeCase {
  std::string in, out;
};

TEST(UrlDecode, Table) {
  const DecodeCase cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"a+b", "a b"},
      {"J%3Dane", "J=ane"},
      {"%41%62", "Ab"},
      {"%4a%4A", "JJ"},
      // Raw bytes of 128 or more (UTF-8 text from a form) are kept.
      {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
      {"ab\xc3\xa9z+%C3%A9", "ab\xc3\xa9z \xc3\xa9"},
      {"%41\xff", "A\xff"},
      {"100%", "100%"},             // too short to be an escape: kept
      {"a%4", "a%4"},
      {"a%00b", "a"},               // a decoded zero ends the text
      {"%2B+", "+ "},
  };
  for (const DecodeCase& c : cases) {
    std::string text = c.in;
    tsq::UrlDecode(text);
    EXPECT_EQ(text, c.out) << "input: " << c.in;
  }
}

TEST(TextUtil, StripBlanksLeadingIntegerAndTokens) {
  std::string name = " B\tR\n ";
  tsq::StripBlanks(name);
  EXPECT_EQ(name, "BR");

  EXPECT_EQ(tsq::LeadingInteger("3x"), 3);
  EXPECT_EQ(tsq::LeadingInteger("x3"), 0);
  EXPECT_EQ(tsq::LeadingInteger("  -12"), -12);
  EXPECT_EQ(tsq::LeadingInteger("99999999999999999999999"), LLONG_MAX);

  std::optional<std::string_view> rest("a&&b");
  EXPECT_EQ(tsq::NextToken(rest, "&"), "a");
  EXPECT_EQ(tsq::NextToken(rest, "&"), "");
  EXPECT_EQ(tsq::NextToken(rest, "&"), "b");
  EXPECT_FALSE(rest.has_value());
}

TEST(TextUtil, EscapeHtml) {
  EXPECT_EQ(tsq::EscapeHtml("<a href=\"x\">&'"), "&lt;a href=&quot;x&quot;&gt;&amp;&#39;");
}

}  // namespace

// The linear-time search finds what std::string::find finds, on inputs made
// of few letters so that partial matches and overlaps are frequent.
TEST(TextSearch, AgreesWithStdFind) {
  std::mt19937 random(7);
  for (int round = 0; round < 20000; ++round) {
    std::string hay, needle;
    for (int i = static_cast<int>(random() % 40); i > 0; --i) hay += "ab"[random() % 2];
    for (int i = static_cast<int>(random() % 6); i > 0; --i) needle += "ab"[random() % 2];
    size_t from = random() % (hay.size() + 2);
    ASSERT_EQ(tsq::TextSearch(needle).FindIn(hay, from), hay.find(needle, from))
        << "hay " << hay << " needle " << needle << " from " << from;
  }
  EXPECT_EQ(tsq::FindText("aaaaab", "aab"), 3u);
  EXPECT_EQ(tsq::FindText(std::string(1 << 20, 'a') + "b", std::string(8192, 'a') + "b"),
            (1u << 20) - 8192);
}
