#include "engine/core/config.h"

#include <vector>

#include "engine/core/error_reporter.h"
#include "engine/core/text_util.h"
#include "platform/store.h"

namespace tsq {

Config gConfig;
uint32_t gMacroSwitches = 0;

bool SwitchIsOn(std::string_view text) { return EqualsNoCase(text, "on"); }
bool SwitchDisables(std::string_view text) { return EqualsNoCase(text, "off"); }

namespace {

enum class Kind { Text, Flag, Number, Switch, DbaseType };

struct Setting {
  const char* name;
  Kind kind;
  std::string Config::*text = nullptr;
  bool Config::*flag = nullptr;
  long long Config::*number = nullptr;
  int bit = -1;
};

Setting TextSetting(const char* name, std::string Config::*field) {
  return {name, Kind::Text, field};
}
Setting FlagSetting(const char* name, bool Config::*field) {
  return {name, Kind::Flag, nullptr, field};
}
Setting NumberSetting(const char* name, long long Config::*field) {
  return {name, Kind::Number, nullptr, nullptr, field};
}
Setting SwitchSetting(const char* name, int bit) {
  return {name, Kind::Switch, nullptr, nullptr, nullptr, bit};
}

// Tried in this order; the first equal name decides.
const Setting kSettings[] = {
    TextSetting("LogDir", &Config::LogDir),
    FlagSetting("MacroLog", &Config::MacroLog),
    TextSetting("ScriptDir", &Config::ScriptDir),
    TextSetting("AbsolutePath", &Config::AbsolutePath),
    TextSetting("DefaultType", &Config::DefaultType),
    TextSetting("DefaultDbase", &Config::DefaultDbase),
    TextSetting("TempDir", &Config::TempDir),
    NumberSetting("MaxLoop", &Config::MaxLoop),
    {"DefaultDbaseType", Kind::DbaseType, &Config::DefaultDbaseType},
    TextSetting("SQLPort", &Config::ROVezaPort),
    TextSetting("ROVezaHost", &Config::ROVezaHost),
    TextSetting("ROVezaType", &Config::ROVezaType),
    TextSetting("SQLUserName", &Config::SQLUserName),
    TextSetting("ROVezaPort", &Config::ROVezaPort),
    TextSetting("SQLPassword", &Config::SQLPassword),
    TextSetting("CheckFile", &Config::CheckFile),
    NumberSetting("DebugLevel", &Config::DebugLevel),
    TextSetting("DataSourceName", &Config::DataSourceName),
    FlagSetting("AbsoluteFileRefs", &Config::AbsoluteFileRefs),
    SwitchSetting("MacroAction", kMacroAction),
    SwitchSetting("MacroActionScript", kMacroActionScript),
    SwitchSetting("MacroActionFile", kMacroActionFile),
    SwitchSetting("MacroActionFileWrite", kMacroActionFileWrite),
    SwitchSetting("MacroActionFileRead", kMacroActionFileRead),
    SwitchSetting("MacroActionFileAppend", kMacroActionFileAppend),
    SwitchSetting("MacroActionFileDelete", kMacroActionFileDelete),
    SwitchSetting("MacroEvalMath", kMacroEvalMath),
    SwitchSetting("MacroDbase", kMacroDbase),
    SwitchSetting("MacroDbaseAdd", kMacroDbaseAdd),
    SwitchSetting("MacroDbaseMod", kMacroDbaseMod),
    SwitchSetting("MacroDbaseDel", kMacroDbaseDel),
    SwitchSetting("MacroDbaseCreate", kMacroDbaseCreate),
    SwitchSetting("MacroDbaseSQL", kMacroDbaseSQL),
    SwitchSetting("MacroDbaseRemove", kMacroDbaseRemove),
    SwitchSetting("MacroDbaseSelect", kMacroDbaseSelect),
    SwitchSetting("MacroSetCookie", kMacroSetCookie),
    FlagSetting("DebugProcessTime", &Config::DebugProcessTime),
    FlagSetting("DebugMacroValues", &Config::DebugMacroValues),
    // The administration tools store the DBASE DEL switch under this name.
    SwitchSetting("MacroDbaseDelete", kMacroDbaseDel),
    // Bounds of one request: the POST body's size in bytes and the running
    // time in seconds, so that no request can hold a web-server process or
    // its memory without end.
    NumberSetting("MaxPostSize", &Config::MaxPostSize),
    NumberSetting("MaxRequestSeconds", &Config::MaxRequestSeconds),
};

// What a template may change for the rest of its request, in this order,
// each with the stored value's name it sets.
struct RequestSetting {
  const char* name;
  const char* stored;
};
const RequestSetting kRequestSettings[] = {
    {"LogDir", "LogDir"},
    {"MacroLog", "MacroLog"},
    {"AbsolutePath", "AbsolutePath"},
    {"DefaultType", "DefaultType"},
    {"DefDbaseType", "DefaultDbaseType"},
    {"DefaultDbase", "DefaultDbase"},
    {"TempDir", "TempDir"},
    {"MaxLoop", "MaxLoop"},
    {"ROVezaHost", "ROVezaHost"},
    {"ROVezaType", "ROVezaType"},
    {"SQLUserName", "SQLUserName"},
    {"SQLPassword", "SQLPassword"},
    {"CheckFile", "CheckFile"},
    {"DebugLevel", "DebugLevel"},
    {"DataSourceName", "DataSourceName"},
    {"AbsoluteFileRefs", "AbsoluteFileRefs"},
    {"MacroAction", "MacroAction"},
    {"MacroActionScript", "MacroActionScript"},
    {"MacroActionFile", "MacroActionFile"},
    {"MacroActionFileWrite", "MacroActionFileWrite"},
    {"MacroActionFileRead", "MacroActionFileRead"},
    {"MacroActionFileAppend", "MacroActionFileAppend"},
    {"MacroActionFileDelete", "MacroActionFileDelete"},
    {"MacroEvalMath", "MacroEvalMath"},
    {"MacroSetCookie", "MacroSetCookie"},
    {"MacroDbase", "MacroDbase"},
    {"MacroDbaseSQL", "MacroDbaseSQL"},
    {"MacroDbaseSelect", "MacroDbaseSelect"},
    {"MacroDbaseAdd", "MacroDbaseAdd"},
    {"MacroDbaseMod", "MacroDbaseMod"},
    {"MacroDbaseDel", "MacroDbaseDel"},
    {"MacroDbaseCreate", "MacroDbaseCreate"},
    {"MacroDbaseRemove", "MacroDbaseRemove"},
};

constexpr size_t kNameBuffer = 128;
constexpr size_t kTextBuffer = 256;

// Applies the first setting of `table` named `name`; false when none is.
template <size_t N>
bool Apply(Config& config, const Setting (&table)[N], std::string_view name,
           std::string_view text) {
  for (const Setting& setting : table) {
    if (!EqualsNoCase(name, setting.name)) continue;
    switch (setting.kind) {
      case Kind::Text:
        config.*setting.text = std::string(text);
        break;
      case Kind::DbaseType:
        config.DefaultDbaseType = std::string(text);
        config.UseOdbc = EqualsNoCase(text, "ODBC");
        break;
      case Kind::Flag:
        config.*setting.flag = SwitchIsOn(text);
        break;
      case Kind::Number:
        config.*setting.number = LeadingInteger(text);
        break;
      case Kind::Switch:
        if (SwitchDisables(text))
          gMacroSwitches |= 1u << setting.bit;
        else
          gMacroSwitches &= ~(1u << setting.bit);
        break;
    }
    return true;
  }
  return false;
}

}  // namespace

int Config::ApplyValue(std::string_view name, std::string_view text) {
  Apply(*this, kSettings, name, text);
  return 0;
}

bool Config::ApplyRequestSetting(std::string_view name, std::string_view text) {
  for (const RequestSetting& setting : kRequestSettings)
    if (EqualsNoCase(name, setting.name)) return Apply(*this, kSettings, setting.stored, text);
  return false;
}

int Config::Load() {
  std::vector<platform::Store::NamedValue> values;
  platform::Store& store = platform::ProcessStore();
  if (!store.ReadValues(platform::Hive::LocalMachine, "SOFTWARE\\Tessarine\\Config",
                        &values)) {
    // A missing key leaves the defaults, as intended; a store that cannot be
    // read at all is a broken installation and is said so, not passed off as
    // an empty configuration.
    if (!store.Readable())
      ReportError(2, "Configuration store %s cannot be read - running with the defaults",
                  store.Path().c_str());
    return -1;
  }
  // Names up to 127 characters and texts up to 255: the first value that does
  // not fit ends the loading, and the values after it are not applied.
  for (const platform::Store::NamedValue& value : values) {
    if (value.name.size() >= kNameBuffer || value.data.size() >= kTextBuffer) {
      ReportError(2,
                  "Configuration value %.127s is too long - it and the values after it are "
                  "not loaded",
                  value.name.c_str());
      break;
    }
    ApplyValue(value.name, value.data);
  }
  return 0;
}

}  // namespace tsq
