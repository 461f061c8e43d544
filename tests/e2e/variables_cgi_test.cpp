// Template variables, the VARIABLE, VAR and CONFIG functions and the SET
// macro through the real engine and its store.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cgi_site.h"

namespace tsqtest {
namespace {

// Every expected page begins with this header: the content type and the blank line that ends the
// response header.
const std::string kHtml = "Content-type: text/html\n\n";
// Template variables live under this key. Groups sit under its Global subkey, and request
// variables sit under a subkey named by the engine's process id, as the leftover test at the end
// shows.
const std::string kVariableKey = "SOFTWARE\\Tessarine\\Variable";
const std::string kGlobalKey = kVariableKey + "\\Global";
const std::string kConfigKey = "SOFTWARE\\Tessarine\\Config";

// tsqreg's answer (output and status), without judging it.
RunResult RegAnswer(const CgiSite& site, std::vector<std::string> args) {
  RunOptions o;
  o.args = {"--store", site.store()};
  o.args.insert(o.args.end(), args.begin(), args.end());
  return RunProgram("tsqreg", o);
}


// --- One request: the page it writes and the messages it logs ----------------

struct SetCase {
  const char* name;
  // Every $DIR is replaced with the site folder before the page is written, so RANDOM can be given
  // an absolute path to one.txt.
  std::string text;                   // the template; "$DIR" is the site's folder
  std::string page;                   // what follows the content-type line
  std::vector<std::string> logged;    // messages the log must hold; none: empty log
  // Each pair is written to the configuration store before the request, after MaxLoop.
  std::vector<std::pair<std::string, std::string>> config = {};  // stored first
  // The fixed x=1 gives [[G:x...]] the value 1, which a failing function leaves in the page.
  std::string query = "";             // added to "template=t.tsq&x=1"
};

void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }

class SetForms : public ::testing::TestWithParam<SetCase> {
 protected:
  CgiSite site_;
};

// Each case runs one request against a fresh site whose MaxLoop of 10 bounds any EVAL:WHILE.
// one.txt holds a single line for the RANDOM cases.
TEST_P(SetForms, WriteAndLogAsExpected) {
  const SetCase& c = GetParam();
  site_.Config("MaxLoop", "10");
  site_.dir().Write("one.txt", "only\n");
  for (const auto& [name, value] : c.config) site_.Config(name, value);
  std::string text = c.text;
  // Replaces every occurrence, not only the first, because a template may name $DIR several times.
  for (size_t at; (at = text.find("$DIR")) != std::string::npos;)
    text.replace(at, 4, site_.dir().path());
  site_.Page("t.tsq", text);
  RunResult r = site_.Get("template=t.tsq&x=1" + c.query);
  EXPECT_EQ(r.out, kHtml + c.page);
  EXPECT_EQ(r.status, 0);
  std::string log = site_.ErrorLog();
  // No listed message means the log must be empty. Otherwise each listed message must appear, and
  // other lines are allowed.
  if (c.logged.empty()) {
    EXPECT_EQ(log, "");
  }
  for (const std::string& message : c.logged)
    EXPECT_TRUE(Logged(log, message)) << message << "\n" << log;
}

// "Set-Cookie: " is 12 characters, so a cookie text of 4082 characters plus the line feed makes
// 4095, the longest line the engine sends.
const std::string kTooLong = "Cookie longer than 4095 bytes not sent";
const std::string kPoorlyFormed =
    "poorly formed SET Macro, correct form is [[SET:[required]:[required]:[optional]:[optional]]]";
const std::string kNoDelete =
    "Unable to delete global variable, if you are running Windows NT, you must delete subkey "
    "explicitly";
const std::string kMathOff =
    "EVAL MATH macro has been turned off, consult your sysadmin for details";

// SET:COOKIE writes a Set-Cookie line into the page at the macro's place. CR and LF turn into
// spaces, a 4083-character text is dropped with kTooLong, and MacroSetCookie turns the macro off
// only for "Off". That switch may come from SET or from the stored configuration.
INSTANTIATE_TEST_SUITE_P(
    Cookie, SetForms,
    ::testing::Values(
        SetCase{"in_template_goes_to_page", "a[[SET:COOKIE:id=7; path=/]]b",
                "aSet-Cookie: id=7; path=/\nb", {}},
        SetCase{"form_and_kind_in_any_case", "[[SET:cookie:x=1]][[S:Cookie:y=2]]",
                "Set-Cookie: x=1\nSet-Cookie: y=2\n", {}},
        // No header can be started inside the cookie text.
        SetCase{"line_breaks_become_blanks", "[[SET:COOKIE:a=1\nb=2\rc=3]]",
                "Set-Cookie: a=1 b=2 c=3\n", {}},
        SetCase{"request_text_cannot_add_a_header", "[[SET:COOKIE:[[G:c]]]]",
                "Set-Cookie: v1  X-Evil: 1\n", {}, {}, "&c=v1%0D%0AX-Evil%3A%201"},
        // "Set-Cookie: " + 4082 + line feed = 4095 characters: the longest sent.
        SetCase{"longest_line_is_sent", "<[[SET:COOKIE:" + std::string(4082, 'c') + "]]>",
                "<Set-Cookie: " + std::string(4082, 'c') + "\n>", {}},
        SetCase{"one_more_is_not_sent", "<[[SET:COOKIE:" + std::string(4083, 'c') + "]]>", "<>",
                {kTooLong}},
        SetCase{"switched_off_by_set", "[[SET:MacroSetCookie:Off]]a[[SET:COOKIE:x=1]]b", "ab",
                {"Cookie is Disabled"}},
        SetCase{"switched_off_in_config", "a[[SET:COOKIE:x=1]]b", "ab", {"Cookie is Disabled"},
                {{"MacroSetCookie", "Off"}}},
        SetCase{"any_other_text_switches_on", "[[SET:MacroSetCookie:no]][[SET:COOKIE:x=1]]",
                "Set-Cookie: x=1\n", {}, {{"MacroSetCookie", "Off"}}}),
    [](const auto& info) { return info.param.name; });

// VAR and VARIABLE name the same per-request variables, case-insensitively. A third piece puts the
// value in a stored group, and a bare name stores an empty value. A fourth piece, or a group of
// backslashes, stores nothing.
INSTANTIATE_TEST_SUITE_P(
    Assignment, SetForms,
    ::testing::Values(
        SetCase{"per_request_names_ignore_case", "[[SET:VAR:n=5]]<[[G::VAR=n]]><[[G::VARIABLE=N]]>",
                "<5><5>", {}},
        SetCase{"group_is_apart_from_request",
                "[[SET:VARIABLE:total=10=shop]]<[[G::VARIABLE=total=shop]]><[[G::VAR=total]]>",
                "<10><>", {"Couldn't find variable total"}},
        SetCase{"bare_name_is_empty", "[[SET:VAR:name]]<[[G::VAR=name]]>", "<>", {}},
        SetCase{"escaped_equals_in_value", "[[SET:VAR:eq=a\\=b]]<[[G::VAR=eq]]>", "<a=b>", {}},
        SetCase{"four_pieces_refused", "[[SET:VAR:w=1=g=x]]<[[G::VAR=w=g]]>", "<>",
                {"Can't set variable 1 -- Wrong number of arguments: needs 2 or 3",
                 "Couldn't find variable w"}},
        // A first piece that names a function runs it too; a failing
        // function keeps the item from being stored.
        SetCase{"function_item_is_stored", "[[SET:VAR:CAPS=abc]]<[[G::VAR=caps]]>", "<abc>", {}},
        SetCase{"failing_function_item_is_not_stored", "[[SET:VAR:VAR=missing]]<[[G::VAR=VAR]]>",
                "<>", {"Couldn't find variable missing", "Couldn't find variable VAR"}},
        SetCase{"backslash_group_refused", "[[SET:VAR:v=1=\\\\]]<[[G::VAR=v=\\\\]]>", "<>",
                {"Unable to set variable", "Couldn't find variable v"}}),
    [](const auto& info) { return info.param.name; });

// A compound operator reads the old value as a leading integer, with a missing value as 0, and
// clamps text numbers to 32 bits. An operation that would overflow, or divide by zero, logs and
// keeps the old value instead. For example -7/2 gives -3, and 2147483647+1 stays 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Compound, SetForms,
    ::testing::Values(
        SetCase{"missing_counts_as_zero",
                "[[SET:VAR:n+=2]]<[[G::VAR=n]]>[[SET:VAR:n+=1]]<[[G::VAR=n]]>", "<2><3>", {}},
        SetCase{"each_operator",
                "[[SET:VAR:n=7]][[SET:VAR:n/=2]]<[[G::VAR=n]]>[[SET:VAR:n-=10]]<[[G::VAR=n]]>"
                "[[SET:VAR:n*=-3]]<[[G::VAR=n]]>",
                "<3><-7><21>", {}},
        SetCase{"division_truncates_toward_zero", "[[SET:VAR:n=-7]][[SET:VAR:n/=2]]<[[G::VAR=n]]>",
                "<-3>", {}},
        // The operation is chosen by the name part: "my-count*" holds a minus.
        SetCase{"minus_in_name_subtracts",
                "[[SET:VAR:my-count=5]][[SET:VAR:my-count*=2]]<[[G::VAR=my-count]]>", "<3>", {}},
        // After the first item the chain only stores: "b+=2" is "b+" = "2".
        SetCase{"later_items_are_plain_assignments",
                "[[SET:VAR:a+=1|b+=2]]<[[G::VAR=a]]><[[G::VAR=b+]]><[[G::VAR=b]]>", "<1><2><>",
                {"Couldn't find variable b"}},
        SetCase{"in_a_group", "[[SET:VAR:c+=5=g]][[SET:VAR:c*=3=g]]<[[G::VAR=c=g]]>", "<15>", {}},
        SetCase{"missing_operand_is_zero", "[[SET:VAR:n=4]][[SET:VAR:n*=]]<[[G::VAR=n]]>", "<0>",
                {}},
        SetCase{"texts_read_as_leading_integers",
                "[[SET:VAR:n=12abc]][[SET:VAR:n+= 3x]][[SET:VAR:w=abc]][[SET:VAR:w+=1]]"
                "<[[G::VAR=n]]><[[G::VAR=w]]>",
                "<15><1>", {}},
        SetCase{"numbers_held_to_32_bits",
                "[[SET:VAR:n+=99999999999]][[SET:VAR:m=-99999999999]][[SET:VAR:m+=0]]"
                "<[[G::VAR=n]]><[[G::VAR=m]]>",
                "<2147483647><-2147483648>", {}},
        SetCase{"division_by_zero_keeps_value",
                "a[[SET:VAR:n=7]][[SET:VAR:n/=0]]b<[[G::VAR=n]]>[[SET:VAR:z/=0]]<[[G::VAR=z]]>",
                "ab<7><>",
                {"Division by zero: variable n keeps its value",
                 "Division by zero: variable z keeps its value", "Couldn't find variable z"}},
        SetCase{"overflow_keeps_value",
                "[[SET:VAR:a=2147483647]][[SET:VAR:a+=1]][[SET:VAR:b=65536]][[SET:VAR:b*=65536]]"
                "[[SET:VAR:c=-2147483648]][[SET:VAR:c/=-1]][[SET:VAR:c-=1]]"
                "<[[G::VAR=a]]><[[G::VAR=b]]><[[G::VAR=c]]>",
                "<2147483647><65536><-2147483648>",
                {"Integer overflow: variable a keeps its value",
                 "Integer overflow: variable b keeps its value",
                 "Integer overflow: variable c keeps its value"}},
        // A failed first item still turns the chain into a quiet store.
        SetCase{"failed_first_item_still_stores_the_rest",
                "a[[SET:VAR:n/=0|k=v]]b<[[G::VAR=k]]>", "ab<v>",
                {"Division by zero: variable n keeps its value"}},
        SetCase{"four_pieces_refused", "a[[SET:VAR:w+=1=g=x]]b<[[G::VAR=w=g]]>", "ab<>",
                {"Can't get variable w -- Wrong number of arguments: needs 2 or 3",
                 "Couldn't find variable w"}}),
    [](const auto& info) { return info.param.name; });

// A group goes away through "~name" in SET:VAR or through SET:DELETE/DEL, and only that group is
// removed. A missing group or a name of backslashes logs kNoDelete and removes nothing.
INSTANTIATE_TEST_SUITE_P(
    Deletion, SetForms,
    ::testing::Values(
        SetCase{"tilde_deletes_group", "[[SET:VAR:t=1=grp]][[SET:VAR:~grp]]<[[G::VAR=t=grp]]>",
                "<>", {"Couldn't find variable t"}},
        SetCase{"delete_takes_only_its_group",
                "[[SET:VAR:t=1=grp]][[SET:VAR:u=2=other]][[SET:DELETE:grp]]"
                "<[[G::VAR=t=grp]]><[[G::VAR=u=other]]>",
                "<><2>", {"Couldn't find variable t"}},
        SetCase{"missing_group_is_reported", "a[[SET:DEL:nogroup]]b", "ab", {kNoDelete}},
        // A name of only backslashes would address the key of all groups.
        SetCase{"backslash_group_is_not_all_groups",
                "[[SET:VAR:g=1=grp]][[SET:DEL:\\\\]][[SET:VAR:~\\]]<[[G::VAR=g=grp]]>", "<1>",
                {kNoDelete}}),
    [](const auto& info) { return info.param.name; });

// SET with a setting word changes the running request. For example " 2x" gives MaxLoop 2, so WHILE
// writes "ab" twice and then logs. In the AbsoluteFileRefs case, the first RANDOM is refused, "oN"
// opens one.txt, and "yes" closes it again, so x keeps 1.
INSTANTIATE_TEST_SUITE_P(
    Settings, SetForms,
    ::testing::Values(
        SetCase{"empty_form_or_text", "a[[SET:VAR]][[SET:VAR:]][[SET::x]]b", "ab",
                {kPoorlyFormed}},
        SetCase{"max_loop", "[[SET:maxloop: 2x]][[E:WHILE:1:ab]]", "abab",
                {"Too Many Loop iterations in EVAL:WHILE - Try increasing your max loop setting"}},
        SetCase{"default_type_in_template_is_too_late", "[[SET:DefaultType:text/plain]]x", "x",
                {}},
        SetCase{"math_off", "[[SET:MacroEvalMath:off]][[E:MATH:1+1]]|[[E:BOOL:1]]", "|1",
                {kMathOff}},
        SetCase{"math_no_turns_it_on", "[[SET:MacroEvalMath:no]][[E:MATH:1+1]]", "2", {},
                {{"MacroEvalMath", "Off"}}},
        // Only "On" turns it on; any other text turns it off again.
        SetCase{"absolute_file_refs",
                "[[G::RANDOM=$DIR/one.txt]]|[[SET:AbsoluteFileRefs:oN]][[G::RANDOM=$DIR/one.txt]]|"
                "[[SET:AbsoluteFileRefs:yes]][[G:x:RANDOM=$DIR/one.txt]]",
                "|only\n|1", {"Unable to open file for reading"}},
        // Words SET does not know, stored names it cannot change, and the
        // database choice are all taken without a message.
        SetCase{"other_words_are_quiet",
                "a[[SET:NoSuchSetting:1]][[SET:ScriptDir:x]][[SET:DefaultDbaseType:ODBC]]"
                "[[SET:DefDbaseType:ODBC]][[SET:DefaultDbase:shop]]b",
                "ab", {}}),
    [](const auto& info) { return info.param.name; });

// A VAR, VARIABLE or CONFIG call that fails logs its message and leaves the value, 1, in the page.
// A stored value of 256 characters stops the loading, so "TooLong" is not found.
INSTANTIATE_TEST_SUITE_P(
    Functions, SetForms,
    ::testing::Values(
        // A function that fails leaves the value: x is "1".
        SetCase{"variable_messages", "[[G:x:VAR]]|[[G:x:VAR=a=b=c]]|[[G:x:VARIABLE=zz]]",
                "1|1|1",
                {"Can't get variable  -- Wrong number of arguments: needs 2 or 3",
                 "Can't get variable a -- Wrong number of arguments: needs 2 or 3",
                 "Couldn't find variable zz"}},
        SetCase{"config_reads_the_store",
                "[[G::CONFIG=DefaultType]]|[[G:x:CONFIG=NoSuchValue]]|[[G:x:config]]",
                "text/html|1|1",
                {"Wrong number of arguments for funciton CONFIG, needs 1"}},
        SetCase{"config_reads_255_characters_at_most",
                "<[[G::CONFIG=Fits]]>[[G:x:CONFIG=TooLong]]",
                std::string("<") + std::string(255, 'f') + ">1",
                {"Configuration value TooLong is too long - it and the values after it are not "
                 "loaded"},
                {{"Fits", std::string(255, 'f')}, {"TooLong", std::string(256, 't')}}}),
    [](const auto& info) { return info.param.name; });

// Macros inside an EVAL:IF part that is not taken do nothing. Here g stays 1, n is never set, no
// cookie is written and MATH still gives 2. A SET inside a field runs before the field is read,
// and WHILE re-reads its condition on each pass.
INSTANTIATE_TEST_SUITE_P(
    Placement, SetForms,
    ::testing::Values(
        SetCase{"skipped_if_part_changes_nothing",
                "[[SET:VAR:g=1=grp]][[E:IF:0:[[SET:VAR:n=1]][[SET:VAR:g+=1=grp]][[SET:DEL:grp]]"
                "[[SET:COOKIE:a=1]][[SET:MacroEvalMath:Off]]]]"
                "<[[G::VAR=g=grp]]><[[G::VAR=n]]>[[E:MATH:1+1]]",
                "<1><>2", {"Couldn't find variable n"}},
        SetCase{"written_if_part_runs", "[[E:IF:1:[[SET:VAR:n=1]]:[[SET:VAR:n=2]]]]<[[G::VAR=n]]>",
                "<1>", {}},
        SetCase{"set_in_a_field_runs_first", "[[G:x[[SET:VAR:n=5]]:VAR=n]]", "5", {}},
        SetCase{"while_counts_with_a_variable",
                "[[SET:VAR:i=0]][[E:WHILE:[[G::VAR=i]]<3:b[[G::VAR=i]][[SET:VAR:i+=1]]]]"
                "<[[G::VAR=i]]>",
                "b0b1b2<3>", {}}),
    [](const auto& info) { return info.param.name; });

// --- Across requests ----------------------------------------------------------

class Variables : public ::testing::Test {
 protected:
  // Overwrites t.tsq on each call, so one test can run several different pages against the same
  // store.
  RunResult Show(const std::string& page, const std::string& query = "template=t.tsq") {
    site_.Page("t.tsq", page);
    return site_.Get(query);
  }
  CgiSite site_;
};

TEST_F(Variables, RequestVariablesEndWithTheRequestGroupsStay) {
  // n and c are request variables and total goes to the shop group. After the request, Global must
  // be the only key under Variable, so the request's own key has been removed.
  RunResult first = Show("[[SET:VAR:n=1]][[SET:VAR:c+=1]][[SET:VAR:total=10=shop]]<[[G::VAR=n]]>");
  EXPECT_EQ(first.out, kHtml + "<1>");
  RunResult keys = RegAnswer(site_, {"keys", kVariableKey});
  EXPECT_EQ(keys.out, "Global\n");
  RunResult stored = RegAnswer(site_, {"get", kGlobalKey + "\\shop", "total"});
  EXPECT_EQ(stored.out, "10\n");

  // The second request finds neither request variable, and logs both, but still reads the group
  // value 10.
  RunResult second = Show("<[[G::VAR=n]]><[[G::VAR=c]]><[[G::VARIABLE=total=shop]]>");
  EXPECT_EQ(second.out, kHtml + "<><><10>");
  std::string log = site_.ErrorLog();
  EXPECT_TRUE(Logged(log, "Couldn't find variable n")) << log;
  EXPECT_TRUE(Logged(log, "Couldn't find variable c")) << log;
  EXPECT_EQ(log.find("Unable to delete template variable"), std::string::npos) << log;
}

// A runaway loop ends at the request's time limit, and the request still
// ends cleanly: the report on the debug screen, its variables removed.
TEST_F(Variables, RunawayLoopEndsAtTheTimeLimit) {
  // The loop limit is set far above what one second allows, so the time limit ends the loop first.
  // DebugLevel 2 puts the report on the page.
  site_.Config("MaxLoop", "2000000000");
  site_.Config("MaxRequestSeconds", "1");
  site_.Config("DebugLevel", "2");
  RunResult r = Show("before[[SET:VAR:n=1]][[E:WHILE:1:[[SET:VAR:n+=1]]]]after");
  const std::string message =
      "Request stopped: it ran longer than its time limit (MaxRequestSeconds) of 1 seconds";
  // The page stops right after "before", at the debug report, and "after" is never written. The
  // status stays 0, and only Global remains under Variable.
  EXPECT_EQ(r.out.find(kHtml + "before</table><hr size=5>"), 0u) << r.out.substr(0, 300);
  EXPECT_EQ(r.out.find("after"), std::string::npos);
  EXPECT_NE(r.out.find(message), std::string::npos);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Logged(site_.ErrorLog(), message)) << site_.ErrorLog();
  EXPECT_EQ(RegAnswer(site_, {"keys", kVariableKey}).out, "Global\n");
}

TEST_F(Variables, GroupSetByTheAdministratorIsReadAndDeleted) {
  // The value is stored with other capitals than the template uses. "total=SHOP" still reads 42,
  // += makes 43, and DEL:Shop then leaves Global with no groups.
  Reg(site_.store(), {"set", kGlobalKey + "\\shop", "Total", "42"});
  EXPECT_EQ(Show("<[[G::VAR=total=SHOP]]>[[SET:VAR:total+=1=shop]]<[[G::VAR=TOTAL=shop]]>"
                 "[[SET:DEL:Shop]]")
                .out,
            kHtml + "<42><43>");
  EXPECT_EQ(RegAnswer(site_, {"keys", kGlobalKey}).out, "");
}

// With no group at all, a name of backslashes alone would otherwise name the
// empty key that holds the groups, and delete it.
TEST_F(Variables, BackslashGroupNeverDeletesTheKeyOfAllGroups) {
  // With no group stored, both backslash names log kNoDelete and Variable keeps its Global key, so
  // a later group can still be written and read.
  EXPECT_EQ(Show("a[[SET:DEL:\\\\]][[SET:VAR:~\\]]b").out, kHtml + "ab");
  EXPECT_EQ(RegAnswer(site_, {"keys", kVariableKey}).out, "Global\n");
  EXPECT_TRUE(Logged(site_.ErrorLog(), kNoDelete)) << site_.ErrorLog();
  EXPECT_EQ(Show("[[SET:VAR:v=1=g]]<[[G::VAR=v=g]]>").out, kHtml + "<1>");
}

TEST_F(Variables, ConfigFormStoresForLaterRequests) {
  // CheckFile and SQLUserName are given old values, so that the bare name and the "=" form can be
  // seen to store an empty value, not to leave the old one.
  site_.Config("CheckFile", "old");
  site_.Config("SQLUserName", "old");
  RunResult first = Show(
      "[[SET:CONFIG:MacroEvalMath=Off]][[E:MATH:1+1]]|[[G::CONFIG=MacroEvalMath]]|"
      "[[SET:CONFIG:CheckFile]][[SET:CONFIG:SQLUserName=]][[SET:CONFIG:NewName=v]]");
  // The running request keeps its own configuration.
  EXPECT_EQ(first.out, kHtml + "2|Off|");
  // MATH still gives 2 because the running request keeps the configuration it loaded, while the
  // CONFIG function already reads the newly stored "Off".
  EXPECT_EQ(site_.ErrorLog(), "");
  EXPECT_EQ(RegAnswer(site_, {"get", kConfigKey, "MacroEvalMath"}).out, "Off\n");
  EXPECT_EQ(RegAnswer(site_, {"get", kConfigKey, "NewName"}).out, "v\n");
  RunResult checkFile = RegAnswer(site_, {"get", kConfigKey, "CheckFile"});
  EXPECT_EQ(checkFile.status, 0);
  EXPECT_EQ(checkFile.out, "\n");
  EXPECT_EQ(RegAnswer(site_, {"get", kConfigKey, "SQLUserName"}).out, "\n");

  // A new request loads MacroEvalMath=Off, so MATH writes nothing and logs kMathOff.
  RunResult second = Show("[[E:MATH:1+1]]");
  EXPECT_EQ(second.out, kHtml);
  EXPECT_TRUE(Logged(site_.ErrorLog(), kMathOff)) << site_.ErrorLog();
}

TEST_F(Variables, ConfigFormRefusesWhatLoadingCouldNotRead) {
  // A value the loading cannot read would end it there: a switch stored
  // after it would stop applying.
  site_.Config("Greeting", "old");
  // Off is stored after Greeting. The last request shows that MATH stays off, so the refused
  // 256-character value never stopped the loading before this switch.
  site_.Config("MacroEvalMath", "Off");
  Show("[[SET:CONFIG:Greeting=[[GETDATA:g]]]]", "template=t.tsq&g=" + std::string(256, 'a'));
  EXPECT_TRUE(Logged(site_.ErrorLog(),
                     "Configuration value Greeting not stored: longer than 255 characters"))
      << site_.ErrorLog();
  EXPECT_EQ(RegAnswer(site_, {"get", kConfigKey, "Greeting"}).out, "old\n");
  // Exactly 255 characters is the longest value stored.
  Show("[[SET:CONFIG:Greeting=[[GETDATA:g]]]]", "template=t.tsq&g=" + std::string(255, 'a'));
  EXPECT_EQ(RegAnswer(site_, {"get", kConfigKey, "Greeting"}).out, std::string(255, 'a') + "\n");
  EXPECT_EQ(Show("[[E:MATH:1+1]]").out, kHtml);
}

TEST_F(Variables, HeaderFileSetsActBeforeTheContentType) {
  // The header file runs before the content-type line is written. Its cookie leads the output and
  // its DefaultType sets text/plain, while the page's own cookie lands in the body.
  site_.Page("head.tsq", "[[SET:COOKIE:id=7]][[SET:DefaultType:text/plain]]");
  RunResult r = Show("page [[SET:COOKIE:p=1]]", "template=t.tsq&headerfile=head.tsq");
  EXPECT_EQ(r.out.find("Set-Cookie: id=7\n"), 0u) << r.out;
  size_t type = r.out.find("Content-type: text/plain\n\npage Set-Cookie: p=1\n");
  EXPECT_NE(type, std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("text/html"), std::string::npos) << r.out;
}

// --- Variables left behind by an earlier process with the same id -------------

// Runs the engine as a child whose process id is known before the engine
// starts: the child waits until `prepare` has run with its id, then becomes
// the engine (the id survives exec). Standard output goes to a file.
RunResult RunWithKnownId(const CgiSite& site, const std::string& query,
                         const std::function<void(pid_t)>& prepare) {
  // The environment holds only the store and the CGI request variables the engine reads.
  std::string program = BinPath("tessarine");
  std::vector<std::string> envText = {"TESSARINE_REGISTRY=" + site.store(),
                                      "REQUEST_METHOD=GET", "QUERY_STRING=" + query};
  std::vector<char*> envp;
  // The pointers point into envText, which lives in this frame until the child has called execve.
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  char* argv[] = {program.data(), nullptr};
  std::string outPath = site.dir().path() + "/known-id.out";
  // O_CLOEXEC keeps these descriptors out of the engine. dup2 makes copies without that flag, so
  // only descriptors 0, 1 and 2 reach it.
  int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
  // The gate pipe holds the child until the parent has run prepare. A read of fewer than one byte
  // ends the child with 126 before the engine runs.
  int gate[2];
  if (out < 0 || nothing < 0 || pipe2(gate, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "cannot prepare the child";
    return {};
  }
  // Copied before fork, so the child only has to make system calls on data it already holds.
  std::string workdir = site.dir().path();
  pid_t pid = fork();
  if (pid == 0) {
    char go;
    close(gate[1]);
    if (read(gate[0], &go, 1) != 1) _exit(126);
    dup2(nothing, 0);
    dup2(out, 1);
    dup2(nothing, 2);
    if (chdir(workdir.c_str()) != 0) _exit(126);
    execve(program.c_str(), argv, envp.data());
    _exit(127);
  }
  // The parent keeps only the write end of the gate. Once that is closed, the child's read can
  // finish.
  close(gate[0]);
  close(out);
  close(nothing);
  prepare(pid);
  if (write(gate[1], "g", 1) != 1) ADD_FAILURE() << "cannot start the child";
  close(gate[1]);
  int ws = 0;
  // Retries waitpid when a signal interrupts it, so the status is always the child's.
  while (waitpid(pid, &ws, 0) < 0 && errno == EINTR) {}
  RunResult result;
  // A normal exit gives its code, and death by signal gives 128 plus the signal number.
  result.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
  result.out = site.dir().Read("known-id.out");
  return result;
}

TEST_F(Variables, LeftoverKeyOfTheSameIdNeverReachesTheRequest) {
  site_.Page("read.tsq", "<[[G::VAR=old]]>");
  site_.Page("write.tsq", "[[SET:VAR:new=1]]<[[G::VAR=old]]><[[G::VAR=new]]>");
  pid_t last = 0;
  // Before each engine starts, a variable "old" is stored under the key named by its coming
  // process id. last keeps the id of the most recent child.
  auto leaveKey = [&](pid_t pid) {
    last = pid;
    Reg(site_.store(), {"set", kVariableKey + "\\" + std::to_string(pid), "old", "leaked"});
  };
  RunResult read = RunWithKnownId(site_, "template=read.tsq", leaveKey);
  EXPECT_EQ(read.status, 0);
  // The read request must not see the leftover value.
  EXPECT_EQ(read.out, kHtml + "<>");
  RunResult write = RunWithKnownId(site_, "template=write.tsq", leaveKey);
  EXPECT_EQ(write.status, 0);
  // The write request sees only its own new variable, not the leftover.
  EXPECT_EQ(write.out, kHtml + "<><1>");
  // The request that wrote removes its key, the leftover with it.
  RunResult keys = RegAnswer(site_, {"keys", kVariableKey});
  std::istringstream lines(keys.out);
  // Only the key of the last child, the one that wrote, is checked: it must be gone.
  for (std::string key; std::getline(lines, key);) EXPECT_NE(key, std::to_string(last));
}

}  // namespace
}  // namespace tsqtest
