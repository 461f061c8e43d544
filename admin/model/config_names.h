// What the configuration manager reads and writes, drawn from the shared
// settings table (engine/core/settings_table.h) and store keys
// (engine/core/store_keys.h): the keys, the limits of the store format, and
// the macro switches of the Security page in the order it writes them. The
// pages name their other settings by tsq::SettingId.
#ifndef TSQ_ADMIN_MODEL_CONFIG_NAMES_H
#define TSQ_ADMIN_MODEL_CONFIG_NAMES_H

#include <cstddef>
#include <iterator>

#include "engine/core/settings_table.h"
#include "engine/core/store_keys.h"

namespace tsqadmin::names {

using tsq::SettingId;

inline constexpr const char* kConfigKey = tsq::keys::kConfig;
inline constexpr const char* kActionAppsKey = tsq::keys::kActionApps;
inline constexpr const char* kInstalledAppsKey = tsq::keys::kInstalledApps;
// Under kActionAppsKey\<app's key>: the app's setup library.
inline constexpr const char* kSetupValue = "setup";

// The engine reads value names up to 127 characters and texts up to 255; the
// configuration manager writes edited texts of at most 127 characters.
inline constexpr size_t kMaxNameChars = tsq::kSettingNameLimit;
inline constexpr size_t kMaxReadChars = tsq::kSettingTextLimit;
inline constexpr size_t kMaxWrittenChars = 127;

// Security page: the macro switches, in the order the page writes them.
inline constexpr SettingId kMacroSwitches[] = {
    SettingId::MacroAction,           SettingId::MacroActionFile,
    SettingId::MacroActionScript,     SettingId::MacroActionApp,
    SettingId::MacroActionFileRead,   SettingId::MacroActionFileWrite,
    SettingId::MacroActionFileAppend, SettingId::MacroActionFileDelete,
    SettingId::MacroActionCopy,       SettingId::MacroDbase,
    SettingId::MacroDbaseAdd,         SettingId::MacroDbaseSelect,
    SettingId::MacroDbaseSQL,         SettingId::MacroDbaseCreate,
    SettingId::MacroDbaseDelete,      SettingId::MacroDbaseRemove,
    SettingId::MacroEval,             SettingId::MacroEvalWhile,
    SettingId::MacroEvalMath,         SettingId::MacroGetData,
    SettingId::MacroSetVariable,      SettingId::MacroSetCookie,
    SettingId::MacroSet,              SettingId::MacroDbaseMod,
};
inline constexpr size_t kMacroSwitchCount = std::size(kMacroSwitches);

// The name written for a setting, and whether a stored name is that
// setting's (in any case).
inline const char* Name(SettingId id) { return tsq::SettingName(id); }
inline bool Is(std::string_view name, SettingId id) { return tsq::IsSetting(name, id); }

}  // namespace tsqadmin::names

#endif
