// The one table of the installation's settings: the values stored under
// SOFTWARE\Tessarine\Config, with their defaults, their kind and how the
// engine reads each. The engine's configuration loading, tsqreg, the
// built-in administration pages, the configuration manager (tsqadmin) and
// the manual's test all take the names from here: a program names a
// setting by its SettingId and gets the text from SettingName. Adding a
// setting is one SettingId here and one row at the same place in
// settings_table.cpp (and, when the engine keeps it in its Config record,
// one field there). The table also holds the names only the administration
// tools store; their reader is None.
//
// This library depends on nothing but the standard library and the text
// helpers, so that tools link it without the rest of the engine.
#ifndef TSQ_ENGINE_CORE_SETTINGS_TABLE_H
#define TSQ_ENGINE_CORE_SETTINGS_TABLE_H

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tsq {

// What an administrator writes.
enum class SettingKind {
  Text,    // any text
  Number,  // a decimal number
  Switch,  // "on" or "off"
};

// How the engine turns the stored text into what it uses.
enum class SettingReader {
  Text,       // the text as written
  DbaseType,  // the text as written; "ODBC" in any case selects ODBC, any
              // other text the database server
  OnOff,      // on when the text is "on" in any case, off for any other text
  Number,     // the decimal number at the start of the text; 0 when none
  MacroOff,   // the macro is disabled when the text is "Off" in any case,
              // enabled for any other text
  None,       // the engine does not read it: stored for the administration
              // tools, which show it back
};

// The Config record's field a setting fills (Text, DbaseType, OnOff and
// Number readers); None for settings that are read where they are used.
enum class ConfigField {
  None,
  LogDir,
  ScriptDir,
  AbsolutePath,
  DefaultType,
  DefaultDbaseType,
  DefaultDbase,
  TempDir,
  ROVezaPort,
  CheckFile,
  DataSourceName,
  ROVezaHost,
  ROVezaType,
  SQLUserName,
  SQLPassword,
  AbsoluteFileRefs,
  MaxLoop,
  DebugLevel,
  MacroLog,
  DebugProcessTime,
  DebugMacroValues,
  MaxPostSize,
  MaxRequestSeconds,
};

// One per row of the table, in the table's order (settings_table.cpp checks
// that each row sits at its id). Programs name a setting by its id, so that
// its text is written only in the table.
enum class SettingId : int {
  LogDir,
  MacroLog,
  ScriptDir,
  AbsolutePath,
  DefaultType,
  DefaultDbase,
  TempDir,
  MaxLoop,
  DefaultDbaseType,
  SQLPort,
  ROVezaHost,
  ROVezaType,
  SQLUserName,
  ROVezaPort,
  SQLPassword,
  CheckFile,
  DebugLevel,
  DataSourceName,
  AbsoluteFileRefs,
  MacroAction,
  MacroActionScript,
  MacroActionFile,
  MacroActionFileWrite,
  MacroActionFileRead,
  MacroActionFileAppend,
  MacroActionFileDelete,
  MacroEvalMath,
  MacroDbase,
  MacroDbaseAdd,
  MacroDbaseMod,
  MacroDbaseDel,
  MacroDbaseCreate,
  MacroDbaseSQL,
  MacroDbaseRemove,
  MacroDbaseSelect,
  MacroSetCookie,
  DebugProcessTime,
  DebugMacroValues,
  MacroDbaseDelete,
  AdminPassword,
  ManualAddress,
  MaxPostSize,
  MaxRequestSeconds,
  // Stored for the administration tools only.
  RootDir,
  CensorFile,
  MaxConcurrent,
  DebugSQL,
  DebugEnvironmentVariable,
  MacroActionApp,
  MacroActionDial,
  MacroActionFax,
  MacroActionEmail,
  MacroActionPrint,
  MacroActionCopy,
  MacroEval,
  MacroEvalWhile,
  MacroGetData,
  MacroSet,
  MacroSetVariable,
};

struct SettingInfo {
  SettingId id;              // its place in the table
  const char* name;          // the stored value's name (compared without case)
  SettingKind kind;
  SettingReader reader;
  const char* defaultValue;  // what the engine uses when nothing is stored
  ConfigField field;         // where the engine keeps it, or None
  int bit;                   // MacroOff: the bit of the macro-disabled word; else -1
  // The name under which a template's [[SET:Name:value]] changes it for the
  // rest of its request; nullptr when a template may not.
  const char* requestName;
  bool secret;               // a password: tools never print its text
  const char* readBy;        // what reads it, in a few words
};

// Every setting, in the order the engine tries the names; the first equal
// name decides. Two rows may fill the same field (an older name kept for
// stored configurations).
std::span<const SettingInfo> Settings();

// The row of a setting a program names in its code.
const SettingInfo& Setting(SettingId id);
// Its stored value's name, as every program writes it.
inline const char* SettingName(SettingId id) { return Setting(id).name; }
// True when a stored value's name (in any case) is that setting's.
bool IsSetting(std::string_view name, SettingId id);

// The first setting of that name (without regard to case), or nullptr.
const SettingInfo* FindSetting(std::string_view name);

// False for the names only the administration tools store.
inline bool EngineReads(const SettingInfo& setting) {
  return setting.reader != SettingReader::None;
}

// How the engine reads a switch's text, the same for every program that
// shows one: an on/off switch is on only for "on" (any case); a macro
// switch disables its macro only for "off" (any case), so that an absent
// switch or any other text leaves the macro enabled.
bool SwitchIsOn(std::string_view text);
bool SwitchDisables(std::string_view text);

// The setting a template's SET may change under that name, or nullptr.
const SettingInfo* FindRequestSetting(std::string_view name);

// What the engine makes of a stored text, written as a tool shows it:
// Text gives the text; DbaseType "ODBC" or "database server"; Number the
// number read; OnOff "on" or "off"; MacroOff "enabled" or "disabled"; None
// "(not read by the engine)". Without a stored text, the default is read
// the same way.
std::string EffectiveValue(const SettingInfo& setting, std::optional<std::string_view> stored);

// A warning for an administrator who stores `text` under `name` in the
// configuration key, or the empty text when the engine reads it as meant:
// a name the engine does not read (one no program knows, or one only the
// administration tools keep: storing MacroEval "off" disables nothing), a
// number that is not a plain number, a switch that is neither on nor off,
// or a text too long to be loaded.
std::string SettingWarning(std::string_view name, std::string_view text);

// The longest name and text the engine loads; the first stored value that is
// longer ends the loading (the values after it are not applied).
constexpr size_t kSettingNameLimit = 127;
constexpr size_t kSettingTextLimit = 255;

}  // namespace tsq

#endif
