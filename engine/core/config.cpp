#include "engine/core/config.h"

#include <vector>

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
};

constexpr size_t kNameBuffer = 128;
constexpr size_t kTextBuffer = 256;

}  // namespace

int Config::ApplyValue(std::string_view name, std::string_view text) {
  for (const Setting& setting : kSettings) {
    if (!EqualsNoCase(name, setting.name)) continue;
    switch (setting.kind) {
      case Kind::Text:
        this->*setting.text = std::string(text);
        break;
      case Kind::DbaseType:
        DefaultDbaseType = std::string(text);
        UseOdbc = EqualsNoCase(text, "ODBC");
        break;
      case Kind::Flag:
        this->*setting.flag = SwitchIsOn(text);
        break;
      case Kind::Number:
        this->*setting.number = LeadingInteger(text);
        break;
      case Kind::Switch:
        if (SwitchDisables(text))
          gMacroSwitches |= 1u << setting.bit;
        else
          gMacroSwitches &= ~(1u << setting.bit);
        break;
    }
    return 0;
  }
  return 0;
}

int Config::Load() {
  std::vector<platform::Store::NamedValue> values;
  if (!platform::ProcessStore().ReadValues(platform::Hive::LocalMachine,
                                           "SOFTWARE\\Tessarine\\Config", &values))
    return -1;
  // Names up to 127 characters and texts up to 255: the first value that does
  // not fit ends the loading, and the values after it are not applied.
  for (const platform::Store::NamedValue& value : values) {
    if (value.name.size() >= kNameBuffer || value.data.size() >= kTextBuffer) break;
    ApplyValue(value.name, value.data);
  }
  return 0;
}

}  // namespace tsq
