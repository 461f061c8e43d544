// Request text that a nested macro delivers into a field stays data: through
// the real engine and its store, a query value, a cookie or a request header
// never adds items to a function chain, names, values or groups to SET,
// settings to SET CONFIG, operators to an expression, or lines to the
// response header.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cgi_site.h"

namespace tsqtest {
namespace {

const std::string kHtml = "Content-type: text/html\n\n";
const std::string kConfigKey = "SOFTWARE\\Tessarine\\Config";
const std::string kGlobalKey = "SOFTWARE\\Tessarine\\Variable\\Global";

// tsqreg's answer (output and status), without judging it.
RunResult RegAnswer(const CgiSite& site, std::vector<std::string> args) {
  RunOptions o;
  o.args = {"--store", site.store()};
  o.args.insert(o.args.end(), args.begin(), args.end());
  return RunProgram("tsqreg", o);
}

struct DataCase {
  const char* name;
  std::string text;        // the template t.tsq
  std::string query;       // added to "template=t.tsq"
  std::string page;        // what follows the content-type line
  std::string logged = ""; // a message the log must hold; "": an empty log
  std::map<std::string, std::string> env = {};
};

void PrintTo(const DataCase& c, std::ostream* os) { *os << c.name; }

class DeliveredData : public ::testing::TestWithParam<DataCase> {
 protected:
  void SetUp() override { site_.Config("MaxLoop", "10"); }

  RunResult Request(const DataCase& c) {
    site_.Page("t.tsq", c.text);
    return site_.Get("template=t.tsq" + c.query, c.env);
  }

  CgiSite site_;
};

TEST_P(DeliveredData, StaysData) {
  const DataCase& c = GetParam();
  RunResult r = Request(c);
  EXPECT_EQ(r.out, kHtml + c.page);
  EXPECT_EQ(r.status, 0);
  ExpectLog(site_, c.logged);
}

INSTANTIATE_TEST_SUITE_P(
    RequestValues, DeliveredData,
    ::testing::Values(
        // Operators in a value are part of the one operand.
        DataCase{"bool_value_with_or_is_one_operand", "[[EVAL:BOOL:[[GETDATA:q]]]]",
                 "&q=1%7C%7C1", "0"},
        DataCase{"if_value_with_or_is_one_operand", "[[EVAL:IF:[[GETDATA:q]]:yes:no]]",
                 "&q=1%7C%7C1", "no"},
        DataCase{"if_value_with_equals_is_one_operand",
                 "[[EVAL:IF:[[GETDATA::COOKIE=q]]:yes:no]]", "", "no", "",
                 {{"HTTP_COOKIE", "q=a=a"}}},
        DataCase{"math_value_with_operators_is_refused", "[[EVAL:MATH:[[GETDATA:a]]+1]].",
                 "&a=2*3", ".", "Syntax Error"},
        DataCase{"math_value_that_is_no_number_is_refused", "[[EVAL:MATH:1+[[GETDATA:a]]]].",
                 "&a=x", ".", "Syntax Error"},
        // "|" and "=" in a value add neither items nor arguments.
        DataCase{"bar_in_chain_argument_adds_no_item", "[[GETDATA:v:CONVERT=a=[[GETDATA:r]]]]",
                 "&v=abc&r=x%7CCAPS", "x|CAPSbc"},
        // GETDATA cuts a decoded pair at "="; MULTIPLE keeps it in its later
        // values, and a cookie value keeps it too.
        DataCase{"equals_in_query_value_adds_no_argument",
                 "[[GETDATA:v:CONVERT=a=[[GETDATA:r:MULTIPLE]]]]", "&v=abc&r=1&r=x%3Dy",
                 "1 x=ybc"},
        DataCase{"equals_in_chain_argument_adds_no_argument",
                 "[[GETDATA:v:CONVERT=a=[[GETDATA::COOKIE=c]]]]", "&v=abc", "x=ybc", "",
                 {{"HTTP_COOKIE", "c=x=y"}}},
        DataCase{"escape_in_chain_argument_is_text",
                 "[[GETDATA:v:CONVERT=a=[[GETDATA::COOKIE=c]]]]", "&v=abc", "x\\=ybc", "",
                 {{"HTTP_COOKIE", "c=x\\=y"}}},
        DataCase{"bar_in_function_name_adds_no_item", "[[GETDATA:v:[[GETDATA:f]]]]",
                 "&v=abc&f=NOSUCH%7CCAPS", "abc"},
        DataCase{"cookie_value_stays_one_argument",
                 "[[GETDATA:v:CONVERT=b=[[GETDATA::COOKIE=c]]]]", "&v=abc", "a1|CAPSc", "",
                 {{"HTTP_COOKIE", "c=1|CAPS"}}},
        // SET VAR: the value's "~", "+=" and "=" are text of the value.
        DataCase{"tilde_in_value_deletes_nothing",
                 "[[SET:VAR:keep=1=x]][[SET:VAR:x=[[GETDATA:v]]]]"
                 "[[GETDATA::VAR=x]],[[GETDATA::VAR=keep=x]]",
                 "&v=%7E", "~,1"},
        DataCase{"compound_operator_in_value_is_text",
                 "[[SET:VAR:v=[[GETDATA::COOKIE=c]]]][[GETDATA::VAR=v]]", "", "1+=2", "",
                 {{"HTTP_COOKIE", "c=1+=2"}}},
        DataCase{"minus_in_delivered_name_does_not_subtract",
                 "[[SET:VAR:[[GETDATA:n]]=4]][[SET:VAR:[[GETDATA:n]]*=3]]"
                 "[[GETDATA::VAR=a-b]]",
                 "&n=a-b", "12"},
        // What must keep working: data joins the literal text around it.
        DataCase{"variable_in_while_condition_still_compares",
                 "[[SET:VAR:i=1]][[EVAL:WHILE:[[GETDATA::VAR=i]]<3:"
                 "[[GETDATA::VAR=i]],[[SET:VAR:i+=1]]]]",
                 "", "1,2,"},
        DataCase{"data_joins_literal_text_into_one_operand",
                 "[[EVAL:BOOL:x[[GETDATA:a]]=xy]] [[EVAL:MATH:1[[GETDATA:b]]*2]]", "&a=y&b=0",
                 "1 20"},
        DataCase{"numbers_from_data_still_compute", "[[EVAL:MATH:[[GETDATA:a]]+1]]",
                 "&a=-5", "-4"},
        DataCase{"if_chooses_a_chain_from_its_literal_part",
                 "[[GETDATA:v:[[EVAL:IF:[[GETDATA:up]]=1:CAPS|REVERSE:LOWER]]]]",
                 "&v=aBc&up=1", "CBA"},
        DataCase{"literal_separators_around_data_still_separate",
                 "[[GETDATA:v:CONVERT=[[GETDATA:s]]=x|CAPS]]", "&v=abc&s=b", "AXC"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeliveredData, ConfigValueFromTheQueryWritesOneSetting) {
  // "hi|AbsolutePath" once wrote Greeting=hi and blanked AbsolutePath.
  RunResult r = Request({"", "[[SET:CONFIG:Greeting=[[GETDATA:g]]]]done", "&g=hi%7CAbsolutePath",
                         ""});
  EXPECT_EQ(r.out, kHtml + "done");
  ExpectLog(site_, "");
  EXPECT_EQ(RegAnswer(site_, {"get", kConfigKey, "Greeting"}).out, "hi|AbsolutePath\n");
  EXPECT_EQ(RegAnswer(site_, {"get", kConfigKey, "AbsolutePath"}).out, site_.site() + "\n");
  // The next request still finds its templates.
  EXPECT_EQ(site_.Get("template=t.tsq&g=x").out, kHtml + "done");
}

TEST_F(DeliveredData, UserAgentStoredAsAVariableWritesNoGlobal) {
  // "|name=1=group" once added an item that stored name=1 in a global group.
  const std::string agent = "Mozilla/5.0|name=1=group";
  site_.Page("t.tsq", "[[SET:VAR:agent=[[GETDATA::AGENTTYPE]]]][[GETDATA::VAR=agent]]");
  RunResult r = site_.Get("template=t.tsq", {{"HTTP_USER_AGENT", agent}});
  EXPECT_EQ(r.out, kHtml + agent);
  ExpectLog(site_, "");
  EXPECT_EQ(RegAnswer(site_, {"keys", kGlobalKey}).out, "");
}

TEST_F(DeliveredData, OperatorsInAPasswordDoNotPassAPasswordGuard) {
  // The guard the administration pages wrap around their parts. "1||" once
  // made the condition "1 || =s3cret" (true), "a<" made "a <= s3cret".
  site_.Config("AdminPassword", "s3cret");
  site_.Page("t.tsq",
             "[[EVAL:IF:[[GETDATA:password]] = [[GETDATA::CONFIG=AdminPassword]]:granted:denied]]");
  for (const char* password : {"1%7C%7C", "a%3C", "%7C%7C1", "s3cret%7C%7C"})
    EXPECT_EQ(site_.Get("template=t.tsq&password=" + std::string(password)).out,
              kHtml + "denied")
        << password;
  EXPECT_EQ(site_.Get("template=t.tsq&password=s3cret").out, kHtml + "granted");
}

// --- The header file writes the response header --------------------------------

TEST_F(DeliveredData, HeaderFileResultsCannotAddHeaderLines) {
  site_.Page("a.tsq", "page [[GETDATA:name]]");
  site_.Page("head.tsq", "X-Name: [[GETDATA:name]]\nX-Cookie: [[GETDATA::COOKIE=c]]\n"
                         "[[SET:COOKIE:n=[[GETDATA:name]]]]X-Last: [[GETDATA:name:CAPS]]");
  RunResult r = site_.Get(
      "template=a.tsq&headerfile=head.tsq&name=a%0D%0AStatus:%20302%0D%0A%0D%0Ab",
      {{"HTTP_COOKIE", "c=x\r\nLocation: http://evil/"}});
  EXPECT_EQ(r.out,
            "X-Name: a  Status: 302    b\n"
            "X-Cookie: x  Location: http://evil/\n"
            "Set-Cookie: n=a  Status: 302    b\n"
            "X-Last: A  STATUS: 302    B\n" +
                kHtml + "page a\r\nStatus: 302\r\n\r\nb");
  EXPECT_EQ(r.status, 0);
}

TEST_F(DeliveredData, MissingCheckPageInTheHeaderFileAddsNoHeaderLines) {
  // The not-found notice would carry the requested name into the header.
  site_.Page("a.tsq", "page");
  site_.Page("head.tsq", "X-A: 1\n[[GETDATA:z:CHECK=[[GETDATA:next]]]]");
  RunResult r = site_.Get(
      "template=a.tsq&headerfile=head.tsq&z=&next=x%0D%0ALocation:%20http://evil/");
  EXPECT_EQ(r.out, "X-A: 1\n" + kHtml + "page");
  EXPECT_TRUE(Logged(site_.ErrorLog(), "404 - Template file not found: " + site_.site() +
                                           "/x  Location: http://evil/"))
      << site_.ErrorLog();
}

}  // namespace
}  // namespace tsqtest
