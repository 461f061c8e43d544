#include "tools/tsqreg/config_commands.h"

#include <cstdio>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/settings_table.h"
#include "engine/core/store_keys.h"
#include "engine/core/text_util.h"

namespace tsqreg {
namespace {

constexpr const char* kConfigPath = tsq::keys::kConfig;
constexpr char kHidden[] = "(hidden)";

void Print(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void PrintRow(std::string_view name, std::string_view stored, std::string_view effective) {
  Print(name);
  Print("\t");
  Print(stored);
  Print("\t");
  Print(effective);
  Print("\n");
}

// What the engine's configuration loading changes: a field of its record,
// or a bit of the macro-disabled word. Rows with the same target share it,
// and the value loaded last wins.
int TargetOf(const tsq::SettingInfo& setting) {
  if (setting.reader == tsq::SettingReader::MacroOff) return 1000 + setting.bit;
  return static_cast<int>(setting.field);
}

// Settings the configuration loading applies; the others are read by name
// where they are used, or (reader None) not read by the engine at all.
bool LoadedByEngine(const tsq::SettingInfo& setting) {
  return setting.field != tsq::ConfigField::None || setting.reader == tsq::SettingReader::MacroOff;
}

}  // namespace

bool IsConfigKey(const std::string& key) {
  std::string_view rest;
  std::string withSeparator = key + "\\";
  if (platform::SplitHive(withSeparator, &rest) != platform::Hive::LocalMachine) return false;
  std::string path;
  while (!rest.empty()) {
    size_t cut = rest.find('\\');
    std::string_view part = rest.substr(0, cut);
    if (!part.empty()) {
      if (!path.empty()) path += '\\';
      path += part;
    }
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  return tsq::EqualsNoCase(path, kConfigPath);
}

void WarnAboutSetting(const std::string& name, const std::string& data) {
  std::string warning = tsq::SettingWarning(name, data);
  if (!warning.empty()) std::fprintf(stderr, "tsqreg: warning: %s\n", warning.c_str());
}

int ShowConfig(platform::Store& store) {
  std::vector<platform::Store::NamedValue> values;
  if (!store.ReadValues(platform::Hive::LocalMachine, kConfigPath, &values)) values.clear();

  // The engine's loading: in store order, up to the first value too long
  // for it; the later of two rows with one target wins.
  std::map<int, std::string> loaded;
  bool stopped = false;
  for (const platform::Store::NamedValue& value : values) {
    if (value.name.size() > tsq::kSettingNameLimit || value.data.size() > tsq::kSettingTextLimit) {
      std::fprintf(stderr,
                   "tsqreg: warning: %s is too long for the engine, which loads no value from "
                   "it on\n",
                   value.name.c_str());
      stopped = true;
    }
    if (stopped) break;
    const tsq::SettingInfo* setting = tsq::FindSetting(value.name);
    if (setting && LoadedByEngine(*setting)) loaded[TargetOf(*setting)] = value.data;
  }

  auto storedText = [&](std::string_view name) -> std::optional<std::string> {
    for (const platform::Store::NamedValue& value : values)
      if (tsq::EqualsNoCase(value.name, name)) return value.data;
    return std::nullopt;
  };

  for (const tsq::SettingInfo& setting : tsq::Settings()) {
    std::optional<std::string> stored = storedText(setting.name);
    std::optional<std::string_view> applied;
    if (!tsq::EngineReads(setting)) {
      applied = stored;  // shown as "(not read by the engine)"
    } else if (!LoadedByEngine(setting)) {
      // Read by name where it is used; an empty text counts as none.
      if (stored && !stored->empty()) applied = *stored;
    } else if (auto it = loaded.find(TargetOf(setting)); it != loaded.end()) {
      applied = it->second;
    }
    std::string effective = tsq::EffectiveValue(setting, applied);
    if (setting.secret) {
      PrintRow(setting.name, stored ? kHidden : "(not stored)", applied ? kHidden : effective);
    } else {
      PrintRow(setting.name, stored ? *stored : "(not stored)", effective);
    }
  }
  for (const platform::Store::NamedValue& value : values)
    if (!tsq::FindSetting(value.name)) PrintRow(value.name, value.data, "(not read by the engine)");

  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "tsqreg: cannot write the output\n");
    return 1;
  }
  return 0;
}

}  // namespace tsqreg
