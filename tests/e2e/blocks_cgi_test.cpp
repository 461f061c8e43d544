// EVAL and its IF and WHILE blocks through the real engine.
#include <gtest/gtest.h>

#include <string>

#include "cgi_site.h"

namespace tsqtest {
namespace {

// Every run's output starts with this header and a blank line, and each expectation adds the page
// after it.
const std::string kHtml = "Content-type: text/html\n\n";

// Each case is one template run once with the query "template=t.tsq&x=1&y=2", so [[G:x]] gives 1
// and [[G:y]] gives 2.
struct BlockCase {
  const char* name;
  std::string text;      // the template; the query is "template=t.tsq&x=1&y=2"
  std::string page;      // what follows the content-type line
  std::string logged;    // a message the error log must hold, or empty for none
  // This value is written as MaxLoop before the run. With "3" and an always-true WHILE, the body
  // is written three times ("<ababab"), the report is logged, and nothing after the macro follows
  // (no ">after"). With "0", even a false condition is reported and only "<" is written.
  std::string maxLoop = "5";
};

// This lets gtest print a failing case by its name instead of by its bytes.
void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class Blocks : public ::testing::TestWithParam<BlockCase> {
 protected:
  CgiSite site_;
};

TEST_P(Blocks, WriteWhatTheConditionChooses) {
  const BlockCase& c = GetParam();
  // The store and the template must both be in place before Get, because the engine reads them
  // only when the run starts.
  site_.Config("MaxLoop", c.maxLoop);
  site_.Page("t.tsq", c.text);
  RunResult r = site_.Get("template=t.tsq&x=1&y=2");
  EXPECT_EQ(r.out, kHtml + c.page);
  EXPECT_EQ(r.status, 0);
  // An empty logged value requires the error log to be absent or empty.
  ExpectLog(site_, c.logged);
}

// The naming lambda turns each case's name into its test name, so names must be unique and usable
// as identifiers.
INSTANTIATE_TEST_SUITE_P(
    Eval, Blocks,
    ::testing::Values(
        // The EVAL macro's own forms.
        BlockCase{"math", "[[EVAL:MATH:1+2]] [[EVAL:m:10/4]] [[E:MATH:2-5]] [[E:M:2500*1000]]",
                  "3 2.5 -3 2500000.000000", ""},
        BlockCase{"math_through_chain", "[[EVAL:MATH:1/3:TRUNC=4]]", "0.33", ""},
        BlockCase{"math_of_nested_values", "[[EVAL:MATH:[[G:x]]+[[G:y]]*10]]", "21", ""},
        BlockCase{"bool", "[[EVAL:BOOL:5>3]][[EVAL:B:abc]][[EVAL:BOOLEAN:]]", "100", ""},
        BlockCase{"unknown_form_is_silent", "a[[EVAL:XYZ:1]]b", "ab", ""},
        BlockCase{"if_word_alone", "a[[EVAL:IF]]b", "ab",
                  "EVAL IF macro, no test expression specified"},
        BlockCase{"while_word_alone", "a[[E:w]]b", "ab",
                  "EVAL WHILE macro, no test expression specified"},
        BlockCase{"math_without_value_writes_nothing", "a[[E:MATH:2*]]b", "ab", "Syntax Error"},
        BlockCase{"division_by_zero", "a[[E:MATH:1/([[G:x]]-1)]]b", "ab", "Division by zero"},
        // IF.
        BlockCase{"if_true", "<[[EVAL:IF:[[G:x]]=1:yes:no]]>", "<yes>", ""},
        BlockCase{"if_false", "<[[EVAL:IF:[[G:x]]=2:yes:no]]>", "<no>", ""},
        BlockCase{"if_false_without_false_part", "<[[EVAL:IF:0:yes]]>", "<>", ""},
        BlockCase{"if_true_without_false_part", "<[[E:I:1:yes]]>", "<yes>", ""},
        BlockCase{"colons_in_false_part_are_text", "[[EVAL:IF:0:yes:a:b:c]]", "a:b:c", ""},
        BlockCase{"escaped_colons_in_parts", "[[EVAL:IF:1:a\\:b:c]][[EVAL:IF:0:a:c\\:d]]",
                  "a:bc:d", ""},
        BlockCase{"skipped_part_macros_do_not_run",
                  "[[EVAL:IF:1:yes:[[GETDATA:missing]]]][[EVAL:IF:0:[[GETDATA:missing]]:no]]",
                  "yesno", ""},
        BlockCase{"macros_in_written_part_run", "[[EVAL:IF:1:x=[[G:x]]:no]]", "x=1", ""},
        BlockCase{"bracket_after_nested_macro", "[[EVAL:IF:1:[[G:x]]]more]]", "1]more", ""},
        BlockCase{"if_inside_if", "[[E:IF:1:a[[E:IF:[[G:y]]=2:b:c]]d:e]]", "abd", ""},
        BlockCase{"if_inside_skipped_if", "[[E:IF:0:a[[E:IF:1:b:c]]d:e[[E:IF:0:f:g]]]]", "eg",
                  ""},
        BlockCase{"if_in_a_field", "[[GETDATA:[[E:IF:1:x:y]]]]", "1", ""},
        BlockCase{"escaped_colon_in_a_field", "[[E:MATH:[[E:IF:1:1\\:2]]:NOSUCH]]", "1", ""},
        BlockCase{"macro_closes_in_condition", "a[[EVAL:IF:1]]b", "ab",
                  "EVAL IF Macro: No TRUE or FALSE conditions given"},
        BlockCase{"while_closes_in_condition", "a[[EVAL:WHILE:1]]b", "ab",
                  "EVAL WHILE Macro: No loop body given"},
        // WHILE.
        BlockCase{"while_false_skips_body", "<[[E:WHILE:0:[[GETDATA:missing]]]]>", "<>", ""},
        BlockCase{"while_runs_up_to_max_loop", "<[[E:WHILE:1:ab]]>after", "<ababab",
                  "Too Many Loop iterations in EVAL:WHILE - Try increasing your max loop setting",
                  "3"},
        BlockCase{"while_without_max_loop", "<[[E:WHILE:0:ab]]>after", "<",
                  "Too Many Loop iterations in EVAL:WHILE - Try increasing your max loop setting",
                  "0"},
        BlockCase{"while_body_colons_are_text", "[[E:WHILE:1:a:b]]", "a:ba:b",
                  "Too Many Loop iterations in EVAL:WHILE - Try increasing your max loop setting",
                  "2"}),
    [](const auto& info) { return info.param.name; });

TEST(BlocksSwitch, MathSwitchedOffLeavesBoolWorking) {
  CgiSite site;
  // With this switch off, MATH writes nothing and logs that it is off, while BOOL still writes 1,
  // giving "|1".
  site.Config("MacroEvalMath", "Off");
  site.Page("t.tsq", "[[EVAL:MATH:1]]|[[EVAL:BOOL:1]]");
  RunResult r = site.Get("template=t.tsq");
  EXPECT_EQ(r.out, kHtml + "|1");
  EXPECT_NE(site.Log("error_log.tsq")
                .find("EVAL MATH macro has been turned off, consult your sysadmin for details"),
            std::string::npos);
}

struct ScreenCase {
  const char* name;
  std::string text;
  std::string message;
  // This is the text the page wrote before the error screen. It is "before yes" for
  // skipped_false_part because the true part was already written before the false part was found
  // unclosed.
  std::string written = "before ";  // the page before the screen
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class UnclosedBlocks : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(UnclosedBlocks, EndTheRequestWithTheErrorScreen) {
  CgiSite site;
  site.Config("MaxLoop", "5");
  site.Page("t.tsq", GetParam().text);
  RunResult r = site.Get("template=t.tsq");
  // An unclosed block ends the run with status 1.
  EXPECT_EQ(r.status, 1);
  // The output must begin with the page's own header and the text already written, followed by a
  // second content-type header and the screen's body.
  EXPECT_EQ(r.out.find(kHtml + GetParam().written + "Content-type: text/html\n\n<body bgcolor=white>"), 0u)
      << r.out;
  // Some expected messages end in a newline, which is matched inside the pink cell as given.
  EXPECT_NE(r.out.find("<font color=pink>" + GetParam().message + "</font></td></tr>"),
            std::string::npos)
      << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, UnclosedBlocks,
    ::testing::Values(
        ScreenCase{"if_condition", "before [[EVAL:IF:1", "Poorly Formed Eval IF Macro: Does Not Close\n"},
        ScreenCase{"while_condition", "before [[EVAL:WHILE:1",
                   "Poorly Formed Eval While Macro: does not close\n"},
        ScreenCase{"true_part", "before [[EVAL:IF:1:yes", "Poorly Formed Eval IF Macro: Does Not Close"},
        ScreenCase{"skipped_false_part", "before [[EVAL:IF:1:yes:no",
                   "Poorly Formed Eval IF Macro: Does Not Close", "before yes"},
        ScreenCase{"skipped_true_part", "before [[EVAL:IF:0:yes",
                   "Poorly Formed Eval If Macro [THEN CASE NOT TERMINATED]"},
        ScreenCase{"skipped_body", "before [[EVAL:WHILE:0:body",
                   "Poorly Formed Eval If Macro [THEN CASE NOT TERMINATED]"},
        ScreenCase{"running_body", "before [[EVAL:WHILE:1:body",
                   "Poorly Formed Eval WHILE Macro: Does not close"}),
    [](const auto& info) { return info.param.name; });

// When the condition is false and the false part never closes, there is no screen and the status
// is 0. The false part's text and its nested macro are written ("no 1"), but " tail" is not.
TEST(UnclosedFalsePart, EndsTheRunQuietly) {
  CgiSite site;
  site.Page("t.tsq", "before [[EVAL:IF:0:yes:no [[G:x]] tail");
  RunResult r = site.Get("template=t.tsq&x=1");
  EXPECT_EQ(r.out, kHtml + "before no 1");
  EXPECT_EQ(r.status, 0);
}

}  // namespace
}  // namespace tsqtest
