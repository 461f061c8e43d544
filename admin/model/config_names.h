// Every configuration value the configuration manager reads and writes, by
// page, in the order each page writes them, with the limits of the store
// format. The one place that names them: when the engine and the tools share
// one table of settings, these lists are drawn from it.
#ifndef TSQ_ADMIN_MODEL_CONFIG_NAMES_H
#define TSQ_ADMIN_MODEL_CONFIG_NAMES_H

#include <cstddef>

namespace tsqadmin::names {

inline constexpr const char* kConfigKey = "SOFTWARE\\Tessarine\\Config";
inline constexpr const char* kActionAppsKey = "SOFTWARE\\Tessarine\\Action Apps";
inline constexpr const char* kInstalledAppsKey = "SOFTWARE\\Tessarine\\Action Apps\\Installed";
inline constexpr const char* kSetupValue = "setup";

// The engine reads value names up to 127 characters and texts up to 255; the
// configuration manager writes edited texts of at most 127 characters.
inline constexpr size_t kMaxNameChars = 127;
inline constexpr size_t kMaxReadChars = 255;
inline constexpr size_t kMaxWrittenChars = 127;

// General page.
inline constexpr const char* kRootDir = "RootDir";
inline constexpr const char* kLogDir = "LogDir";
inline constexpr const char* kTempDir = "TempDir";
inline constexpr const char* kCheckFile = "CheckFile";
inline constexpr const char* kAbsoluteFileRefs = "AbsoluteFileRefs";
inline constexpr const char* kMacroLog = "MacroLog";

// System page.
inline constexpr const char* kDefaultType = "DefaultType";
inline constexpr const char* kMaxLoop = "MaxLoop";
inline constexpr const char* kAdminPassword = "AdminPassword";

// Database page.
inline constexpr const char* kDataSourceName = "DataSourceName";
inline constexpr const char* kDefaultDBase = "DefaultDBase";
inline constexpr const char* kDefaultDBaseType = "DefaultDBaseType";
inline constexpr const char* kSQLUserName = "SQLUserName";
inline constexpr const char* kSQLPassword = "SQLPassword";
inline constexpr const char* kROVezaHost = "ROVezaHost";
inline constexpr const char* kROVezaPort = "ROVezaPort";
inline constexpr const char* kROVezaType = "ROVezaType";

// Debugging page.
inline constexpr const char* kDebugLevel = "DebugLevel";
inline constexpr const char* kDebugMacroValues = "DebugMacroValues";
inline constexpr const char* kDebugProcessTime = "DebugProcessTime";

// Security page: the macro switches, in the order the page writes them.
inline constexpr const char* kMacroSwitches[] = {
    "MacroAction",         "MacroActionFile",       "MacroActionScript",
    "MacroActionApp",      "MacroActionFileRead",   "MacroActionFileWrite",
    "MacroActionFileAppend", "MacroActionFileDelete", "MacroActionCopy",
    "MacroDbase",          "MacroDbaseAdd",         "MacroDbaseSelect",
    "MacroDbaseSql",       "MacroDbaseCreate",      "MacroDbaseDelete",
    "MacroDbaseRemove",    "MacroEval",             "MacroEvalWhile",
    "MacroEvalMath",       "MacroGetData",          "MacroSetVariable",
    "MacroSetCookie",      "MacroSet",              "MacroDbaseMod",
};
inline constexpr size_t kMacroSwitchCount = sizeof kMacroSwitches / sizeof kMacroSwitches[0];

}  // namespace tsqadmin::names

#endif
