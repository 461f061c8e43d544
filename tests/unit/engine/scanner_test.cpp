// The scanner and the template processor's windows, watched through a macro
// kind that echoes the fields it was given.
#include <string>
#include <vector>

#include "compiler/compiled_format.h"
#include "engine/core/config.h"
#include "engine/core/template_processor.h"
#include "engine_fixture.h"

namespace tsqtest {
namespace {

// One template, the page it must give, and the log text it must leave.
struct ScanCase {
  const char* name;
  std::string text;
  std::string output;
  std::string logged;  // a text the error log must hold, or empty for no log
};

// gtest prints the case's name instead of its raw bytes when a row fails.
void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

class ScannerTest : public EngineTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(ScannerTest, ExpandsAsWritten) {
  const ScanCase& c = GetParam();
  int status = 0;
  EXPECT_EQ(Render(c.text, &status), c.output);
  // An empty logged text demands both an empty error log and a clear ErrorOccurred flag.
  if (c.logged.empty()) {
    EXPECT_EQ(ErrorLog(), "");
    EXPECT_FALSE(tsq::gConfig.ErrorOccurred);
  } else {
    EXPECT_NE(ErrorLog().find(c.logged), std::string::npos) << ErrorLog();
    EXPECT_TRUE(tsq::gConfig.ErrorOccurred);
  }
}

// The echo shows each field. The kind is the text before the first colon, case and blanks kept. A
// backslash escapes only a colon, and the fourth field keeps later colons. Nested macros expand
// first, their output joining the enclosing field. [[BR]] and [[BL]] write "]]" and "[[" even with
// blanks in the name. Unknown kinds and missing fields are logged and write nothing, and an
// unclosed macro drops the rest.
INSTANTIATE_TEST_SUITE_P(
    Syntax, ScannerTest,
    ::testing::Values(
        ScanCase{"single_character", "x", "x", ""},
        ScanCase{"text_around_macro", "a[[GETDATA:v]]b", "a<GETDATA|v|||>b", ""},
        ScanCase{"kind_letter_lower_case", "[[g:v]]", "<g|v|||>", ""},
        ScanCase{"all_kinds", "[[action:1]][[D:2]][[Eval:3]][[s:4]]",
                 "<action|1|||><D|2|||><Eval|3|||><s|4|||>", ""},
        ScanCase{"empty_fields_stay_empty", "[[G::b]]", "<G||b||>", ""},
        ScanCase{"escaped_colon_is_text", "[[G:a\\:b:c]]", "<G|a:b|c||>", ""},
        ScanCase{"backslash_elsewhere_kept", "[[G:a\\b]]", "<G|a\\b|||>", ""},
        ScanCase{"fifth_field_keeps_colons", "[[G:1:2:3:4:5:6:7]]", "<G|1|2|3|4:5:6:7>", ""},
        ScanCase{"nested_in_third_field", "[[G:a:b:x[[G:in]]y]]", "<G|a|b|x<G|in|||>y|>", ""},
        ScanCase{"nested_run_in_text_order", "[[G:[[G:1]][[G:2]]]]",
                 "<G|<G|1|||><G|2|||>|||>", ""},
        ScanCase{"nested_twice", "[[G:[[G:[[G:x]]]]]]", "<G|<G|<G|x|||>|||>|||>", ""},
        ScanCase{"single_bracket_is_text", "a]b[c [[G:x]y]]", "a]b[c <G|x]y|||>", ""},
        ScanCase{"bracket_macros", "[[BR]][[BL]][[ b\tr\n]][[bl]]", "]][[]][[", ""},
        ScanCase{"bracket_macro_in_field", "[[G:a[[BR]]b[[BL]]]]", "<G|a]]b[[|||>", ""},
        ScanCase{"unknown_kind", "a[[foo:bar:baz]]b", "ab", "Unknown macro type: \"foo\""},
        ScanCase{"kind_with_blanks_is_unknown", "[[ G :x]]", "", "Unknown macro type: \" G \""},
        ScanCase{"nested_in_kind_field", "[[[[G:k]]:a]]", "",
                 "Unknown macro type: \"<G|k|||>\""},
        ScanCase{"no_separator", "a[[GETDATA]]b", "ab",
                 "Not enough parameters to \"GETDATA\" macro"},
        ScanCase{"unclosed_macro_drops_rest", "ab[[G:x and more", "ab",
                 "]] Not Found - Excessively long macro"},
        ScanCase{"unclosed_nested_macro", "ab[[G:[[G:x]]", "ab",
                 "]] Not Found - Excessively long macro"},
        ScanCase{"opening_at_very_end", "ab[[", "ab", "]] Not Found - Excessively long macro"}),
    [](const auto& info) { return info.param.name; });

TEST_F(EngineTest, FailedMacroSetsErrorFlag) {
  // A -1 result writes nothing and sets ErrorOccurred, yet the text after it ("b") is still
  // written.
  EXPECT_EQ(Render("a[[G:fail]]b"), "ab");
  EXPECT_TRUE(tsq::gConfig.ErrorOccurred);
}

TEST_F(EngineTest, StopEndsRunAtOnceAlsoFromNestedMacro) {
  // -2 ends the run at once, even from inside a nested macro: the enclosing macro and "b" are
  // never written, and the run returns -2.
  for (const char* text : {"a[[G:stop]]b", "a[[G:x[[G:stop]]y]]b"}) {
    int status = 0;
    EXPECT_EQ(Render(text, &status), "a") << text;
    EXPECT_EQ(status, -2) << text;
  }
}

TEST_F(EngineTest, DeepNestingIsRefusedWithoutExhaustingTheStack) {
  // Five thousand levels are refused with the unclosed-macro error and status -1, keeping only the
  // text before them.
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "[[G:";
  for (int i = 0; i < 5000; ++i) deep += "]]";
  int status = 0;
  EXPECT_EQ(Render("a" + deep + "b", &status), "a");
  EXPECT_EQ(status, -1);
  EXPECT_NE(ErrorLog().find("]] Not Found - Excessively long macro"), std::string::npos);
}

TEST_F(EngineTest, ModerateNestingWorks) {
  std::string text, expected = "x";
  // Each pass wraps the template in one more macro, inside out, and the expected page in one more
  // echo.
  for (int i = 0; i < 100; ++i) {
    text = "[[G:" + (text.empty() ? std::string("x") : text) + "]]";
    expected = "<G|" + expected + "|||>";
  }
  EXPECT_EQ(Render(text), expected);
}

// A template with numbered macros placed at chosen offsets; returns the
// template and the page it must give.
struct LongTemplate {
  std::string text;
  std::string page;
};

// Grows text to at least length characters. When its size reaches the next offset, it adds the
// next numbered macro; otherwise a letter chosen by position, with a newline as every 61st
// character. The page mirrors the text, each macro replaced by its echo.
LongTemplate WithMacrosAt(size_t length, const std::vector<size_t>& offsets) {
  LongTemplate t;
  size_t next = 0;
  int number = 0;
  while (t.text.size() < length) {
    // Offsets must be ascending; each is a lower bound, since the text may already have passed it.
    if (next < offsets.size() && t.text.size() >= offsets[next]) {
      std::string n = std::to_string(number++);
      t.text += "[[G:m" + n + "]]";
      t.page += "<G|m" + n + "|||>";
      ++next;
      continue;
    }
    char c = static_cast<char>('a' + t.text.size() % 26);
    if (t.text.size() % 61 == 60) c = '\n';
    t.text += c;
    t.page += c;
  }
  return t;
}

TEST_F(EngineTest, LongTemplateIsWrittenWholeWithEachMacroOnce) {
  // Around the first window's turning point, the end of the first window and
  // further windows.
  LongTemplate t = WithMacrosAt(
      40000, {0, 100, 16380, 16383, 16384, 16385, 16386, 20000, 32760, 32766, 39990});
  // A matching page shows no macro was lost or echoed twice where windows meet.
  EXPECT_EQ(Render(t.text), t.page);
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(EngineTest, VeryLongTemplateAcrossManyWindows) {
  std::vector<size_t> offsets;
  // Macros every 4093 characters from 7; the step is odd, so it shares no factor with 16384 and
  // positions shift against each window boundary.
  for (size_t at = 7; at < 300000; at += 4093) offsets.push_back(at);
  LongTemplate t = WithMacrosAt(300000, offsets);
  EXPECT_EQ(Render(t.text), t.page);
}

TEST_F(EngineTest, TemplateEndingExactlyAtWindowEnd) {
  std::string filler(16000, 'x');
  // The 6 is "[[G:" plus "]]", so the text is 32767 characters with the macro's "]]" as its last
  // two bytes.
  std::string macro = "[[G:" + std::string(32767 - 16000 - 6, 'y') + "]]";
  std::string text = filler + macro;
  ASSERT_EQ(text.size(), 32767u);
  EXPECT_EQ(Render(text), filler + "<G|" + std::string(32767 - 16000 - 6, 'y') + "|||>");
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(EngineTest, MacroLongerThanItsWindowIsUnclosed) {
  // A 20000-character macro starting after 16385 characters counts as unclosed: only the text
  // before it is written, with status -1, and "tail" is dropped.
  std::string before(16385, 'x');
  std::string text = before + "[[G:" + std::string(20000, 'y') + "]]tail";
  int status = 0;
  EXPECT_EQ(Render(text, &status), before);
  EXPECT_EQ(status, -1);
  EXPECT_NE(ErrorLog().find("]] Not Found - Excessively long macro"), std::string::npos);
}

TEST_F(EngineTest, CarriageReturnLineFeedIsReadAsLineFeed) {
  // "\r\n" becomes "\n" in text and inside macro fields, and a lone "\r" is kept.
  EXPECT_EQ(Render("a\r\nb\r[[G:x\r\ny]]\r\n"), "a\nb\r<G|x\ny|||>\n");
}

TEST_F(EngineTest, CompiledTemplateGivesTheSourcesPage) {
  LongTemplate t = WithMacrosAt(50000, {0, 10, 16384, 16385, 32000, 49000});
  std::string compiled = t.text;
  // The source is encoded in place and prefixed with kCompiledMagic; decoding must give the same
  // page, across window boundaries too.
  tsq::EncodeInPlace(compiled.data(), compiled.size());
  EXPECT_EQ(Render(std::string(tsq::kCompiledMagic) + compiled), t.page);
}

TEST_F(EngineTest, EmptyTemplateIsAReadError) {
  int status = 0;
  // A template with no bytes is a read error with status -1, not an empty page.
  EXPECT_EQ(Render("", &status), "");
  EXPECT_EQ(status, -1);
  EXPECT_NE(ErrorLog().find("Error Reading From Template"), std::string::npos);
}

TEST_F(EngineTest, MissingOutputFolderIsReported) {
  std::string source = dir_.Write("page.tsq", "text");
  // Built directly, because Render always writes into a folder that exists.
  tsq::TemplateProcessor processor(source, dir_.path() + "/missing/out.html");
  processor.ProcessTemplate();
  EXPECT_NE(ErrorLog().find("Output File Not Found, looking for " + dir_.path() +
                            "/missing/out.html, make sure the directory listed exists"),
            std::string::npos);
}

}  // namespace
}  // namespace tsqtest
