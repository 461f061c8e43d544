// The settings forms of the administration pages as data: which field of
// which form shows and stores which setting, and how. The ADMIN_ pages
// draw their forms from these tables and the PROC_ pages store by them.
#ifndef TSQ_ENGINE_ADMIN_FORM_TABLES_H
#define TSQ_ENGINE_ADMIN_FORM_TABLES_H

#include "engine/admin/admin_settings.h"

namespace tsq::forms {

// How a posted field becomes a stored value.
enum class Store {
  IfGiven,  // its text, only when not empty: an empty field keeps the value
  Always,   // its text, also when empty (a radio group left unselected,
            // which browsers leave out of the post, keeps the value)
  Switch,   // "on" when the posted text is "on", else "off": an unchecked
            // box is left out of the post and stores "off"
  MimeType, // like IfGiven, the type shown with "-" for "/" turned back
};

struct FieldRow {
  const char* field;
  const char* label;
  const char* setting;
  Store store;
};

namespace s = tsq::settings;

// Each form in the order its page stores the fields.
inline constexpr FieldRow kGeneral[] = {
    {"rootdir", "Root Directory", s::kRootDir, Store::IfGiven},
    {"templatedir", "Template Directory", s::kAbsolutePath, Store::IfGiven},
    {"logdir", "Log Directory", s::kLogDir, Store::IfGiven},
    {"checkfile", "Check File", s::kCheckFile, Store::IfGiven},
    {"censorfile", "Censor File", s::kCensorFile, Store::IfGiven},
    {"tempdir", "Temp Directory", s::kTempDir, Store::IfGiven},
    {"absfileref", "Absolute File Refs", s::kAbsoluteFileRefs, Store::Switch},
};

inline constexpr FieldRow kSystem[] = {
    {"maxloop", "Maximum Loops", s::kMaxLoop, Store::IfGiven},
    {"maxconcurrent", "Maximum Sessions", s::kMaxConcurrent, Store::IfGiven},
    {"defaulttype", "Default Mime-Type", s::kDefaultType, Store::MimeType},
};

inline constexpr FieldRow kDatabase[] = {
    {"sqluser", "SQL Username", s::kSQLUserName, Store::IfGiven},
    {"sqlpword", "SQL Password", s::kSQLPassword, Store::IfGiven},
    {"dbasename", "Default Database Name", s::kDefaultDbase, Store::IfGiven},
    {"datasourcename", "ODBC DataSourceName", s::kDataSourceName, Store::IfGiven},
    {"dbtype", "Database Type", s::kDefaultDbaseType, Store::Always},
    {"rovezatype", "ROVeza Data Source Name", s::kROVezaType, Store::IfGiven},
    {"rovezahost", "ROVeza Hostname", s::kROVezaHost, Store::IfGiven},
    {"rovezaport", "ROVeza Port", s::kROVezaPort, Store::IfGiven},
};

// The twenty macro switches.
inline constexpr FieldRow kSecurity[] = {
    {"mad", "Action", s::kMacroAction, Store::Switch},
    {"madd", "Dial", s::kMacroActionDial, Store::Switch},
    {"maxd", "Fax", s::kMacroActionFax, Store::Switch},
    {"maed", "Email", s::kMacroActionEmail, Store::Switch},
    {"masd", "Script", s::kMacroActionScript, Store::Switch},
    {"mapd", "Print", s::kMacroActionPrint, Store::Switch},
    {"mafd", "File", s::kMacroActionFile, Store::Switch},
    {"mafrd", "Read", s::kMacroActionFileRead, Store::Switch},
    {"mafwd", "Write", s::kMacroActionFileWrite, Store::Switch},
    {"mafad", "Append", s::kMacroActionFileAppend, Store::Switch},
    {"mafdd", "Delete", s::kMacroActionFileDelete, Store::Switch},
    {"mdd", "Database", s::kMacroDbase, Store::Switch},
    {"mdad", "Add", s::kMacroDbaseAdd, Store::Switch},
    {"mdcd", "Create", s::kMacroDbaseCreate, Store::Switch},
    {"mdmd", "Mod", s::kMacroDbaseMod, Store::Switch},
    {"mdqd", "SQL", s::kMacroDbaseSQL, Store::Switch},
    {"mdsd", "Select", s::kMacroDbaseSelect, Store::Switch},
    {"mdrd", "Remove", s::kMacroDbaseRemove, Store::Switch},
    {"mddd", "Del", s::kMacroDbaseDelete, Store::Switch},
    {"mscd", "Cookie", s::kMacroSetCookie, Store::Switch},
};

inline constexpr FieldRow kDebugging[] = {
    {"dbglvl", "Debug Level", s::kDebugLevel, Store::Always},
    {"sqldisp", "SQL Statement", s::kDebugSQL, Store::Switch},
    {"webvar", "Web Variables", s::kDebugEnvironmentVariable, Store::Switch},
    {"macroval", "Macro Values", s::kDebugMacroValues, Store::Switch},
    {"dbgproctime", "Processing Time", s::kDebugProcessTime, Store::Switch},
};

}  // namespace tsq::forms

#endif
