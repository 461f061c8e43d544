// The stored configuration values the administration pages show and write,
// by name, in one place. Every name is a value of SOFTWARE\Tessarine\Config
// except the token key, which lives under SOFTWARE\Tessarine\Admin so that
// the CONFIG value function (open to every template) cannot read it.
#ifndef TSQ_ENGINE_ADMIN_ADMIN_SETTINGS_H
#define TSQ_ENGINE_ADMIN_ADMIN_SETTINGS_H

namespace tsq::settings {

// The key whose values are all the names below except kTokenKey.
inline constexpr char kConfigKey[] = "SOFTWARE\\Tessarine\\Config";
inline constexpr char kAdminKey[] = "SOFTWARE\\Tessarine\\Admin";
inline constexpr char kAvailableAppsKey[] = "SOFTWARE\\Tessarine\\Action Apps";
// A subkey of kAvailableAppsKey, so the installed list sits inside the key of the available ones.
inline constexpr char kInstalledAppsKey[] = "SOFTWARE\\Tessarine\\Action Apps\\Installed";

// Under kAdminKey: the secret that signs the pages' tokens.
inline constexpr char kTokenKey[] = "TokenKey";

inline constexpr char kAdminPassword[] = "AdminPassword";

// General
inline constexpr char kRootDir[] = "RootDir";
// The setting that the General form labels Template Directory, posted as the templatedir field.
inline constexpr char kAbsolutePath[] = "AbsolutePath";
inline constexpr char kLogDir[] = "LogDir";
inline constexpr char kTempDir[] = "TempDir";
inline constexpr char kCheckFile[] = "CheckFile";
// The General form never prefills this field, and it stores only when given, so posting it empty
// keeps the stored file.
inline constexpr char kCensorFile[] = "CensorFile";
// Stored as "on" or "off" from a radio pair and read as on only for "on"; a post with neither
// button selected stores "off".
inline constexpr char kAbsoluteFileRefs[] = "AbsoluteFileRefs";

// System
inline constexpr char kDefaultType[] = "DefaultType";
// Labelled Maximum Sessions in the System form. Like MaxLoop, it is stored as typed, and only when
// not empty.
inline constexpr char kMaxConcurrent[] = "MaxConcurrent";
inline constexpr char kMaxLoop[] = "MaxLoop";

// Database
inline constexpr char kSQLUserName[] = "SQLUserName";
// Never prefilled in the Database form and masked out of QUERY_STRING under its field name
// sqlpword, so an empty post keeps the stored password.
inline constexpr char kSQLPassword[] = "SQLPassword";
inline constexpr char kDefaultDbase[] = "DefaultDbase";
// "ROVeza" or "ODBC" from the dbtype radio pair, matched without regard to case; it is rewritten
// only when a button is posted.
inline constexpr char kDefaultDbaseType[] = "DefaultDbaseType";
inline constexpr char kROVezaType[] = "ROVezaType";
inline constexpr char kROVezaHost[] = "ROVezaHost";
inline constexpr char kROVezaPort[] = "ROVezaPort";
// Shown as the ODBC DataSourceName field, below the three rovezatype, rovezahost and rovezaport
// fields.
inline constexpr char kDataSourceName[] = "DataSourceName";

// Security: the macro switches
inline constexpr char kMacroAction[] = "MacroAction";
// These switches and the others down to kMacroSetCookie are stored as "on" or "off". A macro
// switch counts as off only for "off", so an unset value leaves the macro enabled.
inline constexpr char kMacroActionDial[] = "MacroActionDial";
inline constexpr char kMacroActionFax[] = "MacroActionFax";
inline constexpr char kMacroActionEmail[] = "MacroActionEmail";
inline constexpr char kMacroActionScript[] = "MacroActionScript";
inline constexpr char kMacroActionPrint[] = "MacroActionPrint";
// The form greys this group whenever MacroAction is off, even if this switch itself is on.
inline constexpr char kMacroActionFile[] = "MacroActionFile";
inline constexpr char kMacroActionFileRead[] = "MacroActionFileRead";
inline constexpr char kMacroActionFileWrite[] = "MacroActionFileWrite";
inline constexpr char kMacroActionFileAppend[] = "MacroActionFileAppend";
inline constexpr char kMacroActionFileDelete[] = "MacroActionFileDelete";
// The master of the database group; the seven names after it are its boxes.
inline constexpr char kMacroDbase[] = "MacroDbase";
inline constexpr char kMacroDbaseSelect[] = "MacroDbaseSelect";
inline constexpr char kMacroDbaseAdd[] = "MacroDbaseAdd";
inline constexpr char kMacroDbaseMod[] = "MacroDbaseMod";
inline constexpr char kMacroDbaseDelete[] = "MacroDbaseDelete";
inline constexpr char kMacroDbaseRemove[] = "MacroDbaseRemove";
inline constexpr char kMacroDbaseCreate[] = "MacroDbaseCreate";
inline constexpr char kMacroDbaseSQL[] = "MacroDbaseSQL";
inline constexpr char kMacroSetCookie[] = "MacroSetCookie";

// Debugging
inline constexpr char kDebugLevel[] = "DebugLevel";
// This and the next three are on/off switches that count as on only for "on", the reverse default
// of the macro switches. DebugLevel holds "1" to "4" from a radio group.
inline constexpr char kDebugSQL[] = "DebugSQL";
inline constexpr char kDebugEnvironmentVariable[] = "DebugEnvironmentVariable";
inline constexpr char kDebugMacroValues[] = "DebugMacroValues";
inline constexpr char kDebugProcessTime[] = "DebugProcessTime";

}  // namespace tsq::settings

#endif
