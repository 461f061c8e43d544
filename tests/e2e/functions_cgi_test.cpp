// Request, host and date functions in pages served by the real engine.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <string>

#include "cgi_site.h"

namespace tsqtest {
namespace {

const std::string kHtml = "Content-type: text/html\n\n";

class FunctionsCgi : public ::testing::Test {
 protected:
  RunResult Show(const std::string& page, std::map<std::string, std::string> env = {}) {
    site_.Page("p.tsq", page);
    return site_.Get("template=p.tsq", std::move(env));
  }
  CgiSite site_;
};

TEST_F(FunctionsCgi, VersionGoesToThePageAndLeavesTheValue) {
  RunResult r = Show("[[GETDATA:template:VERSION]]|");
  // VERSION writes its text and passes on the value of template unchanged. So p.tsq follows the
  // version text, and the literal bar comes last.
  EXPECT_EQ(r.out, kHtml + "Tessarine Version 2.5 for Windows NT b1p.tsq|");
  EXPECT_EQ(r.status, 0);
}

// A web server may run the engine as a user /etc/passwd does not know (an
// arbitrary container user): USERNAME is then empty, and the lookup never
// reaches a name service module beyond the C library's own.
TEST_F(FunctionsCgi, UserNameOfAnUnknownUserIsEmpty) {
  // Only root can switch to another user id, and setpriv makes the switch.
  if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0)
    GTEST_SKIP() << "needs root and setpriv to run as another user";
  site_.Page("p.tsq", "[[GETDATA::USERNAME]]|[[GETDATA:x]]");
  // Mode 0755 lets the other user read and search the folder, the site, the page and the store.
  for (const std::string& path : {site_.dir().path(), site_.site(), site_.site() + "/p.tsq",
                                  site_.store()})
    chmod(path.c_str(), 0755);
  RunOptions options;
  options.env = {{"TESSARINE_REGISTRY", site_.store()},
                 {"REQUEST_METHOD", "GET"},
                 {"QUERY_STRING", "template=p.tsq&x=1"}};
  // setpriv sets the real and effective user and group ids to 54321, drops supplementary groups,
  // then runs the engine.
  options.args = {"--reuid=54321", "--regid=54321", "--clear-groups", BinPath("tessarine")};
  RunResult r = RunProgram("/usr/bin/setpriv", options);
  EXPECT_EQ(r.status, 0) << r.err;
  // USERNAME writes nothing before the bar, and the 1 from x shows the rest of the page still ran.
  EXPECT_EQ(r.out, kHtml + "|1");
}

TEST_F(FunctionsCgi, RequestVariablesReachThePage) {
  RunResult r = Show(
      "[[GETDATA::SERVERHOST]] [[GETDATA::SERVERIP]] [[GETDATA::COOKIE=b]] "
      "[[GETDATA::AGENTTYPE]] [[GETDATA::ENVIRON=HTTP_X_TEST]] [[GETDATA::ENVIRON=HTTP_NONE]]",
      {{"HTTP_HOST", "localhost"},
       {"HTTP_COOKIE", "a=1; b=x=y"},
       {"HTTP_USER_AGENT", "Agent/1.0"},
       {"HTTP_X_TEST", "yes"}});
  // COOKIE=b keeps everything after the first equals sign of the b pair, which is x=y. ENVIRON of
  // an unset variable writes its message into the page.
  EXPECT_EQ(r.out, kHtml + "localhost 127.0.0.1 x=y Agent/1.0 yes Environment Variable not Available");
}

TEST_F(FunctionsCgi, AMissingVariableIsLoggedAndTheRunGoesOn) {
  // No HTTP_REFERER is set, and a .invalid name cannot resolve, so both functions write nothing
  // and each logs.
  RunResult r = Show("<[[GETDATA::REFERER]]>[[GETDATA::SERVERIP]]<>",
                     {{"HTTP_HOST", "no-such-host.invalid"}});
  EXPECT_EQ(r.out, kHtml + "<><>");
  std::string log = site_.Log("error_log.tsq");
  EXPECT_NE(log.find("] Error: Environment Variable not Available (template: "), std::string::npos)
      << log;
  EXPECT_NE(log.find("] Error: Can't get host name (template: "), std::string::npos) << log;
}

TEST_F(FunctionsCgi, UniqueIdIsTheSameThroughoutTheRequest) {
  RunResult r = Show("[[GETDATA::UNIQUEID]]-[[GETDATA::UNIQUEID]]");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(r.out, m, std::regex(kHtml + "([0-9a-f]+)-([0-9a-f]+)"))) << r.out;
  EXPECT_EQ(m[1], m[2]);
}

TEST_F(FunctionsCgi, DatesFollowTheZoneOfTheProcess) {
  // 915192000 is 12:00 UTC on Friday 1 January 1999, which is hour 7 under EST5EDT, so the output
  // reads "January 1: Fri 7". y=1/1/05 gives 2005.
  RunResult r = Show("[[GETDATA::DATE=a d\\: e h=915192000]] [[GETDATA::DATE=y=1/1/05]]",
                     {{"TZ", "EST5EDT"}});
  EXPECT_EQ(r.out, kHtml + "January 1: Fri 7 2005");
  r = Show("[[GETDATA::SYSDATELONG]]", {{"TZ", "EST5EDT"}});
  // SYSDATELONG writes weekday, month, day, time and year, then the zone name EST on the next
  // line.
  EXPECT_TRUE(std::regex_match(r.out, std::regex(kHtml + "[A-Z][a-z]{2} [A-Z][a-z]{2} [0-9]{2} "
                                                         "[0-9:]{8} [0-9]{4}\nEST")))
      << r.out;
}

}  // namespace
}  // namespace tsqtest
