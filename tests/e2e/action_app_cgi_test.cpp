// The Action App host in pages served by the real engine, with small apps
// built by the tests: lookup through the store, loading, every return code
// and message, the rendered template the app receives, and the temporary
// file gone afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "cgi_site.h"

namespace tsqtest {
namespace {

// Every page's output starts with this CGI header, so each expected output is prefixed with it.
const std::string kHtml = "Content-type: text/html\n\n";
const std::string kLibDir = TSQ_LIB_DIR;
// The test echo app writes "got <argument> [<template text or none>]" for return codes that give
// output, as the cases below expect.
const std::string kEchoApp = kLibDir + "/libtsqtest_echo_app.so";
namespace fs = std::filesystem;

class ActionAppCgi : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder must exist for the engine to write into, and TearDown demands it be empty again
    // afterwards.
    fs::create_directories(tmp());
    site_.Config("TempDir", tmp());
    // With x=1 this page renders as "part 1", the text the apps receive as their template.
    site_.Page("part.tsq", "part [[GETDATA:x]]");
    Install("ECHO", "Echo App", kEchoApp);
  }
  void TearDown() override {
    EXPECT_TRUE(fs::is_empty(tmp())) << "a temporary file was left in TempDir";
  }
  void Install(const std::string& macro, const std::string& key, const std::string& library) {
    // Lookup goes through two store keys: Installed maps the macro name to an app key, and that
    // key's App value names the library.
    Reg(site_.store(), {"set", "SOFTWARE\\Tessarine\\Action Apps\\Installed", macro, key});
    Reg(site_.store(), {"set", "SOFTWARE\\Tessarine\\Action Apps\\" + key, "App", library});
  }
  std::string tmp() const { return site_.dir().path() + "/tmp"; }
  RunResult Show(const std::string& page) {
    site_.Page("p.tsq", page);
    // Each request passes x=1, so [[GETDATA:x]] gives 1 in every page.
    return site_.Get("template=p.tsq&x=1");
  }
  CgiSite site_;
};

struct CodeCase {
  const char* name;
  std::string macro;
  std::string page;     // what the macro wrote, between "<" and ">"
  std::string message;  // the report; empty for none
};

void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }

class ActionAppCodes : public ActionAppCgi, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(ActionAppCodes, GiveTheirOutputAndReports) {
  const CodeCase& c = GetParam();
  // The angle brackets mark exactly what the macro produced, and "after" shows that the page went
  // on.
  RunResult r = Show("<" + c.macro + ">after");
  EXPECT_EQ(r.out, kHtml + "<" + c.page + ">after");
  EXPECT_EQ(r.status, 0);
  ExpectLog(site_, c.message);
}

// The leading number is the return code the echo app gives. -1 reports a failure, 0 gives nothing,
// 1 gives output and 3 gives output plus a report. Other codes are unrecognized. The lowercase
// "echo" and the short "A:" form reach the same app, and CAPS applies to the app's output.
INSTANTIATE_TEST_SUITE_P(
    ReturnCodes, ActionAppCodes,
    ::testing::Values(
        CodeCase{"failed", "[[ACTION:ECHO:-1 x]]", "",
                 "ACTTION:ECHO processed and returned: note on -1 x"},
        CodeCase{"failed_without_message", "[[ACTION:ECHO:-1 quiet]]", "",
                 "ACTTION:ECHO processed and returned: "},
        CodeCase{"done", "[[ACTION:ECHO:0 x]]", "", ""},
        CodeCase{"output", "[[ACTION:echo:1 x]]", "got 1 x [none]", ""},
        CodeCase{"output_through_functions", "[[A:ECHO:1 x::CAPS]]", "GOT 1 X [NONE]", ""},
        CodeCase{"output_with_template", "[[ACTION:ECHO:1 t:part.tsq:CAPS]]",
                 "GOT 1 T [PART 1]", ""},
        CodeCase{"output_with_message", "[[ACTION:ECHO:3 y]]", "got 3 y [none]",
                 "ACTTION:ECHO processed and returned: note on 3 y"},
        CodeCase{"two", "[[ACTION:ECHO:2 quiet]]", "",
                 "ACTION:ECHO returned an unrecognized return code"},
        CodeCase{"four", "[[ACTION:ECHO:4 quiet]]", "",
                 "ACTION:ECHO returned an unrecognized return code"},
        CodeCase{"minus_two", "[[ACTION:ECHO:-2 quiet]]", "",
                 "ACTION:ECHO returned an unrecognized return code"}));

// Both calls render part.tsq into a temporary file, and the failing second call must remove its
// file too.
TEST_F(ActionAppCgi, TheTemplateIsRenderedIntoATemporaryFileForTheCallOnly) {
  // The app shows what it read; afterwards TempDir is empty (TearDown),
  // also when the app fails.
  RunResult r = Show("<[[ACTION:ECHO:1 a:part.tsq]]>[[ACTION:ECHO:-1 b:part.tsq]]");
  EXPECT_EQ(r.out, kHtml + "<got 1 a [part 1]>");
  ExpectLog(site_, "ACTTION:ECHO processed and returned: note on -1 b");
}

TEST_F(ActionAppCgi, AMissingTemplateFailsTheMacroButTheAppIsCalled) {
  RunResult r = Show("<[[ACTION:ECHO:1 a:none.tsq]]>");
  // The app gets the (empty) file.
  EXPECT_NE(r.out.find("got 1 a []>"), std::string::npos) << r.out;
  ExpectLog(site_, "404 - Template file not found: " + site_.site() + "/none.tsq");
}

TEST_F(ActionAppCgi, TheResultGoesIntoAnEnclosingMacro) {
  // The app's output is appended after x's value, 1, giving "1got 1 x [none]".
  RunResult r = Show("[[GETDATA:x:POSTPEND=[[ACTION:ECHO:1 x]]]]");
  EXPECT_EQ(r.out, kHtml + "1got 1 x [none]");
}

struct LookupCase {
  const char* name;
  std::string macro;
  std::string message;  // "@" stands for the test apps' folder
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class ActionAppLookup : public ActionAppCgi, public ::testing::WithParamInterface<LookupCase> {
 protected:
  void SetUp() override {
    ActionAppCgi::SetUp();
    // Each install below breaks lookup at a different step, matching one case in the Lookup list.
    Install("GONE", "Gone App", kLibDir + "/libtsqtest_not_there.so");
    site_.dir().Write("notalib.so", "this is text, not a library\n");
    Install("TEXT", "Text App", site_.dir().path() + "/notalib.so");
    Install("NOENTRY", "No Entry", kLibDir + "/libtsqtest_no_entry_app.so");
    Reg(site_.store(), {"set", "SOFTWARE\\Tessarine\\Action Apps\\Installed", "NOKEY", "Nowhere"});
    Reg(site_.store(), {"set", "SOFTWARE\\Tessarine\\Action Apps\\Installed", "NODLL", "No Dll"});
    Reg(site_.store(), {"set", "SOFTWARE\\Tessarine\\Action Apps\\No Dll", "setup", "x"});
    // A 256-character key name is reported the same way as a macro that is not installed.
    Reg(site_.store(), {"set", "SOFTWARE\\Tessarine\\Action Apps\\Installed", "LONG",
                        std::string(256, 'k')});
  }
};

TEST_P(ActionAppLookup, FailuresAreReported) {
  const LookupCase& c = GetParam();
  RunResult r = Show("<" + c.macro + ">after");
  EXPECT_EQ(r.out, kHtml + "<>after");
  std::string message = c.message;
  // notalib.so lives in the site folder and the other libraries in the test library folder, so '@'
  // is replaced by the matching one.
  if (size_t at = message.find('@'); at != std::string::npos) {
    std::string dir = message.find("notalib") != std::string::npos ? site_.dir().path() : kLibDir;
    message.replace(at, 1, dir);
  }
  ExpectLog(site_, message);
}

INSTANTIATE_TEST_SUITE_P(
    Lookup, ActionAppLookup,
    ::testing::Values(
        LookupCase{"not_installed", "[[ACTION:FAX:1-212-555:part.tsq]]",
                   "Make sure FAX is installed "},
        LookupCase{"key_missing", "[[ACTION:NOKEY:x]]",
                   "Unable to open SOFTWARE\\Tessarine\\Action Apps\\Nowhere "},
        LookupCase{"key_name_too_long", "[[ACTION:LONG:x]]", "Make sure LONG is installed "},
        LookupCase{"no_library_value", "[[ACTION:NODLL:x:part.tsq]]",
                   "Unable to find NODLL's Dll"},
        LookupCase{"library_missing", "[[ACTION:GONE:1 x:part.tsq]]",
                   "Unable to load @/libtsqtest_not_there.so"},
        LookupCase{"not_a_library", "[[ACTION:TEXT:1 x:part.tsq]]", "Unable to load @/notalib.so"},
        LookupCase{"no_entry_point", "[[ACTION:NOENTRY:1 x:part.tsq]]",
                   "Unable to call @/libtsqtest_no_entry_app.so's DoAction() function, make "
                   "sure the Action App is correctly installed"}));

TEST(ActionAppStore, WithoutTheInstalledKeyNothingIsLoaded) {
  CgiSite site;
  // With the Installed key gone, every ACTION macro fails before any library is looked for.
  Reg(site.store(), {"delete", "SOFTWARE\\Tessarine\\Action Apps\\Installed"});
  site.Page("p.tsq", "<[[ACTION:ECHO:1 x]]>");
  RunResult r = site.Get("template=p.tsq");
  EXPECT_EQ(r.out, kHtml + "<>");
  ExpectLog(site, "Unable to open Action Apps registry");
}

TEST_F(ActionAppCgi, AFailedCheckInTheFunctionsReplacesThePageAndStopsIt) {
  // Nothing after the macro runs: the GETDATA would report a missing
  // variable.
  site_.Config("CheckFile", site_.dir().Write("checks.txt", "ZIP #####\n"));
  site_.Page("bad.tsq", "Bad [[GETDATA::FAILED]]!");
  for (const std::string macro : {"[[ACTION:ECHO:1 x::CHECK=bad.tsq=ZIP]]",
                                  "[[ACTION:FILE:READ:part.tsq:CHECK=bad.tsq=ZIP]]"}) {
    RunResult r = Show("Form " + macro + " after [[GETDATA:nope]]");
    EXPECT_EQ(r.out, kHtml + "Form Bad !") << macro;
    ExpectLog(site_, "");
  }
}

TEST_F(ActionAppCgi, TheWordCountDemoApp) {
  Install("WORDS", "Tessarine Words", kLibDir + "/libtsqwords.so");
  // The double space and the line break count as single gaps: "one two three 1 five" is 5 words.
  site_.Page("text.tsq", "one two  three\n[[GETDATA:x]] five");
  // The second call turns 5 into 6 through INCR. The third names no template, so it gives no
  // output and logs the app's message.
  RunResult r = Show("[[ACTION:WORDS:text:text.tsq]]|[[ACTION:WORDS::text.tsq:INCR]]|"
                     "[[ACTION:WORDS:x]]");
  EXPECT_EQ(r.out, kHtml + "text: 5 words|6|");
  ExpectLog(site_, "ACTTION:WORDS processed and returned:  - You need to name a template to count");
}

struct EndCase {
  const char* name;
  std::string argument;
  std::string how;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class ActionAppEnds : public ActionAppCgi, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ActionAppEnds, AnAppThatEndsItsProcessIsReportedAndThePageGoesOn) {
  // The app runs in the library host: only the host ends, and the next
  // call gets a new one.
  Install("CRASH", "Crash App", kLibDir + "/libtsqtest_crash_app.so");
  // The crash app either aborts (signal 6) or exits with status 7, depending on its argument. The
  // next ECHO call still works because a new host is started.
  RunResult r = Show("<[[ACTION:CRASH:" + GetParam().argument + "]]>[[ACTION:ECHO:1 x]]|after");
  EXPECT_EQ(r.out, kHtml + "<>got 1 x [none]|after");
  EXPECT_EQ(r.status, 0);
  ExpectLog(site_, "Action App CRASH ended abnormally (" + GetParam().how + ")");
}

INSTANTIATE_TEST_SUITE_P(Ends, ActionAppEnds,
                         ::testing::Values(EndCase{"signal", "abort", "signal 6"},
                                           EndCase{"exit", "leave", "exit status 7"}));

TEST_F(ActionAppCgi, WithoutTheLibraryHostTheMacrosFailAndThePageGoesOn) {
  // The engine alone in a folder: no library host beside it (and none
  // installed on a test machine).
  TempDir bin;
  // A copy in a fresh folder has no library host beside it, and owner_all lets it run.
  std::string engine = bin.path() + "/tessarine";
  fs::copy_file(BinPath("tessarine"), engine);
  fs::permissions(engine, fs::perms::owner_all);
  site_.UseProgram(engine);

  // A page that needs no library starts none, so it does not miss it.
  RunResult plain = Show("<[[GETDATA:x]]>");
  EXPECT_EQ(plain.out, kHtml + "<1>");
  ExpectLog(site_, "");

  // An ODBC DBASE macro also needs the library host, so it is reported the same way as ACTION.
  site_.Config("DefaultDbaseType", "ODBC");
  site_.Config("DataSourceName", "nowhere");
  RunResult r = Show("<[[ACTION:ECHO:1 x]]>[[DBASE:S:items:1=1:{id}]]|after");
  EXPECT_EQ(r.out, kHtml + "<>|after");
  EXPECT_EQ(r.status, 0);
  // When no host is found beside the engine, the engine looks at this installed path.
  const std::string missing = "/usr/lib/tessarine/tsqhost: No such file or directory";
  ExpectLog(site_, "ACTION:ECHO: The library host cannot be started: " + missing);
  ExpectLog(site_, "DBASE: The library host cannot be started: " + missing);
}

TEST(LibraryHostProgram, RefusesToRunWhenNotStartedByTheEngine) {
  // By hand, and as a web server would run it as a CGI program.
  for (const auto& env : {std::map<std::string, std::string>{},
                          std::map<std::string, std::string>{{"REQUEST_METHOD", "GET"},
                                                             {"QUERY_STRING", "x=1"}}}) {
    RunOptions options;
    options.env = env;
    RunResult r = RunProgram("tsqhost", options);
    // Status 2 and an empty standard output: the refusal goes only to standard error.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "tsqhost: no channel to the engine; only the Tessarine engine starts this "
              "program\n");
  }
}

}  // namespace
}  // namespace tsqtest
