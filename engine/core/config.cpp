#include "engine/core/config.h"

#include <vector>

#include "engine/core/settings_table.h"
#include "engine/core/store_keys.h"
#include "engine/core/error_reporter.h"
#include "engine/core/text_util.h"
#include "platform/store.h"

namespace tsq {

Config gConfig;
uint32_t gMacroSwitches = 0;

namespace {

std::string* TextField(Config& config, ConfigField field) {
  switch (field) {
    case ConfigField::LogDir: return &config.LogDir;
    case ConfigField::ScriptDir: return &config.ScriptDir;
    case ConfigField::AbsolutePath: return &config.AbsolutePath;
    case ConfigField::DefaultType: return &config.DefaultType;
    case ConfigField::DefaultDbaseType: return &config.DefaultDbaseType;
    case ConfigField::DefaultDbase: return &config.DefaultDbase;
    case ConfigField::TempDir: return &config.TempDir;
    case ConfigField::ROVezaPort: return &config.ROVezaPort;
    case ConfigField::CheckFile: return &config.CheckFile;
    case ConfigField::DataSourceName: return &config.DataSourceName;
    case ConfigField::ROVezaHost: return &config.ROVezaHost;
    case ConfigField::ROVezaType: return &config.ROVezaType;
    case ConfigField::SQLUserName: return &config.SQLUserName;
    case ConfigField::SQLPassword: return &config.SQLPassword;
    default: return nullptr;
  }
}

bool* FlagField(Config& config, ConfigField field) {
  switch (field) {
    case ConfigField::AbsoluteFileRefs: return &config.AbsoluteFileRefs;
    case ConfigField::MacroLog: return &config.MacroLog;
    case ConfigField::DebugProcessTime: return &config.DebugProcessTime;
    case ConfigField::DebugMacroValues: return &config.DebugMacroValues;
    default: return nullptr;
  }
}

long long* NumberField(Config& config, ConfigField field) {
  switch (field) {
    case ConfigField::MaxLoop: return &config.MaxLoop;
    case ConfigField::DebugLevel: return &config.DebugLevel;
    case ConfigField::MaxPostSize: return &config.MaxPostSize;
    case ConfigField::MaxRequestSeconds: return &config.MaxRequestSeconds;
    default: return nullptr;
  }
}

// Applies one setting of the table to the record (settings that are read
// where they are used change nothing here).
void Apply(Config& config, const SettingInfo& setting, std::string_view text) {
  switch (setting.reader) {
    case SettingReader::Text:
      if (std::string* field = TextField(config, setting.field)) *field = std::string(text);
      break;
    case SettingReader::DbaseType:
      config.DefaultDbaseType = std::string(text);
      config.UseOdbc = EqualsNoCase(text, "ODBC");
      break;
    case SettingReader::OnOff:
      if (bool* field = FlagField(config, setting.field)) *field = SwitchIsOn(text);
      break;
    case SettingReader::Number:
      if (long long* field = NumberField(config, setting.field)) *field = LeadingInteger(text);
      break;
    case SettingReader::MacroOff:
      if (SwitchDisables(text))
        gMacroSwitches |= 1u << setting.bit;
      else
        gMacroSwitches &= ~(1u << setting.bit);
      break;
    case SettingReader::None:
      break;
  }
}

}  // namespace

int Config::ApplyValue(std::string_view name, std::string_view text) {
  if (const SettingInfo* setting = FindSetting(name)) Apply(*this, *setting, text);
  return 0;
}

bool Config::ApplyRequestSetting(std::string_view name, std::string_view text) {
  const SettingInfo* setting = FindRequestSetting(name);
  if (!setting) return false;
  Apply(*this, *setting, text);
  return true;
}

int Config::Load() {
  std::vector<platform::Store::NamedValue> values;
  platform::Store& store = platform::ProcessStore();
  // Every request reads its settings: from the key's snapshot when it is
  // current, which needs no SQLite.
  if (!store.ReadKeySnapshot(platform::Hive::LocalMachine, keys::kConfig, &values)) {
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
    if (value.name.size() > kSettingNameLimit || value.data.size() > kSettingTextLimit) {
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
