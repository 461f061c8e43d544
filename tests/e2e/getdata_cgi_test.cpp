// GETDATA through the real engine: which query pair it finds, what it
// writes, and its two messages.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "cgi_site.h"

namespace tsqtest {
namespace {

struct GetDataCase {
  const char* name;
  std::string query;     // appended to "template=g.tsq&"
  std::string macros;    // the template
  std::string page;      // what follows the content-type line
  std::string logged;    // a message the error log must hold, or empty
};

void PrintTo(const GetDataCase& c, std::ostream* os) { *os << c.name; }

class GetData : public ::testing::TestWithParam<GetDataCase> {
 protected:
  CgiSite site_;
};

TEST_P(GetData, FindsTheQueryValue) {
  const GetDataCase& c = GetParam();
  site_.Page("g.tsq", c.macros);
  RunResult r = site_.Get("template=g.tsq&" + c.query);
  EXPECT_EQ(r.out, "Content-type: text/html\n\n" + c.page);
  EXPECT_EQ(r.status, 0);
  ExpectLog(site_, c.logged);
}

INSTANTIATE_TEST_SUITE_P(
    Query, GetData,
    ::testing::Values(
        GetDataCase{"first_of_repeated", "a=1&b=2&a=3", "[[GETDATA:a]]|[[G:b]]", "1|2", ""},
        // Raw bytes of 128 or more (UTF-8 from a form) are kept whole.
        GetDataCase{"raw_utf8_bytes_kept", "a=caf\xc3\xa9+au+lait&b=\xc3\xa9t\xc3\xa9",
                    "[[GETDATA:a]]|[[G:b]]", "caf\xc3\xa9 au lait|\xc3\xa9t\xc3\xa9", ""},
        GetDataCase{"multiple_gathers_all", "a=1&b=2&a=3", "[[GETDATA:a:MULTIPLE=,]]", "1,3", ""},
        GetDataCase{"multiple_default_separator", "a=1&a=x+y", "[[GETDATA:a:MULTIPLE]]", "1 x y",
                    ""},
        GetDataCase{"multiple_first_value_ends_at_equals", "a=1=2&a=3=4",
                    "[[GETDATA:a:MULTIPLE=;]]", "1;3=4", ""},
        GetDataCase{"name_is_case_sensitive", "a=1", "x[[GETDATA:A]]y", "xy",
                    "GetData Variable A, not found"},
        GetDataCase{"empty_name_never_matches", "=5", "[[GETDATA:]]", "",
                    "GetData Variable , not found"},
        GetDataCase{"matching_last_piece_gives_empty", "x=b", "<[[GETDATA:b]]>", "<>", ""},
        GetDataCase{"matching_last_piece_with_functions", "x=b", "<[[GETDATA:b:NOSUCH]]>", "<>",
                    "Error with QueryString, check for '=' signs: template"},
        GetDataCase{"encoded_equals_becomes_separator", "name=J%3Dane", "[[GETDATA:name]]", "J",
                    ""},
        GetDataCase{"plus_and_escapes_decoded", "q=a+b%21", "[[GETDATA:q]]", "a b!", ""},
        GetDataCase{"no_match_with_functions_runs_on_empty", "a=1",
                    "[[GETDATA:zz:NOSUCH]]|[[GETDATA::NOSUCH]]", "|", ""},
        GetDataCase{"unknown_function_keeps_value", "a=1", "[[GETDATA:a:NOSUCH=2]]", "1", ""},
        GetDataCase{"nested_getdata_names_the_variable", "b=7&which=b", "[[GETDATA:[[G:which]]]]",
                    "7", ""},
        // Every piece of a pair is compared, values included: "b" is found
        // as the value of "which" before the pair that names it.
        GetDataCase{"value_piece_matches_too", "which=b&b=7", "<[[GETDATA:b]]>", "<>", ""},
        GetDataCase{"result_lands_in_enclosing_field", "a=1&b=2",
                    "[[GETDATA:x[[G:a]]:MULTIPLE]]", "", ""}),
    [](const auto& info) { return info.param.name; });

TEST(GetDataCheck, FunctionsAfterTheSecondParameterAreNotRead) {
  CgiSite site;
  site.Page("g.tsq", "[[GETDATA:a:REVERSE:CAPS]]");
  EXPECT_EQ(site.Get("template=g.tsq&a=abc").out, "Content-type: text/html\n\ncba");
}

TEST(GetDataCheck, DateWithoutQueryValueGivesTheYear) {
  CgiSite site;
  site.Page("g.tsq", "[[GETDATA::DATE=y]]");
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  EXPECT_EQ(site.Get("template=g.tsq&y=1999").out,
            "Content-type: text/html\n\n" + std::to_string(parts.tm_year + 1900));
}

}  // namespace
}  // namespace tsqtest
