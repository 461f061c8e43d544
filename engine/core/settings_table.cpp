#include "engine/core/settings_table.h"

#include <cctype>

#include "engine/core/text_util.h"

namespace tsq {

namespace {

constexpr SettingInfo Text(const char* name, ConfigField field, const char* requestName,
                           const char* readBy, bool secret = false) {
  return {name, SettingKind::Text, SettingReader::Text, "", field, -1, requestName, secret, readBy};
}
constexpr SettingInfo Number(const char* name, ConfigField field, const char* readBy) {
  return {name, SettingKind::Number, SettingReader::Number, "0", field, -1, name, false, readBy};
}
constexpr SettingInfo OnOff(const char* name, ConfigField field, const char* requestName,
                            const char* readBy) {
  return {name, SettingKind::Switch, SettingReader::OnOff, "off", field, -1, requestName, false,
          readBy};
}
constexpr SettingInfo MacroOff(const char* name, int bit, const char* requestName,
                               const char* readBy) {
  return {name, SettingKind::Switch, SettingReader::MacroOff, "on", ConfigField::None, bit,
          requestName, false, readBy};
}

// Tried in this order; the first equal name decides. The bits are those of
// the macro-disabled word (config.h).
constexpr SettingInfo kSettings[] = {
    Text("LogDir", ConfigField::LogDir, "LogDir", "error log, macro log, per-request error files"),
    OnOff("MacroLog", ConfigField::MacroLog, "MacroLog", "macro log of database macros"),
    Text("ScriptDir", ConfigField::ScriptDir, nullptr, "ACTION SCRIPT"),
    Text("AbsolutePath", ConfigField::AbsolutePath, "AbsolutePath", "template loading"),
    Text("DefaultType", ConfigField::DefaultType, "DefaultType", "content-type line"),
    Text("DefaultDbase", ConfigField::DefaultDbase, "DefaultDbase", "DBASE"),
    Text("TempDir", ConfigField::TempDir, "TempDir", "ACTION temporary files"),
    Number("MaxLoop", ConfigField::MaxLoop, "EVAL WHILE"),
    {"DefaultDbaseType", SettingKind::Text, SettingReader::DbaseType, "", ConfigField::DefaultDbaseType,
     -1, "DefDbaseType", false, "DBASE (ODBC or database server)"},
    Text("SQLPort", ConfigField::ROVezaPort, nullptr, "database server client (older name of ROVezaPort)"),
    Text("ROVezaHost", ConfigField::ROVezaHost, "ROVezaHost", "database server client"),
    Text("ROVezaType", ConfigField::ROVezaType, "ROVezaType", "database server client"),
    Text("SQLUserName", ConfigField::SQLUserName, "SQLUserName", "DBASE connections"),
    Text("ROVezaPort", ConfigField::ROVezaPort, nullptr, "database server client"),
    Text("SQLPassword", ConfigField::SQLPassword, "SQLPassword", "DBASE connections", true),
    Text("CheckFile", ConfigField::CheckFile, "CheckFile", "CHECK function"),
    Number("DebugLevel", ConfigField::DebugLevel, "debug screen"),
    Text("DataSourceName", ConfigField::DataSourceName, "DataSourceName", "ODBC connections"),
    OnOff("AbsoluteFileRefs", ConfigField::AbsoluteFileRefs, "AbsoluteFileRefs", "template loading"),
    MacroOff("MacroAction", 0, "MacroAction", "ACTION with an Action App"),
    MacroOff("MacroActionScript", 1, "MacroActionScript", "ACTION SCRIPT"),
    MacroOff("MacroActionFile", 6, "MacroActionFile", "ACTION FILE"),
    MacroOff("MacroActionFileWrite", 7, "MacroActionFileWrite", "ACTION FILE WRITE"),
    MacroOff("MacroActionFileRead", 8, "MacroActionFileRead", "ACTION FILE READ"),
    MacroOff("MacroActionFileAppend", 9, "MacroActionFileAppend", "ACTION FILE APPEND"),
    MacroOff("MacroActionFileDelete", 10, "MacroActionFileDelete", "ACTION FILE DELETE"),
    MacroOff("MacroEvalMath", 12, "MacroEvalMath", "EVAL MATH"),
    MacroOff("MacroDbase", 19, "MacroDbase", "DBASE"),
    MacroOff("MacroDbaseAdd", 20, "MacroDbaseAdd", "DBASE ADD"),
    MacroOff("MacroDbaseMod", 21, "MacroDbaseMod", "DBASE MOD"),
    MacroOff("MacroDbaseDel", 22, "MacroDbaseDel", "DBASE DEL"),
    MacroOff("MacroDbaseCreate", 23, "MacroDbaseCreate", "DBASE CREATE"),
    MacroOff("MacroDbaseSQL", 24, "MacroDbaseSQL", "DBASE SQL"),
    MacroOff("MacroDbaseRemove", 25, "MacroDbaseRemove", "DBASE REMOVE"),
    MacroOff("MacroDbaseSelect", 26, "MacroDbaseSelect", "DBASE SELECT"),
    MacroOff("MacroSetCookie", 28, "MacroSetCookie", "SET COOKIE"),
    OnOff("DebugProcessTime", ConfigField::DebugProcessTime, nullptr, "debug screen"),
    OnOff("DebugMacroValues", ConfigField::DebugMacroValues, nullptr, "debug screen"),
    // The administration tools store the DBASE DEL switch under this name.
    MacroOff("MacroDbaseDelete", 22, nullptr, "DBASE DEL (name the administration pages store)"),
    // Read where they are used, not by the configuration loading.
    {"AdminPassword", SettingKind::Text, SettingReader::Text, "", ConfigField::None, -1, nullptr, true,
     "built-in administration pages (no password matches while it is empty)"},
    {"ManualAddress", SettingKind::Text, SettingReader::Text, "/tessarine/manual/", ConfigField::None,
     -1, nullptr, false, "HELP page link"},
};

// A plain decimal number: optional blanks, an optional sign, digits, and
// nothing after them.
bool IsPlainNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const size_t digits = i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  return i > digits && i == text.size();
}

}  // namespace

std::span<const SettingInfo> Settings() { return kSettings; }

const SettingInfo* FindSetting(std::string_view name) {
  for (const SettingInfo& setting : kSettings)
    if (EqualsNoCase(name, setting.name)) return &setting;
  return nullptr;
}

const SettingInfo* FindRequestSetting(std::string_view name) {
  for (const SettingInfo& setting : kSettings)
    if (setting.requestName && EqualsNoCase(name, setting.requestName)) return &setting;
  return nullptr;
}

std::string EffectiveValue(const SettingInfo& setting, std::optional<std::string_view> stored) {
  const std::string_view text = stored ? *stored : std::string_view(setting.defaultValue);
  switch (setting.reader) {
    case SettingReader::Text:
      return std::string(text);
    case SettingReader::DbaseType:
      return !stored || EqualsNoCase(text, "ODBC") ? "ODBC" : "database server";
    case SettingReader::OnOff:
      return EqualsNoCase(text, "on") ? "on" : "off";
    case SettingReader::Number:
      return std::to_string(LeadingInteger(text));
    case SettingReader::MacroOff:
      return EqualsNoCase(text, "off") ? "disabled" : "enabled";
  }
  return std::string(text);
}

std::string SettingWarning(std::string_view name, std::string_view text) {
  const SettingInfo* setting = FindSetting(name);
  if (!setting)
    return FormatText("the engine does not read a setting named \"%.*s\"",
                      static_cast<int>(name.size()), name.data());
  if (text.size() > kSettingTextLimit)
    return FormatText("%s is longer than %zu characters: the engine stops loading the "
                      "configuration at it",
                      setting->name, kSettingTextLimit);
  if (setting->kind == SettingKind::Number && !IsPlainNumber(text))
    return FormatText("%s is a number; the engine reads \"%.*s\" as %lld", setting->name,
                      static_cast<int>(text.size()), text.data(), LeadingInteger(text));
  if (setting->kind == SettingKind::Switch && !EqualsNoCase(text, "on") &&
      !EqualsNoCase(text, "off"))
    return FormatText("%s is a switch (on or off); the engine reads \"%.*s\" as %s",
                      setting->name, static_cast<int>(text.size()), text.data(),
                      EffectiveValue(*setting, text).c_str());
  return "";
}

}  // namespace tsq
