// A field check through the real engine: a value that fails its CHECK
// abandons the page and the replacement template is served in its place,
// where FAILED names the value that failed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cgi_site.h"

namespace tsqtest {
namespace {

const std::string kHtml = "Content-type: text/html\n\n";

class CheckCgi : public ::testing::Test {
 protected:
  void SetUp() override {
    // The check file lies outside the template folder and is named as written.
    site_.Config("CheckFile",
                 site_.dir().Write("conf/checks.txt", "ZIP #####\r\nPHONE ###-####\n"));
    site_.Page("form.tsq", "Form [[GETDATA:zip:CHECK=badzip.tsq=ZIP]] [[GETDATA:tel]] end");
    site_.Page("badzip.tsq", "Bad [[GETDATA::FAILED]]!");
  }
  CgiSite site_;
};

TEST_F(CheckCgi, PassingValueKeepsThePage) {
  RunResult r = site_.Get("template=form.tsq&zip=12345&tel=1");
  EXPECT_EQ(r.out, kHtml + "Form 12345 1 end");
  EXPECT_EQ(r.status, 0);
}

TEST_F(CheckCgi, FailingValueReplacesTheRestOfThePage) {
  // What was written before the macro stays; nothing after it is run or
  // written (the GETDATA of "tel" would have reported a missing variable).
  for (const std::string zip : {"1234", "123456", "1234a", ""}) {
    RunResult r = site_.Get("template=form.tsq&zip=" + zip);
    EXPECT_EQ(r.out, kHtml + "Form Bad zip!") << zip;
    EXPECT_EQ(r.status, 0) << zip;
    EXPECT_FALSE(site_.LogExists("error_log.tsq")) << site_.Log("error_log.tsq");
  }
}

TEST_F(CheckCgi, CheckWithoutTypeFailsOnlyOnAnEmptyValue) {
  site_.Page("name.tsq", "[[GETDATA:name:CHECK=empty.tsq|CAPS]].");
  site_.Page("empty.tsq", "Please give your [[GETDATA:x:FAILED]].");
  // Later items still run after a passed check.
  EXPECT_EQ(site_.Get("template=name.tsq&name=ann").out, kHtml + "ANN.");
  EXPECT_EQ(site_.Get("template=name.tsq&name=").out, kHtml + "Please give your name.");
}

TEST_F(CheckCgi, FailedOutsideAReplacementIsNoneOrEmptyInTheHeader) {
  site_.Page("plain.tsq", "[[GETDATA::FAILED]]");
  site_.Page("head.tsq", "X-Failed: <[[GETDATA::FAILED]]>");
  RunResult r = site_.Get("template=plain.tsq&headerfile=head.tsq");
  EXPECT_EQ(r.out, "X-Failed: <>\n" + kHtml + "NONE");
}

TEST_F(CheckCgi, ReplacementOutsideTheTemplateFolderIsAnsweredAsNotFound) {
  site_.dir().Write("private.tsq", "private text");
  site_.Page("climb.tsq", "Form [[GETDATA:zip:CHECK=..\\private.tsq=ZIP]] end");
  RunResult r = site_.Get("template=climb.tsq&zip=1");
  const std::string path = site_.site() + "/../private.tsq";
  EXPECT_EQ(r.out, kHtml + "Form <h1>404 Not Found</h1>Tessarine could not locate the specified "
                           "template Tried to open: " + path);
  EXPECT_NE(site_.Log("error_log.tsq").find("404 - Template file not found: " + path),
            std::string::npos);
}

// A page replaced by CHECK that CHECKs into itself again stops with a
// report instead of running again and again; a chain stops at the item that
// replaced the page, so two CHECKs in one chain replace it once.
TEST_F(CheckCgi, ReplacementLoopsStopWithAReport) {
  site_.Page("self.tsq", "S[[GETDATA:z:CHECK=self.tsq]]");
  site_.Page("twice.tsq", "T[[GETDATA:z:CHECK=twice.tsq|CHECK=twice.tsq]]");
  site_.Page("a.tsq", "A[[GETDATA:z:CHECK=b.tsq]]");
  site_.Page("b.tsq", "B[[GETDATA:z:CHECK=a.tsq]]");
  struct Case {
    const char* page;
    std::string out;
    std::string again;  // the page named in the report
  };
  const Case cases[] = {
      {"self.tsq", "SS", "self.tsq"},
      {"twice.tsq", "TT", "twice.tsq"},
      {"a.tsq", "ABA", "b.tsq"},
  };
  for (const Case& c : cases) {
    std::remove((site_.logs() + "/error_log.tsq").c_str());
    RunResult r = site_.Get(std::string("template=") + c.page);
    EXPECT_EQ(r.out, kHtml + c.out) << c.page;
    EXPECT_EQ(r.status, 0) << c.page;
    std::string log = site_.ErrorLog();
    EXPECT_TRUE(Logged(log, "CHECK replaced the page by " + site_.site() + "/" + c.again +
                                " a second time - stopped to end the loop"))
        << c.page << "\n" << log;
    EXPECT_EQ(log.find("Error:"), log.rfind("Error:")) << "one report only: " << log;
  }
}

TEST_F(CheckCgi, NoItemRunsAfterTheCheckThatReplacedThePage) {
  site_.Page("after.tsq", "[[GETDATA:z:CHECK=plain.tsq|VAR=nosuch]]");
  site_.Page("plain.tsq", "plain");
  EXPECT_EQ(site_.Get("template=after.tsq").out, kHtml + "plain");
  // VAR=nosuch would have reported the missing variable.
  EXPECT_EQ(site_.ErrorLog(), "");
}

}  // namespace
}  // namespace tsqtest
