// The five configuration pages and the sheet: what they show for stored
// texts, what OK writes and in which order, and how they fail.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "admin/model/config_sheet.h"
#include "admin_fixture.h"
#include "engine/core/config.h"
#include "engine/core/settings_table.h"
#include "platform/password_hash.h"

namespace {

using namespace tsqadmin;
using tsqtest::AdminStoreTest;
using tsqtest::ValueList;

// Answers Done for every argument without running anything, so opening the sheet never launches a
// setup library.
class NoSetup : public SetupRunner {
 public:
  SetupOutcome Run(const std::string&) override { return SetupOutcome::Done; }
};

// Holds the data sources the sheet is given. available set to false makes the lister fail, so
// tests can model a driver manager that cannot be asked.
struct Sources {
  bool available = true;
  std::vector<platform::DataSource> list;
  // The lambda captures this, not a copy. Edits to list or available after Open still reach the
  // sheet, as the picker test relies on when it turns available off mid-test.
  DataSourceLister Lister() {
    return [this](std::vector<platform::DataSource>* out) {
      if (!available) return false;
      *out = list;
      return true;
    };
  }
};

class ConfigPagesTest : public AdminStoreTest {
 protected:
  // Builds a fresh sheet over whatever store points to now. The sheet reads its values (and
  // reports read failures) when built, so any store swap or PutConfig must happen before this
  // call.
  std::unique_ptr<ConfigSheet> Open() {
    return std::make_unique<ConfigSheet>(*store, dialogs, setup, sources.Lister());
  }
  NoSetup setup;
  Sources sources;
};

// ---- What the boxes show ---------------------------------------------------

struct SwitchCase {
  const char* stored;  // nullptr: no value stored
  bool macroAllowed;   // Security page (the engine disables only for "off")
  bool settingOn;      // General and Debugging pages (on only for "on")
};

// Example cases: "OFF" and "Off" turn the macro switches off but leave the settings off too.
// "yes", "1" and "" keep the macros allowed but do not turn a setting on, since only "on" in any
// case does. An absent value behaves like "yes".
TEST_F(ConfigPagesTest, BoxesShowWhatTheEngineDoesWithTheStoredText) {
  const SwitchCase cases[] = {
      {nullptr, true, false}, {"on", true, true},  {"ON", true, true},   {"off", false, false},
      {"OFF", false, false},  {"Off", false, false}, {"yes", true, false}, {"", true, false},
      {"1", true, false},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(absent)");
    dialogs.messages.clear();
    // Each case starts from an empty Config key. The fixture's store is released before a separate
    // Store on the same file deletes the key, and reopened only after the new values are put.
    std::string key = "SOFTWARE\\Tessarine\\Config";
    store = nullptr;
    ASSERT_TRUE(platform::Store(storePath).DeleteKey(platform::Hive::LocalMachine, key));
    // Recreating the key as empty matters: with the key missing, Open would report read failures,
    // and the empty-messages check below would fail.
    Put(key, {});
    if (c.stored) {
      PutConfig({{"MacroEval", c.stored}, {"macroevalmath", c.stored},
                 {"AbsoluteFileRefs", c.stored}, {"MacroLog", c.stored},
                 {"DebugMacroValues", c.stored}, {"DebugProcessTime", c.stored}});
    }
    store = std::make_unique<platform::Store>(storePath);
    auto sheet = Open();
    EXPECT_EQ(sheet->security.Allowed[kEval], c.macroAllowed);
    EXPECT_EQ(sheet->security.Allowed[kEvalMath], c.macroAllowed);
    EXPECT_TRUE(sheet->security.Allowed[kEvalWhile]);  // never stored: allowed
    EXPECT_EQ(sheet->general.AbsoluteFileRefs, c.settingOn);
    EXPECT_EQ(sheet->general.MacroLog, c.settingOn);
    EXPECT_EQ(sheet->debugging.DebugMacroValues, c.settingOn);
    EXPECT_EQ(sheet->debugging.DebugProcessTime, c.settingOn);
    EXPECT_TRUE(dialogs.messages.empty());
  }
}

// Worked levels: "7" and the 23-digit number show as 4. "0", "abc" and "-2" show as 1. " 3x" shows
// as 3, so leading space and trailing junk are tolerated. The kind is ODBC only for "ODBC" in any
// case; anything else, including "", selects the server group.
TEST_F(ConfigPagesTest, DebugLevelAndDatabaseKindShowWhatTheEngineUses) {
  const std::pair<const char*, int> levels[] = {
      {"3", 3}, {"2", 2}, {"4", 4}, {"7", 4}, {"0", 1}, {"abc", 1}, {"-2", 1},
      {" 3x", 3}, {"1", 1}, {"99999999999999999999999", 4},
  };
  for (const auto& [text, level] : levels) {
    SCOPED_TRACE(text);
    PutConfig({{"DebugLevel", text}});
    EXPECT_EQ(Open()->debugging.Level, level);
  }
  const std::pair<const char*, bool> kinds[] = {
      {"ODBC", true}, {"odbc", true}, {"ROVeza", false}, {"", false}, {"other", false},
  };
  for (const auto& [text, odbc] : kinds) {
    SCOPED_TRACE(text);
    PutConfig({{"defaultdbasetype", text}});
    auto sheet = Open();
    EXPECT_EQ(sheet->database.UseOdbc, odbc);
    // Exactly one of the two groups is enabled, and it follows UseOdbc.
    EXPECT_EQ(sheet->database.OdbcGroupEnabled(), odbc);
    EXPECT_EQ(sheet->database.ServerGroupEnabled(), !odbc);
  }
}

// Level 0 means no level is stored, while ShownLevel maps it to 1 for display. A missing kind
// still means ODBC, and every security box starts allowed.
TEST_F(ConfigPagesTest, NothingStoredShowsTheEngineDefaults) {
  auto sheet = Open();
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(sheet->debugging.Level, 0);
  EXPECT_EQ(sheet->debugging.ShownLevel(), 1);
  EXPECT_TRUE(sheet->database.UseOdbc);  // the engine uses ODBC without the value
  EXPECT_EQ(sheet->system.MaxLoop.text, "");
  for (bool allowed : sheet->security.Allowed) EXPECT_TRUE(allowed);
}

// ---- What OK writes --------------------------------------------------------

// The engine's reading of a Config key's values, as Config::Load does it.
struct EngineView {
  // The settings as the engine's ApplyValue leaves them.
  tsq::Config config;
  // A snapshot of tsq::gMacroSwitches; a set bit marks a switch the engine disables.
  uint32_t switches = 0;
};
// Resets the global switch word first, so each view starts with every macro allowed. Stops at the
// first value whose name exceeds 127 or text exceeds 255 characters, so values after it are not
// applied.
EngineView ReadAsEngine(const ValueList& values) {
  EngineView view;
  tsq::gMacroSwitches = 0;
  for (const auto& [name, text] : values) {
    if (name.size() > 127 || text.size() > 255) break;
    view.config.ApplyValue(name, text);
  }
  view.switches = tsq::gMacroSwitches;
  return view;
}

// Compares the engine's reading before and after an unedited OK rather than the texts, because the
// sheet may rewrite an odd text in a form the engine reads the same way.
TEST_F(ConfigPagesTest, OkWithoutChangesKeepsWhatTheEngineDoes) {
  // Odd texts of every kind; absent switches too (MacroDbaseSelect and the
  // rest are not stored at all).
  PutConfig({{"MacroAction", "yes"}, {"MacroActionScript", ""}, {"macrodbase", "OFF"},
             {"MacroEvalMath", "off"}, {"AbsoluteFileRefs", "yes"}, {"MacroLog", "On"},
             {"DebugLevel", "7"}, {"DebugMacroValues", "yes"}, {"DefaultType", "text/html"},
             {"MaxLoop", "12abc"}, {"LogDir", "/var/log/tsq/"}, {"SQLPassword", "s3cret"}});
  EngineView before = ReadAsEngine(ConfigValues());
  {
    auto sheet = Open();
    int refused = 0;
    // refused receives the tab that rejected its input. Accept returns false only for such a
    // refusal; write failures still give true, as the missing-store test shows.
    ASSERT_TRUE(sheet->Accept(&refused));
  }
  EXPECT_TRUE(dialogs.messages.empty());
  EngineView after = ReadAsEngine(ConfigValues());
  EXPECT_EQ(after.switches, before.switches);
  // Only the "OFF" and "off" texts disable a switch. "yes" and the empty MacroActionScript leave
  // theirs allowed.
  EXPECT_EQ(before.switches, (1u << tsq::kMacroDbase) | (1u << tsq::kMacroEvalMath));
  EXPECT_EQ(after.config.AbsoluteFileRefs, before.config.AbsoluteFileRefs);
  // "yes" is not "on", so the engine reads AbsoluteFileRefs as off, and the rewrite must keep it
  // off.
  EXPECT_FALSE(after.config.AbsoluteFileRefs);
  EXPECT_EQ(after.config.MacroLog, before.config.MacroLog);
  EXPECT_EQ(after.config.DebugMacroValues, before.config.DebugMacroValues);
  EXPECT_EQ(after.config.DebugProcessTime, before.config.DebugProcessTime);
  EXPECT_EQ(after.config.UseOdbc, before.config.UseOdbc);
  EXPECT_TRUE(after.config.UseOdbc);
  // Capped at 4 because a stored 7 is shown as level 4, and writing 4 back must still count as
  // unchanged.
  EXPECT_EQ(std::min<long long>(after.config.DebugLevel, 4),
            std::min<long long>(before.config.DebugLevel, 4));
  EXPECT_EQ(after.config.MaxLoop, before.config.MaxLoop);
  EXPECT_EQ(after.config.DefaultType, before.config.DefaultType);
  EXPECT_EQ(after.config.LogDir, before.config.LogDir);
  // The SQL password is kept as plain text, unlike the hashed AdminPassword.
  EXPECT_EQ(after.config.SQLPassword, "s3cret");
  EXPECT_EQ(Config("MaxLoop"), "12abc");  // texts are written as they stand
}

// Only SelectLevel makes DebugLevel appear in the output. AdminPassword is absent because an empty
// field writes nothing when none is stored.
TEST_F(ConfigPagesTest, OkWritesEveryValueInPageOrder) {
  {
    auto sheet = Open();
    sheet->debugging.SelectLevel(2);
    int refused = 0;
    ASSERT_TRUE(sheet->Accept(&refused));
  }
  std::vector<std::string> expected = {"DefaultType", "MaxLoop",  // System
                                       "CheckFile", "LogDir", "TempDir", "RootDir",
                                       "AbsoluteFileRefs", "MacroLog",  // General
                                       "DebugLevel", "DebugMacroValues", "DebugProcessTime"};
  // Security writes one value per entry of names::kMacroSwitches, in that order and with the
  // table's spelling.
  for (tsq::SettingId id : names::kMacroSwitches) expected.push_back(tsq::SettingName(id));
  for (const char* name : {"ROVezaType", "ROVezaPort", "ROVezaHost", "DataSourceName",
                           "DefaultDbase", "DefaultDbaseType", "SQLUserName", "SQLPassword"})
    expected.push_back(name);  // Database
  EXPECT_EQ(Names(ConfigValues()), expected);
  EXPECT_EQ(Config("DebugLevel"), "2");
  // With nothing stored, every switch is allowed and is written as "on"; settings default to
  // "off".
  EXPECT_EQ(Config("MacroSet"), "on");
  EXPECT_EQ(Config("AbsoluteFileRefs"), "off");
  EXPECT_EQ(Config("DefaultDbaseType"), "ODBC");
}

// The names are those of the shared settings table, spelt as its rows are.
TEST_F(ConfigPagesTest, EveryWrittenNameIsARowOfTheSettingsTable) {
  {
    auto sheet = Open();
    sheet->debugging.SelectLevel(3);
    // Sets a password so that AdminPassword is among the written names and is checked against the
    // table too.
    sheet->system.AdminPassword = "open sesame";
    int refused = 0;
    ASSERT_TRUE(sheet->Accept(&refused));
  }
  const std::vector<std::string> written = Names(ConfigValues());
  EXPECT_NE(std::find(written.begin(), written.end(), "AdminPassword"), written.end());
  for (const std::string& name : written) {
    const tsq::SettingInfo* setting = tsq::FindSetting(name);
    ASSERT_NE(setting, nullptr) << name << " is not in the settings table";
    // Finding the row is not enough: the written spelling must equal the row's name exactly.
    EXPECT_EQ(name, setting->name);
  }
}

// Names compare without regard to case: a value stored under another
// spelling of its name (as older configuration managers wrote them) is read,
// and OK writes it back under that spelling instead of adding a second one.
TEST_F(ConfigPagesTest, ValuesStoredUnderAnotherSpellingKeepIt) {
  // Both names differ from the table's spelling only in case ("DefaultDbase" and "MacroDbaseSQL"
  // in the table).
  PutConfig({{"DefaultDBase", "/db/old"}, {"MacroDbaseSql", "off"}});
  {
    auto sheet = Open();
    EXPECT_EQ(sheet->database.DefaultDBase.text, "/db/old");
    EXPECT_FALSE(sheet->security.Allowed[kDbaseSql]);
    int refused = 0;
    ASSERT_TRUE(sheet->Accept(&refused));
  }
  const std::vector<std::string> rewritten = Names(ConfigValues());
  // A count of zero for the table spelling shows no second value was added beside the stored one.
  EXPECT_EQ(std::count(rewritten.begin(), rewritten.end(), "DefaultDbase"), 0);
  EXPECT_EQ(std::count(rewritten.begin(), rewritten.end(), "MacroDbaseSQL"), 0);
  EXPECT_NE(std::find(rewritten.begin(), rewritten.end(), "DefaultDBase"), rewritten.end());
  EXPECT_NE(std::find(rewritten.begin(), rewritten.end(), "MacroDbaseSql"), rewritten.end());
  EXPECT_EQ(Config("MacroDbaseSql"), "off");
}

TEST_F(ConfigPagesTest, EditedValuesAreWrittenAndCancelWritesNothing) {
  // Leaving the scope destroys the sheet without Accept. The whole key, including the order of its
  // values, must stay as stored.
  PutConfig({{"LogDir", "/old/"}, {"MacroDbase", "on"}});
  {
    auto sheet = Open();
    sheet->general.LogDir.text = "/new/";
    sheet->security.Allowed[kDbase] = false;
    // Closing without OK: the sheet goes and nothing is saved.
  }
  EXPECT_EQ(ConfigValues(), (ValueList{{"LogDir", "/old/"}, {"MacroDbase", "on"}}));
  {
    auto sheet = Open();
    sheet->general.LogDir.text = "/new/";
    sheet->security.Allowed[kDbase] = false;
    // Choosing the server kind is written as the upper-case "ROVEZA".
    sheet->database.ChooseRoveza();
    sheet->general.MacroLog = true;
    int refused = 0;
    ASSERT_TRUE(sheet->Accept(&refused));
  }
  EXPECT_EQ(Config("LogDir"), "/new/");
  EXPECT_EQ(Config("MacroDbase"), "off");
  EXPECT_EQ(Config("DefaultDbaseType"), "ROVEZA");
  EXPECT_EQ(Config("MacroLog"), "on");
  // Config gives an optional; an empty one means the value is absent. With no level stored or
  // chosen, none is written.
  EXPECT_FALSE(Config("DebugLevel"));  // no level chosen, none stored
}

// ---- Limits and failures ---------------------------------------------------

TEST_F(ConfigPagesTest, EditedTextLongerThan127IsRefusedNotCut) {
  // 128 characters is one over the limit for an edited text. The whole Accept is refused before
  // anything is written, so even the unchanged values keep their stored form.
  PutConfig({{"MaxLoop", "5"}});
  auto sheet = Open();
  sheet->system.MaxLoop.text = std::string(128, '9');
  int refused = 0;
  EXPECT_FALSE(sheet->Accept(&refused));
  // refused is 1, the index of the System tab.
  EXPECT_EQ(refused, 1);  // the System tab
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], TooLongToWriteMessage("MaxLoop"));
  EXPECT_EQ(ConfigValues(), (ValueList{{"MaxLoop", "5"}}));  // nothing written

  // The refused sheet stays usable: after the text is fixed, the same sheet accepts and writes all
  // 127 characters.
  sheet->system.MaxLoop.text = std::string(127, '9');
  EXPECT_TRUE(sheet->Accept(&refused));
  EXPECT_EQ(Config("MaxLoop"), std::string(127, '9'));
}

// 300 characters is over the engine's 255-character read limit. The sheet reports it once at open,
// still shows the values after it, and writes the unedited long text back unchanged, since only
// edited texts are checked against 127.
TEST_F(ConfigPagesTest, StoredValueTooLongIsReportedOnceAndNothingIsLost) {
  // The engine stops reading at the long value; the manager still takes the
  // values after it, so that OK does not overwrite them with blanks.
  std::string longDir(300, 'd');
  PutConfig({{"LogDir", longDir}, {"MacroLog", "on"}, {"MacroDbase", "off"},
             {"DataSourceName", "Orders"}});
  auto sheet = Open();
  ASSERT_EQ(dialogs.messages.size(), 1u);  // once, not once per page
  EXPECT_EQ(dialogs.messages[0], TooLongToReadMessage("LogDir"));
  EXPECT_TRUE(sheet->general.MacroLog);
  EXPECT_FALSE(sheet->security.Allowed[kDbase]);
  EXPECT_EQ(sheet->database.DataSourceName.text, "Orders");
  int refused = 0;
  ASSERT_TRUE(sheet->Accept(&refused));  // unedited: written back whole
  EXPECT_EQ(Config("LogDir"), longDir);
  EXPECT_EQ(Config("MacroLog"), "on");
  EXPECT_EQ(Config("MacroDbase"), "off");
  EXPECT_EQ(Config("DataSourceName"), "Orders");
}

// The store file's folder does not exist. Each of the five pages reports a read failure at open.
// Accept still returns true but reports every value it could not write, and must not create the
// folder.
TEST_F(ConfigPagesTest, MissingStoreGivesReadAndWriteMessagesAndCreatesNothing) {
  std::string missing = dir.path() + "/none/registry.db";
  store = std::make_unique<platform::Store>(missing);
  auto sheet = Open();
  EXPECT_EQ(dialogs.messages, std::vector<std::string>(5, kReadFailedMessage));
  EXPECT_EQ(sheet->general.LogDir.text, "");
  dialogs.messages.clear();
  int refused = 0;
  EXPECT_TRUE(sheet->Accept(&refused));
  // One message per value: 2 System, 6 General, 2 Debugging, 24 Security,
  // 8 Database.
  EXPECT_EQ(dialogs.messages, std::vector<std::string>(42, kWriteFailedMessage));
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/none"));
}

// An existing store without the Config key gives the same counts as a missing store: 5 read
// messages and 42 write messages. SaveAll writes nothing and does not recreate the key.
TEST_F(ConfigPagesTest, ConfigKeyMissingInAnExistingStore) {
  store = nullptr;
  ASSERT_TRUE(platform::Store(storePath).DeleteKey(platform::Hive::LocalMachine,
                                                   "SOFTWARE\\Tessarine\\Config"));
  store = std::make_unique<platform::Store>(storePath);
  auto sheet = Open();
  EXPECT_EQ(dialogs.messages.size(), 5u);
  dialogs.messages.clear();
  sheet->SaveAll();
  EXPECT_EQ(dialogs.messages.size(), 42u);
  EXPECT_TRUE(ConfigValues().empty());
}

// ---- The System page's password --------------------------------------------

TEST_F(ConfigPagesTest, WebPasswordIsStoredAsASaltedHashAndEmptyKeepsTheStoredOne) {
  // An empty password field keeps the stored text as it is. A typed password is stored as a
  // "$y$"-prefixed hash that PasswordMatchesHash accepts only for that exact password. Hashing the
  // same password again gives a different text.
  PutConfig({{"AdminPassword", "$y$stored"}});
  {
    auto sheet = Open();
    EXPECT_EQ(sheet->system.AdminPassword, "");  // never shows what is stored
    sheet->SaveAll();
  }
  EXPECT_EQ(Config("AdminPassword"), "$y$stored");
  {
    auto sheet = Open();
    sheet->system.AdminPassword = "open sesame";
    sheet->SaveAll();
  }
  std::string first = Config("AdminPassword").value_or("");
  EXPECT_EQ(first.rfind("$y$", 0), 0u) << first;
  EXPECT_EQ(first.find("open sesame"), std::string::npos);
  EXPECT_TRUE(platform::PasswordMatchesHash("open sesame", first));
  EXPECT_FALSE(platform::PasswordMatchesHash("open sesame!", first));
  {
    auto sheet = Open();
    sheet->system.AdminPassword = "open sesame";
    sheet->SaveAll();
  }
  EXPECT_NE(Config("AdminPassword"), first);  // a fresh salt every time
}

// ---- Buttons -----------------------------------------------------------------

TEST_F(ConfigPagesTest, FolderAndFileBrowsers) {
  auto sheet = Open();
  GeneralPage& page = sheet->general;
  // Queue sets the answer for the next dialog. A chosen folder gains a trailing slash
  // ("/data/logs" becomes "/data/logs/"), but "/" stays "/" without a second slash. Cancelling
  // leaves the field as it was.
  dialogs.Queue("/data/logs");
  page.BrowseLogDir();
  EXPECT_EQ(page.LogDir.text, "/data/logs/");
  EXPECT_EQ(dialogs.folderTitles.back(), kLogDirBrowseTitle);
  dialogs.Queue("/");
  page.BrowseRootDir();
  EXPECT_EQ(page.RootDir.text, "/");
  dialogs.Queue(std::nullopt);
  page.BrowseTempDir();
  EXPECT_EQ(page.TempDir.text, "");  // cancelled: unchanged

  // The check-file picker keeps the full path as chosen, with no slash added.
  dialogs.Queue("/srv/site/check.tsq");
  page.BrowseCheckFile();
  EXPECT_EQ(page.CheckFile.text, "/srv/site/check.tsq");
  EXPECT_EQ(dialogs.fileRequests.back().filter, kCheckFileFilter);
  EXPECT_EQ(dialogs.fileRequests.back().defaultExtension, "tsq");
  dialogs.Queue(std::nullopt);
  page.BrowseCheckFile();
  EXPECT_EQ(page.CheckFile.text, "/srv/site/check.tsq");
}

// Worked cases: the "(*.db)" in the driver description gives "Orders (*.db)|*.db||". "Nested" uses
// "(*.mdb)" and not "(a)". No parentheses, a group at the very start, an unknown name or a name
// differing only in case ("orders") all fall back to "*.*".
TEST_F(ConfigPagesTest, DatabaseFileFilterFromTheDriverDescription) {
  std::vector<platform::DataSource> list = {
      {"Orders", "Paradox Driver (*.db)"}, {"Plain", "SQLite3"},
      {"Leading", "(*.x)"},                {"Nested", "Driver (a) (*.mdb)"},
  };
  const std::pair<const char*, const char*> cases[] = {
      {"Orders", "Orders (*.db)|*.db||"},    {"Plain", "Plain |*.*||"},
      {"orders", "orders |*.*||"},           {"Leading", "Leading |*.*||"},
      {"Nested", "Nested (*.mdb)|*.mdb||"},  {"Unknown", "Unknown |*.*||"},
  };
  for (const auto& [name, filter] : cases) EXPECT_EQ(DatabaseFileFilter(name, list), filter);
}

TEST_F(ConfigPagesTest, DataSourceAndDatabaseFilePickers) {
  // The offered list comes back sorted by name and without the source whose name is empty.
  sources.list = {{"Zeta", "SQLite3"}, {"Orders", "Paradox Driver (*.db)"}, {"", "x"}};
  auto sheet = Open();
  DBPage& page = sheet->database;
  dialogs.Queue("Orders");
  page.SelectDataSource();
  EXPECT_EQ(dialogs.offeredSources, (std::vector<std::string>{"Orders", "Zeta"}));
  EXPECT_EQ(page.DataSourceName.text, "Orders");
  dialogs.Queue(std::nullopt);
  page.SelectDataSource();
  EXPECT_EQ(page.DataSourceName.text, "Orders");

  // The name is trimmed of trailing spaces before the driver is looked up, and the trimmed text is
  // stored back in the field.
  page.DataSourceName.text = "Orders  ";
  dialogs.Queue("/data/orders.db");
  page.SelectDatabaseFile();
  EXPECT_EQ(page.DataSourceName.text, "Orders");  // trimmed
  EXPECT_EQ(dialogs.fileRequests.back().title, kDatabaseFileTitle);
  EXPECT_EQ(dialogs.fileRequests.back().filter, "Orders (*.db)|*.db||");
  EXPECT_EQ(page.DefaultDBase.text, "/data/orders.db");
  EXPECT_TRUE(dialogs.messages.empty());

  // When the lister fails, one message is shown and the filter falls back to "*.*". Cancelling the
  // file dialog keeps the earlier database file.
  sources.available = false;  // the driver manager cannot be asked
  dialogs.Queue(std::nullopt);
  page.SelectDatabaseFile();
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{kDataSourcesUnavailableMessage});
  EXPECT_EQ(dialogs.fileRequests.back().filter, "Orders |*.*||");
  EXPECT_EQ(page.DefaultDBase.text, "/data/orders.db");
}

TEST_F(ConfigPagesTest, DebugLevelButtonsAndDescriptions) {
  auto sheet = Open();
  DebugPage& page = sheet->debugging;
  // With no level chosen, the page shows level 1's description.
  EXPECT_STREQ(DebugLevelDescription(page.ShownLevel()),
               "No error messages to screen.\nAll errors are logged in errorLog.tsq");
  page.SelectLevel(3);
  EXPECT_EQ(page.ShownLevel(), 3);
  EXPECT_STREQ(DebugLevelDescription(3),
               "Critical errors, and syntax errors are displayed to the screen.");
}

// MacroAction off disables the Action group, including A:FILE even though MacroActionFile is on,
// yet the file boxes stay enabled. MacroEval off disables EVAL MATH and WHILE but keeps their
// check marks. MasterClicked re-applies the rule for one master box after its check changes.
TEST_F(ConfigPagesTest, SecurityEnablingRules) {
  PutConfig({{"MacroAction", "off"}, {"MacroActionFile", "on"}, {"MacroEval", "off"},
             {"MacroSet", "on"}});
  auto sheet = Open();
  SecurityPage& page = sheet->security;
  page.ApplyAllRules();
  // The A:FILE rule runs after the Action rule.
  EXPECT_FALSE(page.Enabled[kActionFile]);
  EXPECT_FALSE(page.Enabled[kActionApp]);
  EXPECT_FALSE(page.Enabled[kActionScript]);
  EXPECT_FALSE(page.GroupEnabled[kActionGroup]);
  for (SecuritySwitch box : {kFileRead, kActionCopy, kFileWrite, kFileAppend, kFileDelete})
    EXPECT_TRUE(page.Enabled[box]);
  EXPECT_TRUE(page.GroupEnabled[kFileGroup]);
  EXPECT_FALSE(page.Enabled[kEvalMath]);
  EXPECT_FALSE(page.Enabled[kEvalWhile]);
  EXPECT_TRUE(page.Allowed[kEvalMath]);  // disabling keeps the check mark
  EXPECT_TRUE(page.Enabled[kSetCookie]);

  page.Allowed[kAction] = true;
  page.Allowed[kActionFile] = false;
  page.MasterClicked(kAction);
  EXPECT_TRUE(page.Enabled[kActionFile]);
  EXPECT_FALSE(page.Enabled[kFileRead]);
  page.Allowed[kDbase] = false;
  // Unchecking the Dbase master disables all seven of its boxes and their group.
  page.MasterClicked(kDbase);
  for (SecuritySwitch box : {kDbaseSelect, kDbaseAdd, kDbaseRemove, kDbaseMod, kDbaseDelete,
                             kDbaseCreate, kDbaseSql})
    EXPECT_FALSE(page.Enabled[box]);
  EXPECT_FALSE(page.GroupEnabled[kDbaseGroup]);
}

}  // namespace
