/*
 * Checks how tsq::Config turns a setting's name and text into its fields and into the process-wide
 * macro switch bits in tsq::gMacroSwitches. ApplyValue is the loading path for names the engine
 * reads. ApplyRequestSetting is the narrower path a template's SET uses, and its bool tells
 * whether the name was accepted. MacroDisabled reads the shared bits back for one macro constant.
 * Because those bits outlive a test, each test clears them before it runs.
 */
#include "engine/core/config.h"

#include <gtest/gtest.h>

#include "engine/core/settings_table.h"

namespace {

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // gMacroSwitches is global and outlives a test, so zeroing it keeps a switch turned off by one
    // test from disabling macros in the next.
    tsq::gMacroSwitches = 0;
  }
  // gtest builds the fixture anew for each test, so this Config starts at its defaults; tests that
  // need several independent loads make their own.
  tsq::Config config;
};

TEST_F(ConfigTest, DefaultsBeforeLoading) {
  // Before loading, CurrentTemplatePath holds a fixed label rather than a path, and UseOdbc starts
  // true, so ODBC is the default database type.
  EXPECT_EQ(config.CurrentTemplatePath, "TSQ Initialization");
  EXPECT_EQ(config.MaxLoop, 0);
  EXPECT_EQ(config.DebugLevel, 0);
  EXPECT_TRUE(config.UseOdbc);
  EXPECT_EQ(config.AbsolutePath, "");
  EXPECT_EQ(tsq::gMacroSwitches, 0u);
}

TEST_F(ConfigTest, NumbersSwitchesAndTypes) {
  struct Case {
    const char* name;
    const char* text;
    std::function<bool(const tsq::Config&)> holds;
  };
  // Numbers take leading digits after blanks and a sign ("3x" gives 3, "x3" leaves 0, " +40" gives
  // 40), and names match in any case. A switch turns on for "on" in any case but not for "1".
  // SQLPort and ROVezaPort both fill ROVezaPort, and RootDir changes neither AbsolutePath nor
  // LogDir.
  const Case cases[] = {
      {"DebugLevel", "3x", [](auto& c) { return c.DebugLevel == 3; }},
      {"debuglevel", "x3", [](auto& c) { return c.DebugLevel == 0; }},
      {"MaxLoop", " +40", [](auto& c) { return c.MaxLoop == 40; }},
      {"MacroLog", "On", [](auto& c) { return c.MacroLog; }},
      {"MacroLog", "1", [](auto& c) { return !c.MacroLog; }},
      {"AbsoluteFileRefs", "ON", [](auto& c) { return c.AbsoluteFileRefs; }},
      {"DefaultDbaseType", "odbc", [](auto& c) { return c.UseOdbc; }},
      {"DefaultDbaseType", "ROVeza", [](auto& c) { return !c.UseOdbc && c.DefaultDbaseType == "ROVeza"; }},
      {"SQLPort", "7000", [](auto& c) { return c.ROVezaPort == "7000"; }},
      {"ROVezaPort", "7001", [](auto& c) { return c.ROVezaPort == "7001"; }},
      {"absolutepath", "/srv/t", [](auto& c) { return c.AbsolutePath == "/srv/t"; }},
      {"RootDir", "/x", [](auto& c) { return c.AbsolutePath.empty() && c.LogDir.empty(); }},
  };
  for (const Case& c : cases) {
    // A new Config per row means one row's value can never satisfy the next row's predicate.
    tsq::Config fresh;
    fresh.ApplyValue(c.name, c.text);
    EXPECT_TRUE(c.holds(fresh)) << c.name << "=" << c.text;
  }
}

TEST_F(ConfigTest, MacroSwitchDisablesOnlyOnOff) {
  struct Case {
    const char* text;
    bool disabled;
  };
  for (Case c : {Case{"off", true}, Case{"OFF", true}, Case{"on", false}, Case{"no", false},
                 Case{"", false}}) {
    // Switching off first makes each text a test of turning it back on: only "off", in any case,
    // keeps it disabled, while "no" and empty text re-enable it.
    config.ApplyValue("MacroAction", "Off");
    config.ApplyValue("MacroAction", c.text);
    EXPECT_EQ(tsq::MacroDisabled(tsq::kMacroAction), c.disabled) << c.text;
    // ACTION FILE and SCRIPT keep their own switches.
    EXPECT_FALSE(tsq::MacroDisabled(tsq::kMacroActionFile));
    EXPECT_FALSE(tsq::MacroDisabled(tsq::kMacroActionScript));
  }
}

// The names only the administration tools keep change nothing, whatever
// their text, and a template's SET cannot reach them either.
TEST_F(ConfigTest, NamesOnlyTheToolsKeepChangeNothing) {
  // Pins MacroEval as a tools-only name, so the loop below is known to check at least one setting.
  ASSERT_FALSE(tsq::EngineReads(tsq::Setting(tsq::SettingId::MacroEval)));
  for (const tsq::SettingInfo& setting : tsq::Settings()) {
    if (tsq::EngineReads(setting)) continue;
    // One text for each kind of parser a name could reach: a switch word either way, a number and
    // a path.
    for (const char* text : {"off", "on", "7", "/srv"}) {
      tsq::Config fresh;
      fresh.ApplyValue(setting.name, text);
      EXPECT_FALSE(fresh.ApplyRequestSetting(setting.name, text)) << setting.name;
      EXPECT_EQ(tsq::gMacroSwitches, 0u) << setting.name << "=" << text;
      EXPECT_TRUE(fresh.LogDir.empty() && fresh.AbsolutePath.empty() && fresh.MaxLoop == 0 &&
                  fresh.DebugLevel == 0 && !fresh.MacroLog && !fresh.DebugMacroValues &&
                  fresh.UseOdbc)
          << setting.name << "=" << text;
    }
  }
}

TEST_F(ConfigTest, LongerDeleteSwitchNameIsAccepted) {
  // Both spellings set the same kMacroDbaseDel bit: turned off through the long name, back on
  // through the short one.
  config.ApplyValue("MacroDbaseDelete", "off");
  EXPECT_TRUE(tsq::MacroDisabled(tsq::kMacroDbaseDel));
  config.ApplyValue("MacroDbaseDel", "on");
  EXPECT_FALSE(tsq::MacroDisabled(tsq::kMacroDbaseDel));
}

}  // namespace

namespace {

TEST(RequestSettings, OnlyTheNamesATemplateMayChange) {
  // Not in the fixture, so the shared switch bits are cleared here by hand.
  tsq::gMacroSwitches = 0;
  tsq::Config config;
  // The short name "defdbasetype" is accepted from a template and clears UseOdbc for a non-ODBC
  // type. The long name DefaultDbaseType is refused, so UseOdbc stays false.
  EXPECT_TRUE(config.ApplyRequestSetting("defdbasetype", "ROVeza"));
  EXPECT_EQ(config.DefaultDbaseType, "ROVeza");
  EXPECT_FALSE(config.UseOdbc);
  EXPECT_FALSE(config.ApplyRequestSetting("DefaultDbaseType", "ODBC"));
  EXPECT_FALSE(config.UseOdbc);
  // Names loading accepts but a template may not change, plus an unknown one. Each returns false,
  // and the fields checked below keep their defaults.
  for (const char* fixed : {"ScriptDir", "SQLPort", "ROVezaPort", "DebugProcessTime",
                            "DebugMacroValues", "MacroDbaseDelete", "NoSuchName"}) {
    EXPECT_FALSE(config.ApplyRequestSetting(fixed, "on")) << fixed;
  }
  EXPECT_EQ(config.ScriptDir, "");
  EXPECT_FALSE(config.DebugProcessTime);
  // The request path parses numbers the same way: "12x" gives 12.
  EXPECT_TRUE(config.ApplyRequestSetting("MaxLoop", "12x"));
  EXPECT_EQ(config.MaxLoop, 12);
  EXPECT_TRUE(config.ApplyRequestSetting("MacroEvalMath", "off"));
  EXPECT_TRUE(tsq::MacroDisabled(tsq::kMacroEvalMath));
  // As with ApplyValue, only "off" disables, and "no" turns the macro back on.
  EXPECT_TRUE(config.ApplyRequestSetting("MacroEvalMath", "no"));
  EXPECT_FALSE(tsq::MacroDisabled(tsq::kMacroEvalMath));
}

}  // namespace
