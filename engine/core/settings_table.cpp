/*
 * Describes the configuration settings in one constant table. Each row gives a name's kind, how
 * the engine reads its text, its default, the config field or macro-disabled bit it fills, the
 * name a request may use, and where it is read. Lookups scan the table by setting name or request
 * name, case-insensitively, while Setting() indexes it by id, which compile-time checks keep
 * valid. EffectiveValue turns a stored text, or the default when nothing is stored, into what the
 * engine makes of it. SettingWarning applies the same readings to tell an administrator when a
 * stored value will not be read as written.
 */
#include "engine/core/settings_table.h"

#include <cctype>
#include <iterator>

#include "engine/core/text_util.h"

namespace tsq {

namespace {

using Id = SettingId;

// Text settings start empty. Their request name may differ from the setting name or be nullptr,
// and `secret` is set for SQLPassword and AdminPassword.
constexpr SettingInfo Text(Id id, const char* name, ConfigField field, const char* requestName,
                           const char* readBy, bool secret = false) {
  return {id, name, SettingKind::Text, SettingReader::Text, "", field, -1, requestName, secret,
          readBy};
}
// Number settings default to "0" and are known to requests by their own name.
constexpr SettingInfo Number(Id id, const char* name, ConfigField field, const char* readBy) {
  return {id, name, SettingKind::Number, SettingReader::Number, "0", field, -1, name, false,
          readBy};
}
// On/off settings default to "off", so only a stored "on" turns them on.
constexpr SettingInfo OnOff(Id id, const char* name, ConfigField field, const char* requestName,
                            const char* readBy) {
  return {id, name, SettingKind::Switch, SettingReader::OnOff, "off", field, -1, requestName, false,
          readBy};
}
// Macro switches fill bit `bit` of the macro-disabled word instead of a config field, and default
// to "on", that is, enabled.
constexpr SettingInfo MacroOff(Id id, const char* name, int bit, const char* requestName,
                               const char* readBy) {
  return {id, name, SettingKind::Switch, SettingReader::MacroOff, "on", ConfigField::None, bit,
          requestName, false, readBy};
}
// A name the engine does not read: the administration tools store it and
// show it back. `defaultValue` is what they show while nothing is stored.
constexpr SettingInfo ToolsOnly(Id id, const char* name, SettingKind kind,
                                const char* defaultValue) {
  // These rows have no config field, bit or request name, so FindRequestSetting never returns them
  // and EffectiveValue reports them as not read.
  return {id, name, kind, SettingReader::None, defaultValue, ConfigField::None, -1, nullptr, false,
          "stored for the administration tools; the engine does not read it"};
}

// Tried in this order; the first equal name decides. The bits are those of
// the macro-disabled word (config.h).
constexpr SettingInfo kSettings[] = {
    Text(Id::LogDir, "LogDir", ConfigField::LogDir, "LogDir",
         "error log, macro log, per-request error files"),
    OnOff(Id::MacroLog, "MacroLog", ConfigField::MacroLog, "MacroLog",
          "macro log of database macros"),
    Text(Id::ScriptDir, "ScriptDir", ConfigField::ScriptDir, nullptr, "ACTION SCRIPT"),
    Text(Id::AbsolutePath, "AbsolutePath", ConfigField::AbsolutePath, "AbsolutePath",
         "template loading"),
    Text(Id::DefaultType, "DefaultType", ConfigField::DefaultType, "DefaultType",
         "content-type line"),
    Text(Id::DefaultDbase, "DefaultDbase", ConfigField::DefaultDbase, "DefaultDbase", "DBASE"),
    Text(Id::TempDir, "TempDir", ConfigField::TempDir, "TempDir", "ACTION temporary files"),
    Number(Id::MaxLoop, "MaxLoop", ConfigField::MaxLoop, "EVAL WHILE"),
    {Id::DefaultDbaseType, "DefaultDbaseType", SettingKind::Text, SettingReader::DbaseType, "",
     ConfigField::DefaultDbaseType, -1, "DefDbaseType", false, "DBASE (ODBC or database server)"},
    Text(Id::SQLPort, "SQLPort", ConfigField::ROVezaPort, nullptr,
         "database server client (older name of ROVezaPort)"),
    Text(Id::ROVezaHost, "ROVezaHost", ConfigField::ROVezaHost, "ROVezaHost",
         "database server client"),
    Text(Id::ROVezaType, "ROVezaType", ConfigField::ROVezaType, "ROVezaType",
         "database server client"),
    Text(Id::SQLUserName, "SQLUserName", ConfigField::SQLUserName, "SQLUserName",
         "DBASE connections"),
    Text(Id::ROVezaPort, "ROVezaPort", ConfigField::ROVezaPort, nullptr, "database server client"),
    Text(Id::SQLPassword, "SQLPassword", ConfigField::SQLPassword, "SQLPassword",
         "DBASE connections", true),
    Text(Id::CheckFile, "CheckFile", ConfigField::CheckFile, "CheckFile", "CHECK function"),
    Number(Id::DebugLevel, "DebugLevel", ConfigField::DebugLevel, "debug screen"),
    Text(Id::DataSourceName, "DataSourceName", ConfigField::DataSourceName, "DataSourceName",
         "ODBC connections"),
    OnOff(Id::AbsoluteFileRefs, "AbsoluteFileRefs", ConfigField::AbsoluteFileRefs,
          "AbsoluteFileRefs", "template loading"),
    MacroOff(Id::MacroAction, "MacroAction", 0, "MacroAction", "ACTION with an Action App"),
    MacroOff(Id::MacroActionScript, "MacroActionScript", 1, "MacroActionScript", "ACTION SCRIPT"),
    MacroOff(Id::MacroActionFile, "MacroActionFile", 6, "MacroActionFile", "ACTION FILE"),
    MacroOff(Id::MacroActionFileWrite, "MacroActionFileWrite", 7, "MacroActionFileWrite",
             "ACTION FILE WRITE"),
    MacroOff(Id::MacroActionFileRead, "MacroActionFileRead", 8, "MacroActionFileRead",
             "ACTION FILE READ"),
    MacroOff(Id::MacroActionFileAppend, "MacroActionFileAppend", 9, "MacroActionFileAppend",
             "ACTION FILE APPEND"),
    MacroOff(Id::MacroActionFileDelete, "MacroActionFileDelete", 10, "MacroActionFileDelete",
             "ACTION FILE DELETE"),
    MacroOff(Id::MacroEvalMath, "MacroEvalMath", 12, "MacroEvalMath", "EVAL MATH"),
    MacroOff(Id::MacroDbase, "MacroDbase", 19, "MacroDbase", "DBASE"),
    MacroOff(Id::MacroDbaseAdd, "MacroDbaseAdd", 20, "MacroDbaseAdd", "DBASE ADD"),
    MacroOff(Id::MacroDbaseMod, "MacroDbaseMod", 21, "MacroDbaseMod", "DBASE MOD"),
    MacroOff(Id::MacroDbaseDel, "MacroDbaseDel", 22, "MacroDbaseDel", "DBASE DEL"),
    MacroOff(Id::MacroDbaseCreate, "MacroDbaseCreate", 23, "MacroDbaseCreate", "DBASE CREATE"),
    MacroOff(Id::MacroDbaseSQL, "MacroDbaseSQL", 24, "MacroDbaseSQL", "DBASE SQL"),
    MacroOff(Id::MacroDbaseRemove, "MacroDbaseRemove", 25, "MacroDbaseRemove", "DBASE REMOVE"),
    MacroOff(Id::MacroDbaseSelect, "MacroDbaseSelect", 26, "MacroDbaseSelect", "DBASE SELECT"),
    MacroOff(Id::MacroSetCookie, "MacroSetCookie", 28, "MacroSetCookie", "SET COOKIE"),
    OnOff(Id::DebugProcessTime, "DebugProcessTime", ConfigField::DebugProcessTime, nullptr,
          "debug screen"),
    OnOff(Id::DebugMacroValues, "DebugMacroValues", ConfigField::DebugMacroValues, nullptr,
          "debug screen"),
    // The administration tools store the DBASE DEL switch under this name.
    MacroOff(Id::MacroDbaseDelete, "MacroDbaseDelete", 22, nullptr,
             "DBASE DEL (name the administration pages store)"),
    // Read where they are used, not by the configuration loading.
    {Id::AdminPassword, "AdminPassword", SettingKind::Text, SettingReader::Text, "",
     ConfigField::None, -1, nullptr, true,
     "built-in administration pages (no password matches while it is empty)"},
    {Id::ManualAddress, "ManualAddress", SettingKind::Text, SettingReader::Text,
     "/tessarine/manual/", ConfigField::None, -1, nullptr, false, "HELP page link"},
    // Bounds of one request, so that no request holds a web-server process
    // or its memory without end; a template cannot change them.
    {Id::MaxPostSize, "MaxPostSize", SettingKind::Number, SettingReader::Number, "16777216",
     ConfigField::MaxPostSize, -1, nullptr, false,
     "CGI input (largest POST body in bytes; below 1 the default)"},
    {Id::MaxRequestSeconds, "MaxRequestSeconds", SettingKind::Number, SettingReader::Number, "30",
     ConfigField::MaxRequestSeconds, -1, nullptr, false,
     "run sequence (longest running time in seconds; 0 or less no limit)"},
    // The administration pages and the configuration manager write these
    // too; the engine reads none of them. The macro switches default to
    // "on", as the configuration manager shows an absent switch.
    ToolsOnly(Id::RootDir, "RootDir", SettingKind::Text, ""),
    ToolsOnly(Id::CensorFile, "CensorFile", SettingKind::Text, ""),
    ToolsOnly(Id::MaxConcurrent, "MaxConcurrent", SettingKind::Number, ""),
    ToolsOnly(Id::DebugSQL, "DebugSQL", SettingKind::Switch, "off"),
    ToolsOnly(Id::DebugEnvironmentVariable, "DebugEnvironmentVariable", SettingKind::Switch, "off"),
    ToolsOnly(Id::MacroActionApp, "MacroActionApp", SettingKind::Switch, "on"),
    ToolsOnly(Id::MacroActionDial, "MacroActionDial", SettingKind::Switch, "on"),
    ToolsOnly(Id::MacroActionFax, "MacroActionFax", SettingKind::Switch, "on"),
    ToolsOnly(Id::MacroActionEmail, "MacroActionEmail", SettingKind::Switch, "on"),
    ToolsOnly(Id::MacroActionPrint, "MacroActionPrint", SettingKind::Switch, "on"),
    ToolsOnly(Id::MacroActionCopy, "MacroActionCopy", SettingKind::Switch, "on"),
    ToolsOnly(Id::MacroEval, "MacroEval", SettingKind::Switch, "on"),
    ToolsOnly(Id::MacroEvalWhile, "MacroEvalWhile", SettingKind::Switch, "on"),
    ToolsOnly(Id::MacroGetData, "MacroGetData", SettingKind::Switch, "on"),
    ToolsOnly(Id::MacroSet, "MacroSet", SettingKind::Switch, "on"),
    ToolsOnly(Id::MacroSetVariable, "MacroSetVariable", SettingKind::Switch, "on"),
};

// Every row sits at its id, so that Setting() is an index.
constexpr bool RowsSitAtTheirIds() {
  for (size_t i = 0; i < std::size(kSettings); ++i)
    if (static_cast<size_t>(kSettings[i].id) != i) return false;
  return true;
}
// A row inserted out of id order stops the build, so Setting() cannot return another setting's
// row.
static_assert(RowsSitAtTheirIds(), "a row of kSettings is not at its SettingId");
// Together with the check above, this gives the table exactly one row for each id from 0 through
// MacroSetVariable.
static_assert(static_cast<size_t>(Id::MacroSetVariable) + 1 == std::size(kSettings),
              "every SettingId has its row");

// A plain decimal number: optional blanks, an optional sign, digits, and
// nothing after them.
bool IsPlainNumber(std::string_view text) {
  // " -12" and "+7" pass; "12 ", "1.5", "-" and "" fail, so a trailing blank also fails.
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  // Digits are counted from here, so a sign on its own has none and fails.
  const size_t digits = i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  return i > digits && i == text.size();
}

}  // namespace

// Returns the whole table, in id order.
std::span<const SettingInfo> Settings() { return kSettings; }

// A plain index, valid for every declared SettingId because of the compile-time checks above.
const SettingInfo& Setting(SettingId id) { return kSettings[static_cast<size_t>(id)]; }

// Compares case-insensitively with the id's name, so "maxloop" is MaxLoop.
bool IsSetting(std::string_view name, SettingId id) { return EqualsNoCase(name, SettingName(id)); }

// Only "on" in any case is on, and only "off" disables, so a text like "yes" is off for an OnOff
// setting yet leaves a macro switch enabled.
bool SwitchIsOn(std::string_view text) { return EqualsNoCase(text, "on"); }
bool SwitchDisables(std::string_view text) { return EqualsNoCase(text, "off"); }

const SettingInfo* FindSetting(std::string_view name) {
  // Only the setting's own name is matched, so MacroDbaseDel and MacroDbaseDelete are found as
  // separate rows although both set bit 22.
  for (const SettingInfo& setting : kSettings)
    if (EqualsNoCase(name, setting.name)) return &setting;
  return nullptr;
}

const SettingInfo* FindRequestSetting(std::string_view name) {
  // Rows with a null request name are skipped, and a request name can differ from the setting's:
  // "DefDbaseType" finds DefaultDbaseType, while "ScriptDir" finds nothing.
  for (const SettingInfo& setting : kSettings)
    if (setting.requestName && EqualsNoCase(name, setting.requestName)) return &setting;
  return nullptr;
}

std::string EffectiveValue(const SettingInfo& setting, std::optional<std::string_view> stored) {
  // When nothing is stored, the row's default text is read in its place.
  const std::string_view text = stored ? *stored : std::string_view(setting.defaultValue);
  switch (setting.reader) {
    case SettingReader::Text:
      return std::string(text);
    case SettingReader::DbaseType:
      // Nothing stored, or "odbc" in any case, gives "ODBC"; every other stored text, an empty one
      // included, gives "database server".
      return !stored || EqualsNoCase(text, "ODBC") ? "ODBC" : "database server";
    case SettingReader::OnOff:
      return SwitchIsOn(text) ? "on" : "off";
    case SettingReader::Number:
      // Formatted from LeadingInteger, the same reading SettingWarning quotes for a text that is
      // not a plain number.
      return std::to_string(LeadingInteger(text));
    case SettingReader::MacroOff:
      // "off" in any case disables; a missing value falls back to the default "on" and so is
      // enabled.
      return SwitchDisables(text) ? "disabled" : "enabled";
    case SettingReader::None:
      return "(not read by the engine)";
  }
  // Reached only for a reader value outside the enumerators; the text is returned unchanged.
  return std::string(text);
}

// Checks run in this order, and the first that applies gives the only warning: unknown name,
// overlong text, a name the engine ignores, then a number or switch text the engine reads
// differently. An empty string means no warning.
std::string SettingWarning(std::string_view name, std::string_view text) {
  const SettingInfo* setting = FindSetting(name);
  // The name is looked up case-insensitively, while the messages below give the table's spelling.
  if (!setting)
    return FormatText("the engine does not read a setting named \"%.*s\"",
                      static_cast<int>(name.size()), name.data());
  // This is tested before the kind, so an overlong number gets only this warning.
  if (text.size() > kSettingTextLimit)
    return FormatText("%s is longer than %zu characters: the engine stops loading the "
                      "configuration at it",
                      setting->name, kSettingTextLimit);
  // A name the tools keep is still one the engine ignores: storing
  // MacroEval "off" by hand disables nothing, and the administrator hears so.
  if (!EngineReads(*setting))
    return FormatText("the engine does not read %s; only the administration tools keep it",
                      setting->name);
  // MaxLoop stored as "10 " warns, since the trailing blank makes it not a plain number.
  if (setting->kind == SettingKind::Number && !IsPlainNumber(text))
    return FormatText("%s is a number; the engine reads \"%.*s\" as %lld", setting->name,
                      static_cast<int>(text.size()), text.data(), LeadingInteger(text));
  // "yes" stored for MacroAction is reported as read as "enabled", and for MacroLog as "off".
  if (setting->kind == SettingKind::Switch && !SwitchIsOn(text) && !SwitchDisables(text))
    return FormatText("%s is a switch (on or off); the engine reads \"%.*s\" as %s",
                      setting->name, static_cast<int>(text.size()), text.data(),
                      EffectiveValue(*setting, text).c_str());
  return "";
}

}  // namespace tsq
