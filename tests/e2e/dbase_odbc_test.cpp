// The DBASE macro through the real engine, a real unixODBC driver manager
// and two real drivers: SQLite (a file) and PostgreSQL (a private server
// started for this run). The same cases run on both.
//
// One process runs every case, so the PostgreSQL server is started once;
// CTest runs this program as a single test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cgi_site.h"

namespace tsqtest {
namespace {

const std::string kHtml = "Content-type: text/html\n\n";
std::string gOdbcDir;  // the ODBC configuration files and the SQLite file

// Starts both databases before the first case and stops them after the last.
class Databases : public ::testing::Environment {
 public:
  void SetUp() override {
    dir_ = std::make_unique<TempDir>();
    std::string command = Script("start");
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    gOdbcDir = dir_->path();
  }
  void TearDown() override {
    std::system(Script("stop").c_str());
    dir_.reset();
  }

 private:
  std::string Script(const std::string& what) const {
    return "bash " TSQ_SOURCE_DIR "/tests/e2e/lib/databases.sh " + what + " " + dir_->path();
  }
  std::unique_ptr<TempDir> dir_;
};

std::string UrlEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

struct Backend {
  const char* name;
  const char* dsn;
  const char* user;
};

void PrintTo(const Backend& b, std::ostream* os) { *os << b.name; }

// Four rows: 7 O'Hara (note NULL), 8 Bob, 9 Cy (a real quote in its note,
// not the marker), 10 Di.
const char* const kSeed =
    "[[DBASE:SQL:DROP TABLE IF EXISTS items]]"
    "[[DBASE:CREATE:items:{id|int}{name|40}{price|real}{note|200}]]"
    "[[DBASE:ADD:items:{id|#7}{name|O'Hara}{price|#1.5}]]"
    "[[DBASE:ADD:items:{id|#8}{name|Bob}{price|#2.25}{note|n8}]]"
    "[[DBASE:ADD:items:{id|#9}{name|Cy}{price|#3}]]"
    "[[DBASE:SQL:UPDATE items SET note='it''s here' WHERE id=9]]"
    "[[DBASE:ADD:items:{id|#10}{name|Di}{price|#4}{note|n10}]]";

class DbaseOdbc : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    site_.Config("DefaultDbaseType", "ODBC");
    site_.Config("DataSourceName", GetParam().dsn);
    site_.Config("SQLUserName", GetParam().user);
    ASSERT_EQ(Body(Page(kSeed)), "");
    ExpectLog(site_, "");
  }

  RunResult Page(const std::string& text, const std::string& query = "") {
    site_.Page("t.tsq", text);
    return site_.Get("template=t.tsq" + query,
                     {{"ODBCSYSINI", gOdbcDir}, {"ODBCINI", gOdbcDir + "/odbc.ini"}});
  }
  // The page after the content-type line.
  static std::string Body(const RunResult& r) {
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.substr(0, kHtml.size()), kHtml);
    return r.out.substr(std::min(r.out.size(), kHtml.size()));
  }
  bool IsPostgres() const { return std::string(GetParam().name) == "PostgreSQL"; }
  void ClearLog() { std::remove((site_.logs() + "/error_log.tsq").c_str()); }

  CgiSite site_;
};

TEST_P(DbaseOdbc, MethodsReadAndChangeRows) {
  std::string page = Body(Page(
      "<[[DBASE:SELECT:items:1=1 ORDER BY id:{id}={name}={price}={note};]]>\n"
      "[[D:m:items:id=8:{name|Bea}{note|it's}]][[d:D:items:id=10]]"
      "<[[d:s:items:id>6 ORDER BY id DESC:{id} {name|CAPS} [{note}]|]]>\n"
      "[[DBASE:REMOVE:items]]<[[DBASE:S:items:1=1:{id}]]>"));
  EXPECT_EQ(page,
            "<7=O'Hara=1.5=;8=Bob=2.25=n8;9=Cy=3=it's here;10=Di=4=n10;>\n"
            // The NULL note of row 7 is empty, never row 8's value.
            "<9 CY [it's here]|8 BEA [it's]|7 O'HARA []|>\n<>");
  // Only the SELECT of the removed table failed.
  std::string log = site_.ErrorLog();
  EXPECT_TRUE(Logged(log, "Error with Query: SELECT id FROM items WHERE 1=1, details below"))
      << log;
  EXPECT_NE(log.find("ODBC Returned error: '"), std::string::npos);
}

TEST_P(DbaseOdbc, QuotesAreStoredAsTheMarker) {
  // ADD stored O'Hara with the marker, so the plain text does not match.
  EXPECT_EQ(Body(Page("<[[DBASE:S:items:name='O''Hara':{id}]]>"
                      "<[[DBASE:S:items:name LIKE 'O%Hara':{id}]]>")),
            "<><7>");
  ExpectLog(site_, "");
}

TEST_P(DbaseOdbc, RangeAndNumRows) {
  struct Case {
    const char* options;
    const char* page;
  };
  const Case cases[] = {
      {"", "7,8,9,10,"},
      {":RANGE=2=2", "8,9,"},
      {":RANGE=3", "7,8,9,"},
      {":RANGE=0=1", "7,"},
      {":RANGE=3=-1", ""},
      {":RANGE=1=5:NUMROWS", "7,8,9,10,"},
      {":NUMROWS:RANGE=1=2", "4"},
      {":NUMROWS", "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    EXPECT_EQ(Body(Page(std::string("[[DBASE:S:items:1=1 ORDER BY id:{id},") + c.options +
                        "]]")),
              c.page);
    ExpectLog(site_, "");
  }
  // RANGE alone is reported and lets every row through.
  EXPECT_EQ(Body(Page("[[DBASE:S:items:1=1 ORDER BY id:{id},:RANGE]]")), "7,8,9,10,");
  ExpectLog(site_, "DBASE:SELECT: RANGE without a number of rows is ignored");
}

// Request text that a nested macro puts into the table, the condition, the
// field list or a statement is a literal: it compares and is stored, and
// never changes what the statement does.
TEST_P(DbaseOdbc, RequestDataStaysData) {
  struct Case {
    const char* name;
    std::string value;  // the form value v
    std::string text;   // the template
    std::string page;
  };
  const std::string drop = "7; DROP TABLE items";
  const std::string tail = "x'); DROP TABLE items; --";
  const Case cases[] = {
      {"number_still_compares", "7", "[[DBASE:S:items:id=[[G:v]]:{name}]]", "O'Hara"},
      {"or_stays_text", "1 OR 1=1", "[[DBASE:S:items:id=[[G:v]]:{name}]]", ""},
      {"second_statement_stays_text", drop, "[[DBASE:S:items:id=[[G:v]]:{name}]]", ""},
      {"quote_in_like_pattern", "it's", "[[DBASE:S:items:note LIKE '%[[G:v]]%':{id}]]", "9"},
      {"quote_cannot_end_like_pattern", "%' OR '1'='1",
       "[[DBASE:S:items:note LIKE '%[[G:v]]%':{id}]]", ""},
      {"trailing_backslash_in_string", "Bob\\", "[[DBASE:S:items:name='[[G:v]]':{id}]]", ""},
      {"trailing_backslash_plain", "Bob\\", "[[DBASE:S:items:name=[[G:v]]:{id}]]", ""},
      {"stored_as_given", "a\\",
       "[[DBASE:ADD:items:{id|#11}{name|[[G:v]]}]][[DBASE:S:items:id=11:{name}]]"
       "[[DBASE:DEL:items:id=11]]",
       "a\\"},
      {"statement_in_value_is_stored", tail,
       "[[DBASE:ADD:items:{id|#11}{name|[[G:v]]}]][[DBASE:S:items:id=11:{name}]]"
       "[[DBASE:DEL:items:id=11]]",
       tail},
      {"field_list_is_a_literal", "name FROM items; DROP TABLE items; --",
       "[[DBASE:S:items:id=7:{[[G:v]]}]]", "name FROM items; DROP TABLE items; --"},
      {"table_is_a_literal", "items WHERE 1=0 UNION SELECT 99 FROM items",
       "[[DBASE:S:[[G:v]]:1=1:{id}]]", ""},
      {"delete_condition", "7 OR 1=1", "[[DBASE:DEL:items:id=[[G:v]]]]", ""},
      {"sql_method_value", "'x' WHERE id>0; DROP TABLE items; --",
       "[[DBASE:SQL:UPDATE items SET note=[[G:v]] WHERE id=8]][[DBASE:S:items:id=8:{note}]]"
       "[[DBASE:SQL:UPDATE items SET note='n8' WHERE id=8]]",
       "'x' WHERE id>0; DROP TABLE items; --"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Body(Page(c.text, "&v=" + UrlEncode(c.value))), c.page);
    // Every row and the table itself are still there, unchanged.
    EXPECT_EQ(Body(Page("[[DBASE:S:items:1=1 ORDER BY id:{id}={name}={note},]]")),
              "7=O'Hara=,8=Bob=n8,9=Cy=it's here,10=Di=n10,");
    ClearLog();
  }
}

TEST_P(DbaseOdbc, ColumnKinds) {
  std::string text =
      "[[DBASE:SQL:DROP TABLE IF EXISTS kinds]]"
      "[[DBASE:CREATE:kinds:{id|int}{d|date}{ts|timestamp}{big|bigint}{r|real}{txt|text}]]"
      "[[DBASE:ADD:kinds:{id|#1}{d|1998-07-04}{ts|1998-07-04 09\\:05\\:03}{big|#5000000000}"
      "{r|#1234567.89}{txt|x}]]"
      "[[DBASE:ADD:kinds:{id|#2}]]";
  // Doubled 17 times: 131072 characters, far beyond any fixed buffer.
  for (int i = 0; i < 17; ++i) text += "[[DBASE:SQL:UPDATE kinds SET txt=txt || txt WHERE id=1]]";
  text += "<[[DBASE:S:kinds:1=1 ORDER BY id:{d};{ts};{big};{r};{txt}/]]>";
  EXPECT_EQ(Body(Page(text)),
            "< 7/ 4/1998; 7/ 4/1998  9: 5: 3;5000000000;1.23457e+06;" +
                std::string(131072, 'x') + "/;;;;/>");
  ExpectLog(site_, "");
}

TEST_P(DbaseOdbc, FailedCheckInAFieldReplacesThePage) {
  // Row 7's note is NULL, so its CHECK (without a type: not empty) fails:
  // the replacement is served and nothing of the old page follows.
  site_.Page("bad.tsq", "Bad[[GETDATA::FAILED]]!");
  EXPECT_EQ(Body(Page("a[[DBASE:S:items:id IN (8, 7) ORDER BY id DESC:{note|CHECK=bad.tsq},]]b")),
            "an8,Bad!");
  ExpectLog(site_, "");
}

TEST_P(DbaseOdbc, AReplacementPageRunsStatementsWhileTheStoppedSelectStillSendsRows) {
  // Each row carries 200000 characters, so the rows after the first fill
  // the channel from the library host while row 7's CHECK fails and its
  // replacement page runs statements and an app on the same connection.
  std::string big = IsPostgres() ? "repeat(chr(48),200000)" : "hex(zeroblob(100000))";
  site_.Page("bad.tsq", "Bad [[DBASE:S:items:id=8:{name}]] [[DBASE:S:items:id=9:{id}]]!");
  EXPECT_EQ(Body(Page("a[[DBASE:S:items:1=1 ORDER BY id:{note|CHECK=bad.tsq}{" + big + "}]]b")),
            "aBad Bob 9!");
  ExpectLog(site_, "");
  // Without a replacement page the rest of the rows is dropped as well, and
  // the next page finds everything as it was.
  site_.Page("bad.tsq", "Bad");
  EXPECT_EQ(Body(Page("a[[DBASE:S:items:1=1 ORDER BY id:{note|CHECK=bad.tsq}{" + big + "}]]b")),
            "aBad");
  EXPECT_EQ(Body(Page("[[DBASE:S:items:1=1:{id}:NUMROWS]]")), "4");
  ExpectLog(site_, "");
}

TEST_P(DbaseOdbc, AnAppThatCrashesTakesTheConnectionAlongAndTheNextMacroReconnects) {
  // The app and the connection share the library host.
  Reg(site_.store(), {"set", "SOFTWARE\\Tessarine\\Action Apps\\Installed", "CRASH", "Crash"});
  Reg(site_.store(), {"set", "SOFTWARE\\Tessarine\\Action Apps\\Crash", "App",
                      TSQ_LIB_DIR "/libtsqtest_crash_app.so"});
  EXPECT_EQ(Body(Page("[[DBASE:S:items:id=8:{name}]]<[[ACTION:CRASH:abort]]>"
                      "[[DBASE:S:items:id=9:{name}]]")),
            "Bob<>Cy");
  ExpectLog(site_, "Action App CRASH ended abnormally (signal 6)");
}

TEST_P(DbaseOdbc, OneConnectionPerDatabase) {
  if (!IsPostgres()) GTEST_SKIP() << "the server's process id shows the connection";
  std::string page = Body(Page(
      "[[DBASE:S:items:id=7:{pg_backend_pid()}]],[[DBASE:S:items:id=7:{pg_backend_pid()}]],"
      "[[SET:DefaultDbase:shop]][[DBASE:S:items:id=7:{pg_backend_pid()}]]"));
  size_t a = page.find(','), b = page.find(',', a + 1);
  ASSERT_NE(b, std::string::npos) << page;
  EXPECT_EQ(page.substr(0, a), page.substr(a + 1, b - a - 1));
  EXPECT_NE(page.substr(0, a), page.substr(b + 1));
  ExpectLog(site_, "");
}

INSTANTIATE_TEST_SUITE_P(Drivers, DbaseOdbc,
                         ::testing::Values(Backend{"SQLite", "tsqlite", ""},
                                           Backend{"PostgreSQL", "tsqpg", "tsq"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Checks, switches, messages and the macro log (on SQLite) ---------------

class DbaseMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    site_.Config("DefaultDbaseType", "odbc");
    site_.Config("DataSourceName", "tsqlite");
  }
  RunResult Page(const std::string& text) {
    site_.Page("t.tsq", text);
    return site_.Get("template=t.tsq",
                     {{"ODBCSYSINI", gOdbcDir}, {"ODBCINI", gOdbcDir + "/odbc.ini"}});
  }
  CgiSite site_;
};

TEST_F(DbaseMessages, EveryParameterCheck) {
  struct Case {
    const char* macro;
    const char* message;
  };
  const Case cases[] = {
      {"[[DBASE::items]]", "DBASE: No DBASE method specified"},
      {"[[DBASE:FETCH:items]]", "DBASE no correct action specified"},
      {"[[DBASE:S:]]", "DBASE:SELECT: No table to select"},
      {"[[DBASE:S:-:1=1:{a}]]", "DBASE:SELECT: No table name specified"},
      {"[[DBASE:S:items:-:{name}]]", "DBASE:SELECT: No SQL Constraint to be matched"},
      {"[[DBASE:S:items:1=1]]", "DBASE:SELECT: Interlace Field missing"},
      {"[[DBASE:ADD:]]", "DBASE:ADD: No table to add to!"},
      {"[[DBASE:A:-:{a|1}]]", "DBASE:ADD: No table name to add records"},
      {"[[DBASE:A:items]]", "DBASE:ADD: No field data"},
      {"[[DBASE:DEL:]]", "DBASE:DEL: No table to delete records from"},
      {"[[DBASE:D:-:1=1]]", "DBASE:DEL: No table name to delete records"},
      {"[[DBASE:D:items]]", "DBASE:DEL: No fields to delete"},
      {"[[DBASE:D:items:-]]", "DBASE:DEL: No SQL Constraint to be matched"},
      {"[[DBASE:MOD:]]", "DBASE:MOD: No table to modify"},
      {"[[DBASE:M:-:1=1:{a|1}]]", "DBASE:MOD: No table name to modify records!"},
      {"[[DBASE:M:items]]", "DBASE:MOD: No field data"},
      {"[[DBASE:M:items:-:{a|1}]]", "DBASE:MOD: No SQL Constraint to be matched"},
      {"[[DBASE:M:items:1=1]]", "DBASE:MOD: No field to modify with"},
      {"[[DBASE:CREATE:]]", "DBASE:CREATE: Not enough parameters specified"},
      {"[[DBASE:C:-:{a|1}]]", "DBASE:CREATE: No table to be created!"},
      {"[[DBASE:C:t]]", "DBASE:CREATE:Table does not have any fields!"},
      {"[[DBASE:R:]]", "DBASE:REMOVE: No table to be removed!"},
      {"[[DBASE:Q:]]", "DBASE:SQL : Not enough parameters specified"},
      {"[[DBASE:S:items:1=1:<b>{name</b>]]",
       "Unclosed Interlace Field in DBASE:SELECT - Check for matching {}"},
  };
  std::string text = "a";
  for (const Case& c : cases) text += c.macro;
  RunResult r = Page(text + "b");
  // Nothing is written and the page goes on.
  EXPECT_EQ(r.out, kHtml + "ab");
  std::string log = site_.ErrorLog();
  for (const Case& c : cases) EXPECT_TRUE(Logged(log, c.message)) << c.message << "\n" << log;
  EXPECT_FALSE(site_.LogExists("Macro_Log.tsq"));
}

TEST_F(DbaseMessages, Switches) {
  const char* const methods[][2] = {{"SELECT", "Select"}, {"ADD", "Add"},       {"DEL", "Del"},
                                    {"MOD", "Mod"},       {"CREATE", "Create"}, {"REMOVE", "Remove"},
                                    {"SQL", "SQL"}};
  std::string text;
  for (const auto& m : methods) site_.Config(std::string("MacroDbase") + m[1], "off");
  text = "[[DBASE:S:items:1=1:{id}]][[DBASE:A:items:{id|#1}]][[DBASE:D:items:1=1]]"
         "[[DBASE:M:items:1=1:{id|2}]][[DBASE:C:t:{id|int}]][[DBASE:R:items]]"
         "[[DBASE:Q:drop table items]]";
  EXPECT_EQ(Page(text).out, kHtml);
  std::string log = site_.ErrorLog();
  for (const auto& m : methods) {
    std::string message = std::string("DBASE ") + m[0] +
                          " macro has been turned off, consult your sysadmin for details";
    EXPECT_TRUE(Logged(log, message)) << message;
  }
  site_.Config("MacroDbase", "OFF");
  std::remove((site_.logs() + "/error_log.tsq").c_str());
  EXPECT_EQ(Page("a[[DBASE:S:items:1=1:{id}]]b").out, kHtml + "ab");
  ExpectLog(site_, "The DBASE Macro has been disabled");
}

TEST_F(DbaseMessages, MissingDataSourceIsReportedAndTriedAgain) {
  site_.Config("DataSourceName", "nosuch");
  RunResult r = Page("a[[DBASE:S:items:1=1:{id}]]b[[DBASE:D:items:id=1]]c");
  EXPECT_EQ(r.out, kHtml + "abc");
  EXPECT_EQ(r.status, 0);
  std::string log = site_.ErrorLog();
  EXPECT_TRUE(Logged(log, "Error with Query: SELECT id FROM items WHERE 1=1, details below"));
  EXPECT_TRUE(Logged(log, "Error with Query: DELETE FROM items WHERE id=1, details below"));
  EXPECT_NE(log.find("ODBC Returned error: '"), std::string::npos) << log;
  EXPECT_NE(log.find("Data source name not found"), std::string::npos) << log;
}

TEST_F(DbaseMessages, InvalidDatabaseFileThenAnother) {
  site_.Config("DefaultDbase", "C:\\data\\nosuch.mdb");
  RunResult r = Page(
      "[[DBASE:SQL:CREATE TABLE IF NOT EXISTS one (a int)]]"
      "[[SET:DefaultDbase:shop]][[DBASE:SQL:CREATE TABLE IF NOT EXISTS one (a int)]]"
      "[[DBASE:S:sqlite_master:name='one':{name}]]");
  EXPECT_EQ(r.out, kHtml + "one");
  // The error log keeps each message on one line.
  ExpectLog(site_,
            "Invalid Database C:\\data\\nosuch.mdb. If you are using the SET macro make sure to "
            "include the full path, including the drive letter, and backslash the colon.");
}

TEST_F(DbaseMessages, MacroLogLines) {
  site_.Config("MacroLog", "on");
  site_.Config("DefaultDbase", "shop");
  Page("[[DBASE:SQL:CREATE TABLE IF NOT EXISTS logged (a int)]]"
       "[[d:s:logged:1=1:{a}]][[DBASE:SQL:bad statement]]");
  std::string log = site_.Log("Macro_Log.tsq");
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(log.substr(at, end - at));
  ASSERT_EQ(lines.size(), 3u) << log;
  const char* const tails[] = {
      "/t.tsq\" \"DBASE:SQL\" \"SQL\" \"ODBC\" \"shop\" \"tsqlite\" ",
      "/t.tsq\" \"d:s\" \"logged\" \"ODBC\" \"shop\" \"tsqlite\" ",
      "/t.tsq\" \"DBASE:SQL\" \"SQL\" \"ODBC\" \"shop\" \"tsqlite\" ",
  };
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[i][0], '[');
    EXPECT_NE(lines[i].find(tails[i]), std::string::npos) << lines[i];
    EXPECT_EQ(lines[i].substr(lines[i].size() - 1), " ");
  }
}

// Wide-character columns are written as UTF-8 (characters beyond the
// 16-bit range included); binary columns as the driver's hexadecimal text.
TEST_F(DbaseMessages, WideAndBinaryColumns) {
  site_.Config("DataSourceName", "tsqpgw");
  site_.Config("SQLUserName", "tsq");
  RunResult r = Page(
      "[[DBASE:SQL:DROP TABLE IF EXISTS w]][[DBASE:CREATE:w:{id|int}{name|40}{b|bytea}]]"
      "[[DBASE:SQL:INSERT INTO w VALUES (1, 'Gr\xC3\xBC\xC3\x9F\xC3\x9F \xE2\x9C\x93 "
      "\xF0\x9F\x98\x80', '\\x0102ff')]][[DBASE:SQL:INSERT INTO w (id) VALUES (2)]]"
      "<[[DBASE:S:w:1=1 ORDER BY id:{id}={name}={b};]]>");
  EXPECT_EQ(r.out, kHtml + "<1=Gr\xC3\xBC\xC3\x9F\xC3\x9F \xE2\x9C\x93 \xF0\x9F\x98\x80=0102ff;2==;>");
  ExpectLog(site_, "");
}

}  // namespace
}  // namespace tsqtest

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new tsqtest::Databases);
  return RUN_ALL_TESTS();
}
