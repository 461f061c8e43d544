// The text value functions, run through a chain the way a macro runs them:
// what the value becomes, and for a refusal the exact message, its level,
// the status -1 and the value left as it was.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "chain_fixture.h"

#include "engine/core/error_reporter.h"
#include "engine/functions/function_chain.h"
#include "engine/functions/text_functions.h"

namespace tsqtest {
namespace {

// A case with an empty message expects success. For a refusal, result must equal value, because a
// refused item leaves the value as it was. level only matters when a message is given.
struct Case {
  std::string value;
  std::string functions;
  std::string result;       // the value written; for a refusal, the value given
  std::string message = {};  // empty: no message expected
  int level = 0;
};

class TextFunctionTest : public ChainTest {
 protected:
  void Check(const Case& c) {
    // Removes every level file before the run, so LevelsReported afterwards shows only what this
    // case reported.
    for (int level = 1; level <= 4; ++level) std::remove(tsq::LastErrorPath(level).c_str());
    ChainResult r = RunChain(c.value, c.functions);
    // Only the first 40 characters of the value are traced, which keeps multi-megabyte values out
    // of failure messages.
    SCOPED_TRACE("value \"" + c.value.substr(0, 40) + "\" functions \"" + c.functions + "\"");
    EXPECT_EQ(r.output, c.result);
    if (c.message.empty()) {
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.log, "");
      EXPECT_EQ(LevelsReported(), std::vector<int>{});
    } else {
      EXPECT_EQ(r.status, -1);
      const std::string line = "] Error: " + c.message + " (template: ";
      EXPECT_NE(r.log.find(line), std::string::npos) << r.log;
      // Since the message is known to be present, the first and last "Error:" being at the same
      // position means it occurs exactly once.
      EXPECT_EQ(r.log.find("Error:"), r.log.rfind("Error:")) << "one message only: " << r.log;
      EXPECT_EQ(LevelsReported(), std::vector<int>{c.level});
    }
  }

  void CheckAll(const std::vector<Case>& cases) {
    for (const Case& c : cases) Check(c);
  }
};

TEST_F(TextFunctionTest, CaseAndCharacterOrder) {
  // SQLCASE turns every byte into two bracket pairs: a letter gets its upper and lower form ("a"
  // becomes "[A][a]"), and any other byte is doubled ("1" becomes "[1][1]").
  CheckAll({
      {"Hello, World 1", "CAPS", "HELLO, WORLD 1"},
      {"Hello, World 1", "caps", "HELLO, WORLD 1"},
      {"Hello, World 1", "LOWER", "hello, world 1"},
      // Only A-Z and a-z change: other bytes, including UTF-8, stay.
      {"\xC3\xA9t\xC3\xA9", "CAPS", "\xC3\xA9T\xC3\xA9"},
      {"[\\]^_`{|}", "CAPS|LOWER", "[\\]^_`{|}"},
      {"ab1", "SQLCASE", "[A][a][B][b][1][1]"},
      {"Z-", "SQLCASE", "[Z][z][-][-]"},
      {"", "SQLCASE", ""},
      {"abc", "REVERSE", "cba"},
      {"", "REVERSE", ""},
      {"", "LENGTH", "0"},
      {"hello", "LENGTH", "5"},
      {"\xC3\xA9", "LENGTH", "2"},  // bytes, not letters
      {"hello", "CAPS|TRUNC=3", "HEL"},
      {"hello", "TRUNC=3|CAPS", "HEL"},
  });
}

TEST_F(TextFunctionTest, Cutting) {
  const std::string trunc = "Wrong Number of Arguments to function TRUNC, needs 2";
  // TRUNC keeps the head for a positive count and the tail for a negative one. Text that is not a
  // number reads as 0, and a count past the length keeps the whole value. SUBSTR counts from 1 and
  // treats 0 as 1. An empty value is refused at level 2 before the argument count is checked. In
  // PARSE, "\\=" puts a literal "=" into an argument.
  CheckAll({
      {"abcdef", "TRUNC=3", "abc"},
      {"abcdef", "TRUNC=-3", "def"},
      {"abcdef", "TRUNC=0", ""},
      {"abcdef", "TRUNC=x", ""},  // not a number reads as 0
      {"abc", "TRUNC=10", "abc"},
      {"abc", "TRUNC=-10", "abc"},
      {"abc", "TRUNC=-9223372036854775808", "abc"},
      {"abc", "TRUNC=99999999999999999999", "abc"},
      {"abcdef", "TRUNC", "abcdef", trunc, 3},
      {"abcdef", "TRUNC=1=2", "abcdef", trunc, 3},

      {"abcdef", "SUBSTR=2=3", "bcd"},
      {"abcdef", "SUBSTR=5=-10", "ef"},
      {"abcdef", "SUBSTR=3", "cdef"},
      {"abcdef", "SUBSTR=0=2", "ab"},
      {"abcdef", "SUBSTR=1=2", "ab"},
      {"abcdef", "SUBSTR=-4=2", "ab"},
      {"abcdef", "SUBSTR=2=0", ""},
      {"abcdef", "SUBSTR=7", ""},
      {"abcdef", "SUBSTR=9", "abcdef"},
      {"abcdef", "SUBSTR=2=-9223372036854775808", "bcdef"},
      {"abcdef", "SUBSTR=99999999999999999999=2", "abcdef"},
      {"", "SUBSTR=1", "", "Nothing to Substring", 2},
      {"", "SUBSTR", "", "Nothing to Substring", 2},  // the empty value is checked first
      {"abc", "SUBSTR", "abc", "Not enough arguments", 3},

      {"x<b>bold</b>y", "PARSE=<b>=</b>", "bold"},
      {"x<b>bold</b>y", "PARSE=<b>", "bold</b>y"},
      {"x<b>bold</b>y", "PARSE=<b>=<i>", "bold</b>y"},
      // The end text counts only after the start text.
      {"</b>x<b>bold</b>y", "PARSE=<b>=</b>", "bold"},
      {"a=b;c", "PARSE=a\\==;", "b"},
      {"x<b>bold</b>y", "PARSE=<i>", "x<b>bold</b>y", "PARSE could not find <i> in x<b>bold</b>y",
       2},
      {"abc", "PARSE", "abc", "PARSE - wrong number of parameters", 3},

      {"hello", "CONTAINS=ell", "hello"},
      {"hello", "CONTAINS=ell=sub", "ell"},
      {"hello", "CONTAINS=ell=SUB", "ell"},
      {"hello", "CONTAINS=ell=other", "hello"},
      {"hello", "CONTAINS=xyz", ""},
      {"hello", "CONTAINS=xyz=SUB", ""},
      {"hello", "CONTAINS=ELL", ""},
      {"hello", "CONTAINS", "hello", "Function CONTAINS: No Search String Given", 3},

      {"a<b>c</b>d>", "STRIPHTML", "acd>"},
      {"a<b c=\"1\">b", "STRIPHTML", "ab"},
      {"keep <unclosed tag", "STRIPHTML", "keep "},
      {"<<x>y>z", "STRIPHTML", "y>z"},
      {"", "STRIPHTML", ""},
  });
}

TEST_F(TextFunctionTest, Replacing) {
  // CONVERT replaces case-sensitively, left to right and without overlap: "aaaa" with aa→a gives
  // "aa". With no replacement given, the matches are deleted.
  CheckAll({
      {"foo boo", "CONVERT=o=0", "f00 b00"},
      {"foo boo", "CONVERT=o", "f b"},
      {"aaaa", "CONVERT=aa=a", "aa"},
      {"abc", "CONVERT=x=y", "abc"},
      {"1=1", "CONVERT=1\\=1=one", "one"},
      {"Abc", "CONVERT=a=x", "Abc"},
      {"abc", "CONVERT", "abc", "Not Enough Arguments for Convert", 3},

      {"<b>", "BRACKETCONV", "&ltb&gt"},
      {"a>b<c", "BRACKETCONV", "a&gtb&ltc"},
      // Right for element text and for attributes in either quote.
      {"<a href=\"x\" title='y'>&amp;</a>", "HTMLESCAPE",
       "&lt;a href=&quot;x&quot; title=&#39;y&#39;&gt;&amp;amp;&lt;/a&gt;"},
      {"plain text", "htmlescape", "plain text"},
      {"a b&c=d/e?f#g+h%", "URLENCODE", "a%20b%26c%3Dd%2Fe%3Ff%23g%2Bh%25"},
      {"Az09-_.~", "URLENCODE", "Az09-_.~"},
      {"\xc3\xa9\n\"'<", "URLENCODE", "%C3%A9%0A%22%27%3C"},
      {"", "URLENCODE", ""},
      // Decoding what URLENCODE writes gives the value back.
      {"x y", "URLENCODE|CONVERT=%20=+|PLUSCONV", "x y"},
      {"a b  c", "SPACECONV", "a+b++c"},
      {"a+b++c", "PLUSCONV", "a b  c"},
      {"a<br>b<BR>c", "BRLN", "a\r\nb<BR>c"},
      {"a\r\nb\nc\rd", "LNBR", "a<br>b\nc\rd"},
      {"a\nb", "LNBR", "a\nb"},
      {"a\r\n", "LNBR|BRLN", "a\r\n"},

      {"it's", "ESCAPE='", "it\\'s"},
      {"a..b", "ESCAPE=.", "a\\.\\.b"},
      {"a==b", "ESCAPE=\\=", "a\\=\\=b"},
      {"it's", "ESCAPE", "it's", "Function ESCAPE: No character to escape given", 3},

      {"ABC\xC6\xF4", "UNPROTECT", "ABC[["},
      {"\xC6\xF4x\xF4\xC6", "UNPROTECT", "[[x]]"},
      // Opening pairs are restored first: C6 F4 C6 holds one of each, but
      // the opening pair takes the middle byte.
      {"\xC6\xF4\xC6", "UNPROTECT", "[[\xC6"},
      {"\xF4", "UNPROTECT", "\xF4"},
  });
}

TEST_F(TextFunctionTest, PrependAndPostpend) {
  // Unlike most refusals here, the PREPEND and POSTPEND errors are reported at level 2.
  CheckAll({
      {"value", "PREPEND=pre-", "pre-value"},
      {"value", "POSTPEND=-post", "value-post"},
      {"value", "PREPEND=a\\=b", "a=bvalue"},
      {"value", "PREPEND", "value", "PREPEND needs exactly 1 argument", 2},
      {"value", "PREPEND=a=b", "value", "PREPEND needs exactly 1 argument", 2},
      {"", "PREPEND=a", "", "PREPEND Nothing to prepend to, exiting", 2},
      {"value", "POSTPEND", "value", "POSTPEND needs exactly 1 argument", 2},
      {"value", "POSTPEND=a=b", "value", "POSTPEND needs exactly 1 argument", 2},
      {"", "POSTPEND=a", "", "POSTPEND Nothing to postpend to, exiting", 2},
  });
}

TEST_F(TextFunctionTest, Numbers) {
  const std::string decimal = "Wrong number of arguments for function DECIMAL, needs 1";
  // Values and arguments are read from their leading number: " 12abc" reads as 12, while "abc" and
  // "x" read as 0. The INCR and DECR sums saturate at the 64-bit limits. A DECIMAL argument that
  // is not a number, or is negative, acts like 0.
  CheckAll({
      {"41", "INCR", "42"},
      {"abc", "INCR=-5", "-5"},
      {"-1", "DECR=2", "-3"},
      {"10", "DECR", "9"},
      {" 12abc", "INCR", "13"},
      {"5", "INCR=x", "5"},
      {"", "DECR", "-1"},
      // The sum stops at the ends of the 64-bit range instead of wrapping.
      {"9223372036854775807", "INCR", "9223372036854775807"},
      {"99999999999999999999", "DECR=0", "9223372036854775807"},
      {"-9223372036854775808", "DECR", "-9223372036854775808"},
      {"1", "DECR=-9223372036854775808", "9223372036854775807"},
      {"-2", "INCR=-9223372036854775807", "-9223372036854775808"},

      {"3.14159", "DECIMAL=2", "3.14"},
      {"2.5", "DECIMAL=3", "2.500"},
      // Single precision: 1234567.891 is held as 1234567.875.
      {"1234567.891", "DECIMAL=2", "1234567.88"},
      {"16777217", "DECIMAL=1", "16777216.0"},
      {"2.99", "DECIMAL=0", "2"},
      {"2.99", "DECIMAL=-1", "2"},
      {"-2.7", "DECIMAL=0", "-2"},
      {"-0.5", "DECIMAL=0", "0"},
      {"1e3", "DECIMAL=0", "1000"},
      {"abc", "DECIMAL=2", "0.00"},
      {"12.5kg", "DECIMAL=x", "12"},
      {"2.99", "DECIMAL", "2.99", decimal, 3},
      {"2.99", "DECIMAL=1=2", "2.99", decimal, 3},
      {"2.99", "DECIMAL=99999999999", "2.99",
       "Function DECIMAL result longer than 16777216 characters refused", 2},
  });
}

TEST_F(TextFunctionTest, Filling) {
  const std::string pad = "Wrong number of arguments for function PAD, needs 1 or 2";
  const std::string repeatPositive = "Repeat can only take positive arguments";
  // MINSIZE pads with "0" on the left to the absolute size. PAD=n adds n copies of the fill's
  // first character on the right, or spaces on the left when n is negative. A zero count or a
  // non-numeric count is refused.
  CheckAll({
      {"42", "MINSIZE=5", "00042"},
      {"42", "MINSIZE=-5", "00042"},
      {"42", "MINSIZE=1", "42"},
      {"42", "MINSIZE=x", "42"},
      {"", "MINSIZE=3", "000"},
      {"42", "MINSIZE", "42", "Wrong number of arguments for function MINSIZE, needs 1", 3},

      {"ab", "PAD=3=*", "ab***"},
      {"ab", "PAD=-2", "  ab"},
      {"ab", "PAD=1=xyz", "abx"},
      {"", "PAD=2=0", "00"},
      {"ab", "PAD", "ab", pad, 3},
      {"ab", "PAD=0", "ab", "Pad requires a non zero argument", 3},
      {"ab", "PAD=x=*", "ab", "Pad requires a non zero argument", 3},

      {"ab", "REPEAT=3", "ababab"},
      {"ab", "REPEAT=1", "ab"},
      {"", "REPEAT=99999999999999999999", ""},
      {"ab", "REPEAT", "ab", "Wrong number of arguments for function REPEAT, needs 1", 3},
      {"ab", "REPEAT=0", "ab", repeatPositive, 3},
      {"ab", "REPEAT=-2", "ab", repeatPositive, 3},
  });
}

// Huge counts are refused before anything is allocated, without the size
// computation overflowing; a result of exactly the limit is still built.
TEST_F(TextFunctionTest, ResultsPastTheLengthLimitAreRefused) {
  // Each length is checked against 16777216 before anything is built. REPEAT=8388609 on "ab" needs
  // 16777218 bytes, and PAD=16777215 needs 2 + 16777215 = 16777217, so both are refused.
  // REPEAT=8388608 gives exactly 16777216 and is built.
  const std::string limit = std::to_string(tsq::kMaxValueLength);
  auto refused = [&](const std::string& function) {
    return "Function " + function + " result longer than " + limit + " characters refused";
  };
  CheckAll({
      {"ab", "REPEAT=99999999999999999999", "ab", refused("REPEAT"), 2},
      {"ab", "REPEAT=9223372036854775807", "ab", refused("REPEAT"), 2},
      {"ab", "REPEAT=8388609", "ab", refused("REPEAT"), 2},
      {"ab", "PAD=-9223372036854775808", "ab", refused("PAD"), 2},
      {"ab", "PAD=16777215", "ab", refused("PAD"), 2},
      {"ab", "MINSIZE=-9223372036854775808", "ab", refused("MINSIZE"), 2},
      {"ab", "MINSIZE=16777217", "ab", refused("MINSIZE"), 2},
  });

  ChainResult atLimit = RunChain("ab", "REPEAT=8388608");
  EXPECT_EQ(atLimit.status, 0);
  EXPECT_EQ(atLimit.output.size(), tsq::kMaxValueLength);
  EXPECT_EQ(RunChain("ab", "PAD=16777214").output.size(), tsq::kMaxValueLength);
  EXPECT_EQ(RunChain("ab", "MINSIZE=16777216").output.size(), tsq::kMaxValueLength);

  // Each byte grows to six under SQLCASE: (2796202 + 1) × 6 = 16777218, which is two bytes over
  // the limit.
  const std::string big(tsq::kMaxValueLength / 6 + 1, 'a');
  ChainResult sql = RunChain(big, "SQLCASE");
  EXPECT_EQ(sql.status, -1);
  EXPECT_TRUE(sql.output == big);
  EXPECT_NE(sql.log.find("] Error: " + refused("SQLCASE") + " (template: "), std::string::npos);

  // A value already at the limit cannot grow by even one byte, at either end.
  const std::string full(tsq::kMaxValueLength, 'a');
  ChainResult post = RunChain(full, "POSTPEND=b");
  EXPECT_EQ(post.status, -1);
  EXPECT_EQ(post.output.size(), full.size());
  EXPECT_NE(post.log.find("] Error: " + refused("POSTPEND") + " (template: "), std::string::npos);
  EXPECT_EQ(RunChain(full, "PREPEND=b").status, -1);
}

// BRACKETCONV is two replacements; when the second is refused the value
// must not keep the first.
TEST_F(TextFunctionTest, RefusedBracketConvKeepsTheValueWhole) {
  // Each bracket grows by 2: the one "<" fits, the five ">" do not.
  std::string value(tsq::kMaxValueLength - 16, 'a');
  // Length is the limit minus 10. "&lt" adds 2, making it the limit minus 8; the five "&gt" add 10
  // more, ending 2 past the limit, so the whole item is refused.
  value += "<>>>>>";
  ChainResult r = RunChain(value, "BRACKETCONV");
  EXPECT_EQ(r.status, -1);
  EXPECT_TRUE(r.output == value);  // no diff of 16 MB on failure
}

TEST_F(TextFunctionTest, EscapesRefuseAResultTooLong) {
  for (const char* function : {"URLENCODE", "HTMLESCAPE"}) {
    // Each '"' takes at least three bytes in either escape ("%22" or "&quot;"): (5592405 + 1) × 3
    // = 16777218, which is past the limit.
    std::string value(tsq::kMaxValueLength / 3 + 1, '"');
    ChainResult r = RunChain(value, function);
    EXPECT_EQ(r.status, -1) << function;
    EXPECT_TRUE(r.output == value) << function;
  }
}

// A failed item does not stop the chain: the later items run on the value
// the failed one left.
TEST_F(TextFunctionTest, ChainContinuesAfterARefusal) {
  // The refused TRUNC still logs its message, but the later CAPS runs on the unchanged value and
  // the chain's final status is 0.
  ChainResult r = RunChain("abc", "TRUNC|CAPS");
  EXPECT_EQ(r.output, "ABC");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.log.find("Wrong Number of Arguments to function TRUNC, needs 2"), std::string::npos);
}

// PARSE ends its item at once, so a chain's variable operation is not
// applied to it; the dispatcher turns this status into 0.
TEST_F(TextFunctionTest, ParseEndsItsItemOnSuccessOnly) {
  // Calls Parse directly. Arguments[0] holds the function name, and the search texts follow it.
  tsq::FunctionChain chain(nullptr, "", "x<b>bold</b>y", "");
  chain.Arguments = {"PARSE", "<b>", "</b>"};
  EXPECT_EQ(tsq::functions::Parse(chain), tsq::kItemComplete);
  EXPECT_EQ(chain.Value, "bold");
  chain.Arguments = {"PARSE", "<i>"};
  // A failed search returns -1 and leaves the value produced by the earlier successful call.
  EXPECT_EQ(tsq::functions::Parse(chain), -1);
  EXPECT_EQ(chain.Value, "bold");
}

TEST_F(TextFunctionTest, ShellQuoteMakesOneShellWord) {
  // The value is wrapped in single quotes and each "'" becomes '\''. Every other byte, including
  // newline, "$" and "`", stays literal.
  CheckAll({
      {"plain", "SHELLQUOTE", "'plain'"},
      {"", "SHELLQUOTE", "''"},
      {"it's", "SHELLQUOTE", "'it'\\''s'"},
      {"a b;c|d$(e)`f`\"g\"\\\n", "shellquote", "'a b;c|d$(e)`f`\"g\"\\\n'"},
  });
}

}  // namespace
}  // namespace tsqtest
