// How a function text is cut into items and arguments and how the chain
// runs them.
#include "chain_fixture.h"

#include "engine/functions/function_chain.h"
#include "support/marked_field.h"
#include "engine/functions/function_table.h"

namespace tsqtest {
namespace {

// The table is searched by name: every spelling of a name finds its row,
// the first and last rows included, and near names find nothing.
TEST(FunctionTable, FindsEachNameWithoutRegardToCase) {
  for (const char* name : {"VERSION", "version", "Caps", "TIME", "PAD", "Var", "VARIABLE",
                           "variable", "sqlcase", "UnProtect"})
    EXPECT_NE(tsq::FindValueFunction(name), nullptr) << name;
  EXPECT_EQ(tsq::FindValueFunction("VAR"), tsq::FindValueFunction("variable"));
  EXPECT_NE(tsq::FindValueFunction("CAPS"), tsq::FindValueFunction("LOWER"));
  for (const char* name : {"", "V", "VA", "VARIABLES", "CAP", "CAPSS", "AAA", "ZZZ", "C\xc3\xa4PS"})
    EXPECT_EQ(tsq::FindValueFunction(name), nullptr) << name;
}

struct SplitCase {
  std::string item;                 // data in braces (marked_field.h)
  std::vector<std::string> pieces;  // likewise
};

std::vector<std::string> MarkedArguments(const tsq::FunctionChain& chain) {
  std::vector<std::string> pieces;
  for (const tsq::Field& piece : chain.Arguments) pieces.push_back(Marked(piece));
  return pieces;
}

TEST(SplitArguments, CutsAtUnescapedEqualsAndDropsEmptyPieces) {
  const SplitCase cases[] = {
      {"CAPS", {"CAPS"}},
      {"TRUNC=10", {"TRUNC", "10"}},
      {"CONVERT=a=b", {"CONVERT", "a", "b"}},
      {"CONVERT=1\\=1=one", {"CONVERT", "1=1", "one"}},
      {"CONVERT==x", {"CONVERT", "x"}},
      {"CONVERT=a\\b", {"CONVERT", "a\\b"}},
      {"X=a=", {"X", "a"}},
      {"=x", {}},
      {"", {}},
      // What a nested macro delivered is never a separator nor an escape.
      {"CONVERT={a=b}=c", {"CONVERT", "{a=b}", "c"}},
      {"CONVERT={a\\=b}=c", {"CONVERT", "{a\\=b}", "c"}},
      {"X={==}", {"X", "{==}"}},
      {"X=a{\\}=b", {"X", "a{\\}", "b"}},
      {"X=a\\{=}b", {"X", "a\\{=}b"}},
      {"{=x}", {"{=x}"}},
      {"{CAPS}=x", {"{CAPS}", "x"}},
  };
  for (const SplitCase& c : cases) {
    tsq::FunctionChain chain(nullptr, "", "", "");
    chain.Item = MarkedField(c.item);
    EXPECT_EQ(chain.SplitArguments(), static_cast<int>(c.pieces.size())) << c.item;
    EXPECT_EQ(MarkedArguments(chain), c.pieces) << c.item;
  }
}

TEST(SplitArguments, KeepsAtMostThirtyArguments) {
  tsq::FunctionChain chain(nullptr, "", "", "");
  std::string item = "F";
  for (int i = 0; i < 40; ++i) item += "=a" + std::to_string(i);
  chain.Item = item;
  EXPECT_EQ(chain.SplitArguments(), tsq::kMaxItemPieces);
  EXPECT_EQ(chain.Arguments.back(), "a29");
}

TEST_F(ChainTest, UnknownNamesChangeNothingAndReportNothing) {
  ChainResult r = RunChain("value", "NOSUCH|other=1");
  EXPECT_EQ(r.output, "value");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.log, "");
}

TEST_F(ChainTest, MissingFunctionNameIsReportedAndLaterItemsRun) {
  for (const char* text : {"NOSUCH||NOSUCH", "=x", "NOSUCH|=x|"}) {
    ChainResult r = RunChain("v", text);
    EXPECT_NE(r.log.find("Function arguments given without a function name attached"),
              std::string::npos)
        << text;
    EXPECT_EQ(r.output, "v") << text;
  }
  // The status is the last item's.
  EXPECT_EQ(RunChain("v", "NOSUCH||NOSUCH").status, 0);
  EXPECT_EQ(RunChain("v", "NOSUCH|").status, -1);
}

TEST_F(ChainTest, DeliveredBarsAddNoItems) {
  // "|" from data stays in its item: the whole item is a name that is no
  // function, or an argument that holds the bar.
  EXPECT_EQ(RunChain("abc", MarkedField("CAPS{|LOWER}")).output, "abc");
  EXPECT_EQ(RunChain("abc", MarkedField("{CAPS|}LOWER")).output, "abc");
  EXPECT_EQ(RunChain("abc", MarkedField("CONVERT=b={x|CAPS}")).output, "ax|CAPSc");
  // The literal bars around data still separate.
  EXPECT_EQ(RunChain("abc", MarkedField("CONVERT=b={x}|CAPS")).output, "AXC");
}

TEST_F(ChainTest, SetvarNameSuppressesTheWriteOnlyInThatExactCase) {
  EXPECT_EQ(RunChain("v", "NOSUCH", "SETVAR").output, "");
  EXPECT_EQ(RunChain("v", "NOSUCH", "setvar").output, "v");
}

TEST_F(ChainTest, ReplaceAllGoesLeftToRightWithoutOverlap) {
  struct Case {
    std::string value, search, replacement, result;
  };
  const Case cases[] = {
      {"aaaa", "aa", "a", "aa"},
      {"foo boo", "o", "0", "f00 b00"},
      {"abc", "x", "y", "abc"},
      {"abc", "", "y", "abc"},
      {"abab", "ab", "abab", "abababab"},
  };
  for (const Case& c : cases) {
    tsq::FunctionChain chain(nullptr, "", c.value, "");
    EXPECT_EQ(chain.ReplaceAll(c.search, c.replacement), 0);
    EXPECT_EQ(chain.Value, c.result) << c.value << " / " << c.search;
  }
}

}  // namespace
}  // namespace tsqtest
