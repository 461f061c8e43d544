// The web administration pages run through the real engine as a web server
// runs it: a POST body on standard input, the page on standard output, and
// what the PROC_ pages store read back with tsqreg.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "cgi_site.h"
#include "engine/admin/admin_guard.h"
#include "engine/core/settings_table.h"

namespace tsqtest {
namespace {

// The CGI header every admin response starts with.
const std::string kHtml = "Content-type: text/html\n\n";
// Passed as SCRIPT_NAME with every post; the expected form actions and the retry link use this
// path.
const std::string kScript = "/cgi-bin/tessarine";
// The complete refusal response. Tests compare it for equality, so any extra text on a refused
// page fails them.
const std::string kBadPassword =
    kHtml + "<b>Bad Password</b>- <a href=\"/cgi-bin/tessarine?ADMIN\">Try Again</a>";
// The title string ShowsMenu looks for on every admin page.
const char kTitle[] = "<title>Tessarine 2.5 -- Admin Screen</title>";
// The store key under which the admin pages keep their settings.
const char kConfigKey[] = "SOFTWARE\\Tessarine\\Config";

// Percent-encodes every byte but letters and digits.
std::string Encode(const std::string& text) {
  // Indexed by a nibble. For example, " " (0x20) becomes "%20" and "=" becomes "%3D".
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    // Taking the byte as unsigned char keeps std::isalnum defined for bytes of 0x80 and above.
    // Such bytes are encoded like any other non-alphanumeric byte.
    if (std::isalnum(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

class AdminCgi : public ::testing::Test {
 protected:
  // Sends the body on standard input with SCRIPT_NAME set, as a web server would.
  RunResult Post(const std::string& body) const { return site_.Post(body, {{"SCRIPT_NAME", kScript}}); }

  // Reads one value with tsqreg get and drops its trailing newline, so "on\n" becomes "on". A
  // non-zero exit status maps to "<missing>", which keeps "absent" apart from an empty stored
  // value.
  std::string Stored(const std::string& name, const char* key = kConfigKey) const {
    RunOptions o;
    o.args = {"--store", site_.store(), "get", key, name};
    RunResult r = RunProgram("tsqreg", o);
    if (r.status != 0) return "<missing>";
    return r.out.substr(0, r.out.size() - 1);
  }
  // The text export of the config key. Tests compare it before and after a request to show that
  // nothing changed.
  std::string ConfigExport() const {
    RunOptions o;
    o.args = {"--store", site_.store(), "export", "SOFTWARE\\Tessarine\\Config"};
    return RunProgram("tsqreg", o).out;
  }

  // Logs in and returns the token the menu carries on.
  std::string Login(const std::string& password = "right pw") const {
    RunResult r = Post("template=ADMIN_MAIN&password=" + Encode(password));
    std::smatch m;
    // The token sits in a hidden field: decimal digits, a dash, then 64 lower-case hex characters.
    std::regex token("name=token value=\"([0-9]+-[0-9a-f]{64})\"");
    if (!std::regex_search(r.out, m, token)) {
      // ADD_FAILURE marks the test failed but lets it continue. The empty token then makes later
      // requests fail in turn.
      ADD_FAILURE() << "no token in:\n" << r.out;
      return "";
    }
    return m[1];
  }

  CgiSite site_;
};

// A page counts as the menu only when it has the title and a hidden template field for each of the
// seven menu pages.
bool ShowsMenu(const std::string& page) {
  if (page.find(kTitle) == std::string::npos) return false;
  for (const char* page_name : {"ADMIN_GENERAL", "ADMIN_SYSTEM", "ADMIN_DATABASE",
                                "ADMIN_SECURITY", "ADMIN_ACTION_APPS", "ADMIN_DEBUGGING",
                                "ADMIN_ISP"})
    if (page.find(std::string("name=template value=\"") + page_name + "\"") == std::string::npos)
      return false;
  return true;
}

// All fifteen built-in pages: eight ADMIN_ screens and seven PROC_ handlers.
const char* const kPages[] = {
    "ADMIN_MAIN",   "ADMIN_GENERAL", "ADMIN_SYSTEM",  "ADMIN_DATABASE",   "ADMIN_SECURITY",
    "ADMIN_DEBUGGING", "ADMIN_ACTION_APPS", "ADMIN_ISP", "PROC_GENERAL", "PROC_SYSTEM",
    "PROC_DATABASE", "PROC_SECURITY", "PROC_DEBUGGING", "PROC_ACTION_APPS", "PROC_ISP",
};

// --- The guard ------------------------------------------------------------------

TEST_F(AdminCgi, EveryPageOpensOnlyWithTheRightPassword) {
  // With no password stored, an empty password, "right pw" and no password field at all are each
  // refused.
  for (const char* page : kPages) {
    for (const char* password : {"&password=", "&password=right+pw", ""})
      EXPECT_EQ(Post(std::string("template=") + page + password).out, kBadPassword)
          << page << " with no password stored";
  }
  Reg(site_.store(), {"set", kConfigKey, "AdminPassword", "right pw"});
  // Snapshot of the config key, used to show that the refused requests below store nothing.
  std::string before = ConfigExport();
  for (const char* page : kPages) {
    RunResult wrong = Post(std::string("template=") + page + "&password=wrong");
    EXPECT_EQ(wrong.out, kBadPassword) << page;
    EXPECT_EQ(wrong.status, 0);
    RunResult none = Post(std::string("template=") + page);
    EXPECT_EQ(none.out, kBadPassword) << page;
  }
  EXPECT_EQ(ConfigExport(), before) << "a refused request changes nothing";
  // Login replaces the stored clear text with its hash, and the clear password must still open
  // pages against that hash.
  std::string token = Login();
  for (const char* page : {"ADMIN_ISP", "PROC_ISP", "ADMIN_SECURITY", "ADMIN_ACTION_APPS"}) {
    RunResult right = Post(std::string("template=") + page + "&password=right+pw");
    EXPECT_TRUE(ShowsMenu(right.out)) << page << ":\n" << right.out;
  }
  // The token alone opens every page, and none of them may show the refusal text.
  for (const char* page : kPages) {
    RunResult right = Post(std::string("template=") + page + "&token=" + token);
    EXPECT_TRUE(ShowsMenu(right.out)) << page << ":\n" << right.out;
    EXPECT_EQ(right.out.find("Bad Password"), std::string::npos) << page;
  }
  // BAD_PASSWORD has no text at all.
  EXPECT_EQ(Post("template=BAD_PASSWORD&token=" + token).out, kHtml);
}

TEST_F(AdminCgi, NamesInAnyCaseAreBuiltIn) {
  Reg(site_.store(), {"set", kConfigKey, "AdminPassword", "right pw"});
  std::string token = Login();
  for (const char* name : {"admin_main", "ADMIN_Main", "Admin_Isp"})
    EXPECT_TRUE(ShowsMenu(Post(std::string("template=") + name + "&token=" + token).out)) << name;
  // ADMIN_MAIN2 matches no built-in name, so the engine looks it up as a template file and answers
  // 404.
  RunResult file = Post("template=ADMIN_MAIN2&token=" + token);
  EXPECT_NE(file.out.find("404 Not Found"), std::string::npos) << file.out;
}

TEST_F(AdminCgi, NoStoredPasswordOpensNothing) {
  for (const char* body : {"template=ADMIN_MAIN&password=", "template=ADMIN_MAIN&password=x",
                           "template=ADMIN_MAIN", "template=ADMIN_MAIN&token="})
    EXPECT_EQ(Post(body).out, kBadPassword) << body;
  // An empty stored password opens nothing, not even to an empty password. RootDir stays missing
  // because no page stored anything.
  Reg(site_.store(), {"set", kConfigKey, "AdminPassword", ""});
  EXPECT_EQ(Post("template=ADMIN_MAIN&password=").out, kBadPassword);
  EXPECT_EQ(Stored("RootDir"), "<missing>");
}

TEST_F(AdminCgi, ExpressionsAndOddBytesDoNotOpenThePages) {
  Reg(site_.store(), {"set", kConfigKey, "AdminPassword", "00"});
  // Attempts against the stored password "00": an expression, numerically equal spellings, a zero
  // byte inside or after the value, 20000 zeros, raw high bytes, and macro text that would read
  // the stored value.
  const std::string attempts[] = {
      "1%7C%7C1", "a%3C", "x%21", "0", "000", "", "+00", "00%00", "00%00x",
      std::string(20000, '0'), "%FF%FE%00%01", "%5B%5BGETDATA%3A%3ACONFIG%3DAdminPassword%5D%5D",
  };
  for (const std::string& attempt : attempts)
    EXPECT_EQ(Post("template=PROC_SYSTEM&maxloop=9&maxconcurrent=&defaulttype=&password=" + attempt).out,
              kBadPassword)
        << attempt.substr(0, 40);
  EXPECT_EQ(Stored("MaxLoop"), "<missing>");
  EXPECT_EQ(Stored("AdminPassword"), "00") << "no failed attempt touches the stored value";
}

TEST_F(AdminCgi, ClearTextPasswordIsReplacedByItsHashAtLogin) {
  Reg(site_.store(), {"set", kConfigKey, "AdminPassword", "right pw"});
  // Passwords are compared case-sensitively. A refused login leaves the clear text in the store
  // until a right one arrives.
  EXPECT_EQ(Post("template=ADMIN_MAIN&password=right+pW").out, kBadPassword);
  EXPECT_EQ(Stored("AdminPassword"), "right pw");
  EXPECT_NE(Login(), "");
  std::string hash = Stored("AdminPassword");
  // rfind("$y$", 0) == 0 means the stored value starts with "$y$".
  EXPECT_EQ(hash.rfind("$y$", 0), 0u) << hash;
  EXPECT_EQ(hash.find("right pw"), std::string::npos);
  // A second login leaves the stored hash as it was.
  EXPECT_NE(Login(), "") << "the same password opens against the hash";
  EXPECT_EQ(Stored("AdminPassword"), hash);
  EXPECT_EQ(Post("template=ADMIN_MAIN&password=" + Encode(hash)).out, kBadPassword)
      << "the hash itself is no password";
}

TEST_F(AdminCgi, TheDebugScreenNeverShowsThePasswords) {
  Reg(site_.store(), {"set", kConfigKey, "AdminPassword", "right pw"});
  // Level 4 with macro values turns on the debug screen's list of posted variables.
  site_.Config("DebugLevel", "4");
  site_.Config("DebugMacroValues", "on");
  for (const char* body : {"template=ADMIN_MAIN&password=right+pw",
                           "template=ADMIN_MAIN&password=wrong+pw",
                           "template=PROC_DATABASE&password=right+pw&sqluser=&sqlpword=db+pw"
                           "&dbasename=&datasourcename=&rovezatype=&rovezahost=&rovezaport="}) {
    RunResult r = Post(body);
    EXPECT_NE(r.out.find("Variables Passed"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("password=***"), std::string::npos) << r.out;
    // Every password used here contains " pw", so its absence shows that no login or database
    // password reached the page.
    EXPECT_EQ(r.out.find(" pw"), std::string::npos) << r.out;
  }
  EXPECT_EQ(Stored("SQLPassword"), "db pw");
}

TEST_F(AdminCgi, TsqregPasswdSetsTheLoginPassword) {
  RunOptions o;
  o.args = {"--store", site_.store(), "passwd"};
  // tsqreg passwd reads the new password from standard input. The "=" and "|" inside it must
  // survive whole, and its prefix "n3w" must not open anything.
  o.input = "n3w=pass|word\n";
  ASSERT_EQ(RunProgram("tsqreg", o).status, 0);
  EXPECT_EQ(Stored("AdminPassword").rfind("$y$", 0), 0u);
  EXPECT_NE(Login("n3w=pass|word"), "");
  EXPECT_EQ(Post("template=ADMIN_MAIN&password=n3w").out, kBadPassword);
  // An empty line is refused with exit status 1 and an "empty password" message.
  o.input = "\n";
  RunResult empty = RunProgram("tsqreg", o);
  EXPECT_EQ(empty.status, 1);
  EXPECT_NE(empty.err.find("empty password"), std::string::npos) << empty.err;
}

TEST_F(AdminCgi, ForgedExpiredAndStaleTokensGetBadPassword) {
  Reg(site_.store(), {"set", kConfigKey, "AdminPassword", "right pw"});
  std::string token = Login();
  // The token key is kept under the Admin key as 64 characters.
  const std::string key = Stored("TokenKey", "SOFTWARE\\Tessarine\\Admin");
  const std::string hash = Stored("AdminPassword");
  ASSERT_EQ(key.size(), 64u);
  const std::string store = "template=PROC_SYSTEM&maxloop=77&maxconcurrent=&defaulttype=&token=";
  std::string forged = token;
  // A last 'a' becomes 'b' and anything else becomes 'a', so the forged token always differs from
  // the real one.
  forged.back() = forged.back() == 'a' ? 'b' : 'a';
  // A token made with the right key and hash but a time stamp one second in the past.
  const std::string expired = tsq::MakeAdminToken(key, hash, std::time(nullptr) - 1);
  // A token with a far-off time stamp but made with a key of 64 '1' characters instead of the
  // stored one.
  const std::string foreignKey = tsq::MakeAdminToken(std::string(64, '1'), hash,
                                                     std::time(nullptr) + 600);
  // Each post would store MaxLoop=77 if accepted, so MaxLoop staying missing shows none got
  // through.
  for (const std::string& bad : {forged, expired, foreignKey, std::string("1-x")})
    EXPECT_EQ(Post(store + Encode(bad)).out, kBadPassword) << bad;
  // A token with the right password beside it is still refused.
  EXPECT_EQ(Post(store + Encode(forged) + "&password=right+pw").out, kBadPassword);
  EXPECT_EQ(Stored("MaxLoop"), "<missing>");

  // A new password ends every token handed out before.
  RunOptions o;
  o.args = {"--store", site_.store(), "passwd"};
  // Changing the password changes the stored hash, and the token issued earlier stops working.
  o.input = "other\n";
  ASSERT_EQ(RunProgram("tsqreg", o).status, 0);
  EXPECT_EQ(Post(store + token).out, kBadPassword);
  EXPECT_EQ(Stored("MaxLoop"), "<missing>");
}

// --- The forms and their storing --------------------------------------------------

class AdminForms : public AdminCgi {
 protected:
  void SetUp() override {
    // Stores a clear password and logs in once, so each form test starts with a valid token.
    Reg(site_.store(), {"set", kConfigKey, "AdminPassword", "right pw"});
    token_ = Login();
  }
  RunResult Page(const std::string& name, const std::string& fields = "") const {
    // Fields are appended after the token and must start with "&".
    return Post("template=" + name + "&token=" + token_ + fields);
  }
  std::string token_;
};

// All seven General fields. The encoded "=" in templatedir must arrive as data, and that field is
// stored as AbsolutePath.
const char kAllGeneral[] =
    "&rootdir=%2Fsrv%2Froot&templatedir=%2Fsrv%2Ft%3Dx&logdir=%2Fvar%2Flog%2Ftsq&checkfile=chk.txt"
    "&censorfile=censor.txt&tempdir=%2Ftmp%2Ftsq&absfileref=on";

TEST_F(AdminForms, GeneralStoresGivenFieldsAndKeepsEmptyOnes) {
  site_.Config("RootDir", "/old/root");
  RunResult r = Page("PROC_GENERAL", kAllGeneral);
  EXPECT_TRUE(ShowsMenu(r.out)) << r.out;
  EXPECT_EQ(Stored("RootDir"), "/srv/root");
  EXPECT_EQ(Stored("AbsolutePath"), "/srv/t=x") << "a posted \"=\" is data";
  EXPECT_EQ(Stored("LogDir"), "/var/log/tsq");
  EXPECT_EQ(Stored("CheckFile"), "chk.txt");
  EXPECT_EQ(Stored("CensorFile"), "censor.txt");
  EXPECT_EQ(Stored("TempDir"), "/tmp/tsq");
  EXPECT_EQ(Stored("AbsoluteFileRefs"), "on");

  struct Case {
    const char* fields;
    const char* rootDir;
    const char* refs;
  };
  // An empty text field keeps its stored value, while a missing absfileref box stores "off". The
  // first row keeps /srv/root with off, the second stores /new with off, and the third keeps /new
  // with on.
  for (const Case& c : {
           Case{"&rootdir=&templatedir=&logdir=&checkfile=&censorfile=&tempdir=&absfileref=off",
                "/srv/root", "off"},
           Case{"&rootdir=%2Fnew&templatedir=&logdir=&checkfile=&censorfile=&tempdir=", "/new",
                "off"},
           Case{"&rootdir=&templatedir=&logdir=&checkfile=&censorfile=&tempdir=&absfileref=on",
                "/new", "on"},
       }) {
    Page("PROC_GENERAL", c.fields);
    EXPECT_EQ(Stored("RootDir"), c.rootDir) << c.fields;
    EXPECT_EQ(Stored("AbsoluteFileRefs"), c.refs) << c.fields;
    EXPECT_EQ(Stored("LogDir"), "/var/log/tsq");
  }
}

TEST_F(AdminForms, GeneralFormShowsStoredValuesEscaped) {
  // A stored value holding a quote, a tag and a macro. The form must show it as entities, with
  // brackets as &#91; and &#93;, and must never run it.
  site_.Config("RootDir", "/a\"><script>x</script>[[SET:CONFIG:MaxLoop=1]]");
  site_.Config("AbsoluteFileRefs", "On");
  RunResult r = Page("ADMIN_GENERAL");
  EXPECT_NE(r.out.find("<form method=POST action=\"/cgi-bin/tessarine\"><input type=hidden "
                       "name=template value=\"PROC_GENERAL\">"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Root Directory</td><td><input type=text name=rootdir size=40 "
                       "value=\"/a&quot;&gt;&lt;script&gt;x&lt;/script&gt;&#91;&#91;SET:CONFIG:"
                       "MaxLoop=1&#93;&#93;\">"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("<script>"), std::string::npos);
  // The stored "On" still checks the box, so this comparison ignores case.
  EXPECT_NE(r.out.find("name=absfileref value=on CHECKED> on"), std::string::npos);
  EXPECT_NE(r.out.find("name=censorfile size=40 value=\"\""), std::string::npos);
  EXPECT_EQ(Stored("MaxLoop"), "<missing>") << "a stored value never runs as a macro";
}

TEST_F(AdminForms, SystemShowsTheTypeWithDashesAndStoresItBack) {
  site_.Config("DefaultType", "text/html");
  site_.Config("MaxLoop", "50");
  RunResult r = Page("ADMIN_SYSTEM");
  // The stored "/" appears as "-" in the form.
  EXPECT_NE(r.out.find("name=defaulttype size=40 value=\"text-html\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("name=maxloop size=40 value=\"50\""), std::string::npos);
  struct Case {
    const char* posted;
    const char* stored;
  };
  // Posted types turn their first "-" back into "/", and later dashes stay as they are. An already
  // encoded "/" is stored unchanged.
  for (const Case& c : {Case{"text-html", "text/html"},
                        Case{"application-x-www-form-urlencoded", "application/x-www-form-urlencoded"},
                        Case{"text%2Fx-component", "text/x-component"}}) {
    Page("PROC_SYSTEM", std::string("&maxloop=&maxconcurrent=3&defaulttype=") + c.posted);
    EXPECT_EQ(Stored("DefaultType"), c.stored);
  }
  // The empty maxloop kept the stored 50.
  EXPECT_EQ(Stored("MaxLoop"), "50");
  EXPECT_EQ(Stored("MaxConcurrent"), "3");
}

TEST_F(AdminForms, DatabaseKeepsTheStoredPasswordWhenTheFieldIsEmpty) {
  // The stored "odbc" still checks the ODBC button, and the secret itself never appears in the
  // form.
  site_.Config("SQLPassword", "db secret");
  site_.Config("DefaultDbaseType", "odbc");
  RunResult form = Page("ADMIN_DATABASE");
  EXPECT_EQ(form.out.find("db secret"), std::string::npos) << "the password is never shown";
  EXPECT_NE(form.out.find("name=dbtype value=ODBC CHECKED> ODBC DataBase"), std::string::npos);
  EXPECT_NE(form.out.find("name=dbtype value=ROVeza> Tessarine ROVeza"), std::string::npos);
  Page("PROC_DATABASE",
       "&sqluser=web&sqlpword=&dbasename=shop&datasourcename=shopdsn&dbtype=ROVeza"
       "&rovezatype=rt&rovezahost=db.example&rovezaport=7000");
  EXPECT_EQ(Stored("SQLPassword"), "db secret");
  EXPECT_EQ(Stored("SQLUserName"), "web");
  EXPECT_EQ(Stored("DefaultDbase"), "shop");
  EXPECT_EQ(Stored("DataSourceName"), "shopdsn");
  EXPECT_EQ(Stored("DefaultDbaseType"), "ROVeza");
  EXPECT_EQ(Stored("ROVezaType"), "rt");
  EXPECT_EQ(Stored("ROVezaHost"), "db.example");
  EXPECT_EQ(Stored("ROVezaPort"), "7000");
  // The decoded "n&w" replaces the password, while the missing dbtype leaves the stored type as it
  // was.
  Page("PROC_DATABASE",
       "&sqluser=&sqlpword=n%26w&dbasename=&datasourcename=&rovezatype=&rovezahost=&rovezaport=");
  EXPECT_EQ(Stored("SQLPassword"), "n&w");
  EXPECT_EQ(Stored("DefaultDbaseType"), "ROVeza") << "no type selected keeps the stored one";
}

// The twenty switch names the Security page stores.
const char* const kSwitches[] = {
    "MacroAction",         "MacroActionDial",     "MacroActionFax",        "MacroActionEmail",
    "MacroActionScript",   "MacroActionPrint",    "MacroActionFile",       "MacroActionFileRead",
    "MacroActionFileWrite", "MacroActionFileAppend", "MacroActionFileDelete", "MacroDbase",
    "MacroDbaseAdd",       "MacroDbaseCreate",    "MacroDbaseMod",         "MacroDbaseSQL",
    "MacroDbaseSelect",    "MacroDbaseRemove",    "MacroDbaseDelete",      "MacroSetCookie",
};

TEST_F(AdminForms, SecurityStoresAllTwentySwitches) {
  // Only mad is posted, and each of the other nineteen switches is stored as "off".
  Page("PROC_SECURITY", "&mad=on");
  EXPECT_EQ(Stored("MacroAction"), "on");
  for (const char* name : kSwitches) {
    if (std::string(name) == "MacroAction") continue;
    EXPECT_EQ(Stored(name), "off") << name;
  }

  // Database and its Select box, the cookie switch and File are turned on, while Action is off. So
  // the File row is grey although it is checked, and the Database row is not grey.
  Page("PROC_SECURITY", "&mdd=on&mdsd=on&mscd=on&mafd=on");
  RunResult form = Page("ADMIN_SECURITY");
  EXPECT_NE(form.out.find("name=mdsd value=on CHECKED> Select"), std::string::npos) << form.out;
  EXPECT_NE(form.out.find("name=mdad value=on> Add"), std::string::npos);
  // Action is off: its row and the File row inside it are grey.
  EXPECT_NE(form.out.find("<td bgcolor=gray><b><input type=checkbox name=mad value=on> Action"),
            std::string::npos);
  EXPECT_NE(form.out.find("<td bgcolor=gray><b><input type=checkbox name=mafd value=on CHECKED> File"),
            std::string::npos);
  EXPECT_NE(form.out.find("<td><b><input type=checkbox name=mdd value=on CHECKED> Database"),
            std::string::npos);
}

TEST_F(AdminForms, DebuggingStoresTheLevelAndTheFourBoxes) {
  // webvar and dbgproctime map to DebugEnvironmentVariable and DebugProcessTime. The two unposted
  // boxes are stored as "off".
  Page("PROC_DEBUGGING", "&dbglvl=3&webvar=on&dbgproctime=on");
  EXPECT_EQ(Stored("DebugLevel"), "3");
  EXPECT_EQ(Stored("DebugSQL"), "off");
  EXPECT_EQ(Stored("DebugEnvironmentVariable"), "on");
  EXPECT_EQ(Stored("DebugMacroValues"), "off");
  EXPECT_EQ(Stored("DebugProcessTime"), "on");
  RunResult form = Page("ADMIN_DEBUGGING");
  EXPECT_NE(form.out.find("name=dbglvl value=3 CHECKED> 3"), std::string::npos) << form.out;
  EXPECT_NE(form.out.find("name=webvar value=on CHECKED> Web Variables"), std::string::npos);
  EXPECT_NE(form.out.find("Critical, Syntax, Database, and Other Info"), std::string::npos);
}

// Every name the PROC_ pages store is a row of the shared settings table,
// spelt as the row is: the engine, tsqreg and the other tools know it.
TEST_F(AdminForms, EveryStoredNameIsARowOfTheSettingsTable) {
  Page("PROC_GENERAL", kAllGeneral);
  Page("PROC_SYSTEM", "&maxloop=5&maxconcurrent=3&defaulttype=text-html");
  Page("PROC_DATABASE",
       "&sqluser=web&sqlpword=pw&dbasename=shop&datasourcename=dsn&dbtype=ODBC"
       "&rovezatype=rt&rovezahost=h&rovezaport=7000");
  Page("PROC_SECURITY", "&mad=on");
  Page("PROC_DEBUGGING", "&dbglvl=2");
  const std::string exported = ConfigExport();
  // Captures each quoted name at a line start that is directly followed by "=" in the export.
  static const std::regex kName(R"re((^|\n)"([^"]*)"=)re");
  std::set<std::string> stored;
  for (std::sregex_iterator it(exported.begin(), exported.end(), kName), end; it != end; ++it) {
    const std::string name = (*it)[2];
    stored.insert(name);
    const tsq::SettingInfo* setting = tsq::FindSetting(name);
    // ASSERT stops the test at the first unknown name. EXPECT_EQ then checks that the stored
    // spelling matches the table row exactly.
    ASSERT_NE(setting, nullptr) << name << " is not in the settings table";
    EXPECT_EQ(name, setting->name);
  }
  // A sample spread over the pages. AdminPassword is present because the login stored its hash.
  for (const char* name : {"RootDir", "CensorFile", "MaxConcurrent", "DefaultDbase",
                           "MacroActionDial", "MacroDbaseDelete", "DebugSQL", "AdminPassword"})
    EXPECT_TRUE(stored.count(name)) << name << " not stored:\n" << exported;
}

TEST_F(AdminForms, BadPostsStoreNothing) {
  site_.Config("RootDir", "/kept");
  std::string before = ConfigExport();
  struct Case {
    const char* name;
    std::string fields;
    const char* answer;
  };
  // A missing field, a zero byte and a line end each make the page store nothing and name the
  // offending field.
  const Case cases[] = {
      {"missing field", "&rootdir=%2Fx&templatedir=&logdir=&checkfile=&censorfile=&absfileref=on",
       "<b>Nothing stored</b>: the form field tempdir is missing"},
      {"zero byte", "&rootdir=%2Fx%00y&templatedir=&logdir=&checkfile=&censorfile=&tempdir=",
       "<b>Nothing stored</b>: the form field rootdir holds a character no setting can keep"},
      {"line end", "&rootdir=%2Fx&templatedir=&logdir=a%0Ab&checkfile=&censorfile=&tempdir=",
       "<b>Nothing stored</b>: the form field logdir holds a character no setting can keep"},
  };
  for (const Case& c : cases) {
    RunResult r = Page("PROC_GENERAL", c.fields);
    EXPECT_TRUE(ShowsMenu(r.out)) << c.name;
    EXPECT_NE(r.out.find(c.answer), std::string::npos) << c.name << ":\n" << r.out;
    EXPECT_EQ(ConfigExport(), before) << c.name;
  }
  // Pages that store nothing.
  for (const char* page : {"ADMIN_ISP", "PROC_ISP", "PROC_ACTION_APPS", "ADMIN_MAIN"})
    Page(page, "&rootdir=%2Fx&maxloop=1");
  EXPECT_EQ(ConfigExport(), before);
}

TEST_F(AdminForms, ActionAppsListsBothKeysEscaped) {
  RunResult empty = Page("ADMIN_ACTION_APPS");
  EXPECT_NE(empty.out.find("<tr><td colspan=2>No Action Apps Available</td></tr>"),
            std::string::npos)
      << empty.out;
  EXPECT_NE(empty.out.find("<tr><td colspan=2>No Action Apps Installed</td></tr>"),
            std::string::npos);

  // One app under each key, with "<", brackets and "&" in the values. Each must appear
  // entity-escaped in the listing.
  Reg(site_.store(), {"set", "SOFTWARE\\Tessarine\\Action Apps", "Fax <App>", "FAX"});
  Reg(site_.store(), {"set", "SOFTWARE\\Tessarine\\Action Apps\\Installed", "FAX",
                      "/usr/lib/tsq/[[x]]&.so"});
  RunResult r = Page("ADMIN_ACTION_APPS");
  EXPECT_NE(r.out.find("<tr><td align=center><font color=white>FAX</td><td align=center><font "
                       "color=white>Fax &lt;App&gt;</td></tr>"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("<tr><td align=center><font color=white>FAX</td><td align=center><font "
                       "color=white>/usr/lib/tsq/&#91;&#91;x&#93;&#93;&amp;.so</td></tr>"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("No Action Apps"), std::string::npos);

  // With the Installed key gone, the second table falls back to its empty row.
  Reg(site_.store(), {"delete", "SOFTWARE\\Tessarine\\Action Apps\\Installed"});
  EXPECT_NE(Page("ADMIN_ACTION_APPS").out.find("<tr><td>No Action Apps Installed</td></tr>"),
            std::string::npos);
}

}  // namespace
}  // namespace tsqtest
