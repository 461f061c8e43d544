// The settings forms of the administration pages as data: which field of
// which form shows and stores which setting (a row of the settings table),
// and how. The ADMIN_ pages draw their forms from these tables and the
// PROC_ pages store by them.
#ifndef TSQ_ENGINE_ADMIN_FORM_TABLES_H
#define TSQ_ENGINE_ADMIN_FORM_TABLES_H

#include "engine/core/settings_table.h"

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
  SettingId setting;
  Store store;
};

using Id = SettingId;

// Each form in the order its page stores the fields.
inline constexpr FieldRow kGeneral[] = {
    {"rootdir", "Root Directory", Id::RootDir, Store::IfGiven},
    {"templatedir", "Template Directory", Id::AbsolutePath, Store::IfGiven},
    {"logdir", "Log Directory", Id::LogDir, Store::IfGiven},
    {"checkfile", "Check File", Id::CheckFile, Store::IfGiven},
    {"censorfile", "Censor File", Id::CensorFile, Store::IfGiven},
    {"tempdir", "Temp Directory", Id::TempDir, Store::IfGiven},
    {"absfileref", "Absolute File Refs", Id::AbsoluteFileRefs, Store::Switch},
};

inline constexpr FieldRow kSystem[] = {
    {"maxloop", "Maximum Loops", Id::MaxLoop, Store::IfGiven},
    {"maxconcurrent", "Maximum Sessions", Id::MaxConcurrent, Store::IfGiven},
    {"defaulttype", "Default Mime-Type", Id::DefaultType, Store::MimeType},
};

inline constexpr FieldRow kDatabase[] = {
    {"sqluser", "SQL Username", Id::SQLUserName, Store::IfGiven},
    {"sqlpword", "SQL Password", Id::SQLPassword, Store::IfGiven},
    {"dbasename", "Default Database Name", Id::DefaultDbase, Store::IfGiven},
    {"datasourcename", "ODBC DataSourceName", Id::DataSourceName, Store::IfGiven},
    {"dbtype", "Database Type", Id::DefaultDbaseType, Store::Always},
    {"rovezatype", "ROVeza Data Source Name", Id::ROVezaType, Store::IfGiven},
    {"rovezahost", "ROVeza Hostname", Id::ROVezaHost, Store::IfGiven},
    {"rovezaport", "ROVeza Port", Id::ROVezaPort, Store::IfGiven},
};

// The twenty macro switches.
inline constexpr FieldRow kSecurity[] = {
    {"mad", "Action", Id::MacroAction, Store::Switch},
    {"madd", "Dial", Id::MacroActionDial, Store::Switch},
    {"maxd", "Fax", Id::MacroActionFax, Store::Switch},
    {"maed", "Email", Id::MacroActionEmail, Store::Switch},
    {"masd", "Script", Id::MacroActionScript, Store::Switch},
    {"mapd", "Print", Id::MacroActionPrint, Store::Switch},
    {"mafd", "File", Id::MacroActionFile, Store::Switch},
    {"mafrd", "Read", Id::MacroActionFileRead, Store::Switch},
    {"mafwd", "Write", Id::MacroActionFileWrite, Store::Switch},
    {"mafad", "Append", Id::MacroActionFileAppend, Store::Switch},
    {"mafdd", "Delete", Id::MacroActionFileDelete, Store::Switch},
    {"mdd", "Database", Id::MacroDbase, Store::Switch},
    {"mdad", "Add", Id::MacroDbaseAdd, Store::Switch},
    {"mdcd", "Create", Id::MacroDbaseCreate, Store::Switch},
    {"mdmd", "Mod", Id::MacroDbaseMod, Store::Switch},
    {"mdqd", "SQL", Id::MacroDbaseSQL, Store::Switch},
    {"mdsd", "Select", Id::MacroDbaseSelect, Store::Switch},
    {"mdrd", "Remove", Id::MacroDbaseRemove, Store::Switch},
    {"mddd", "Del", Id::MacroDbaseDelete, Store::Switch},
    {"mscd", "Cookie", Id::MacroSetCookie, Store::Switch},
};

inline constexpr FieldRow kDebugging[] = {
    {"dbglvl", "Debug Level", Id::DebugLevel, Store::Always},
    {"sqldisp", "SQL Statement", Id::DebugSQL, Store::Switch},
    {"webvar", "Web Variables", Id::DebugEnvironmentVariable, Store::Switch},
    {"macroval", "Macro Values", Id::DebugMacroValues, Store::Switch},
    {"dbgproctime", "Processing Time", Id::DebugProcessTime, Store::Switch},
};

}  // namespace tsq::forms

#endif
