/*
 * Runs a DBASE macro by checking it, logging it, building one statement into SqlText and handing
 * the macro to an executor. Execute checks in a fixed order: a method was given, the DBASE switch
 * is on, the method name is known, the method's parameters pass kChecks, and the method's own
 * switch is on. Method is set once in Execute and read by every later step. WriteRow reads Layout,
 * which BuildStatement fills only for SELECT, so rows can only be written once BuildStatement has
 * run.
 */
#include "engine/macros/dbase_macro.h"

#include "engine/core/config.h"
#include "engine/core/error_reporter.h"
#include "engine/functions/function_chain.h"
#include "engine/macros/odbc_executor.h"
#include "engine/macros/server_client.h"

namespace tsq {

namespace {

// Empty fails on "" only, and Dash fails only on exactly "-", so " -" passes both.
enum class Need { Empty, Dash, EmptyOrDash };

// param indexes Params; Params[1] holds the method name, so the checks start at 2.
struct ParameterCheck {
  DbaseMethod method;
  int param;
  Need failsWhen;
  const char* message;
};

// In the order they are made; the first that fails is reported (level 4).
constexpr ParameterCheck kChecks[] = {
    {DbaseMethod::Select, 2, Need::Empty, "DBASE:SELECT: No table to select"},
    {DbaseMethod::Select, 2, Need::Dash, "DBASE:SELECT: No table name specified"},
    {DbaseMethod::Select, 3, Need::EmptyOrDash, "DBASE:SELECT: No SQL Constraint to be matched"},
    {DbaseMethod::Select, 4, Need::Empty, "DBASE:SELECT: Interlace Field missing"},
    {DbaseMethod::Add, 2, Need::Empty, "DBASE:ADD: No table to add to!"},
    {DbaseMethod::Add, 2, Need::Dash, "DBASE:ADD: No table name to add records"},
    {DbaseMethod::Add, 3, Need::Empty, "DBASE:ADD: No field data"},
    {DbaseMethod::Del, 2, Need::Empty, "DBASE:DEL: No table to delete records from"},
    {DbaseMethod::Del, 2, Need::Dash, "DBASE:DEL: No table name to delete records"},
    {DbaseMethod::Del, 3, Need::Empty, "DBASE:DEL: No fields to delete"},
    {DbaseMethod::Del, 3, Need::Dash, "DBASE:DEL: No SQL Constraint to be matched"},
    {DbaseMethod::Mod, 2, Need::Empty, "DBASE:MOD: No table to modify"},
    {DbaseMethod::Mod, 2, Need::Dash, "DBASE:MOD: No table name to modify records!"},
    {DbaseMethod::Mod, 3, Need::Empty, "DBASE:MOD: No field data"},
    {DbaseMethod::Mod, 3, Need::Dash, "DBASE:MOD: No SQL Constraint to be matched"},
    {DbaseMethod::Mod, 4, Need::Empty, "DBASE:MOD: No field to modify with"},
    {DbaseMethod::Create, 2, Need::Empty, "DBASE:CREATE: Not enough parameters specified"},
    {DbaseMethod::Create, 2, Need::Dash, "DBASE:CREATE: No table to be created!"},
    {DbaseMethod::Create, 3, Need::Empty, "DBASE:CREATE:Table does not have any fields!"},
    {DbaseMethod::Remove, 2, Need::Empty, "DBASE:REMOVE: No table to be removed!"},
    {DbaseMethod::Sql, 2, Need::Empty, "DBASE:SQL : Not enough parameters specified"},
};

// Methods with no entry here pass CheckSwitch.
struct MethodSwitch {
  DbaseMethod method;
  MacroSwitch bit;
  const char* message;
};

// Each method except None has exactly one entry.
constexpr MethodSwitch kSwitches[] = {
    {DbaseMethod::Select, kMacroDbaseSelect,
     "DBASE SELECT macro has been turned off, consult your sysadmin for details"},
    {DbaseMethod::Add, kMacroDbaseAdd,
     "DBASE ADD macro has been turned off, consult your sysadmin for details"},
    {DbaseMethod::Del, kMacroDbaseDel,
     "DBASE DEL macro has been turned off, consult your sysadmin for details"},
    {DbaseMethod::Mod, kMacroDbaseMod,
     "DBASE MOD macro has been turned off, consult your sysadmin for details"},
    {DbaseMethod::Create, kMacroDbaseCreate,
     "DBASE CREATE macro has been turned off, consult your sysadmin for details"},
    {DbaseMethod::Remove, kMacroDbaseRemove,
     "DBASE REMOVE macro has been turned off, consult your sysadmin for details"},
    {DbaseMethod::Sql, kMacroDbaseSQL,
     "DBASE SQL macro has been turned off, consult your sysadmin for details"},
};

// With "-": Empty gives false, Dash and EmptyOrDash give true; with "" only Dash gives false.
bool Fails(const std::string& text, Need need) {
  bool empty = text.empty(), dash = text == "-";
  switch (need) {
    case Need::Empty:
      return empty;
    case Need::Dash:
      return dash;
    case Need::EmptyOrDash:
      return empty || dash;
  }
  // Reached only by a value outside the enum.
  return false;
}

}  // namespace

// A missing method is reported at level 4 before the DBASE switch is checked, so it shows even
// when DBASE is disabled.
int DbaseMacro::Execute() {
  if (Params[1].empty()) {
    ReportError(4, "DBASE: No DBASE method specified");
    return -1;
  }
  if (MacroDisabled(kMacroDbase)) {
    ReportError(2, "The DBASE Macro has been disabled");
    return -1;
  }
  // Later steps rely on this member rather than on Params[1].
  Method = DbaseMethodFromName(Params[1]);
  if (Method == DbaseMethod::None) {
    ReportError(2, "DBASE no correct action specified");
    return -1;
  }
  // Parameters are checked before the switch, so a SELECT with no table reports its parameter
  // message even when SELECT is switched off.
  if (CheckParameters() != 0 || CheckSwitch() != 0) return -1;

  // The SQL method logs after its statement has run, every other before.
  if (Method != DbaseMethod::Sql) Log(Params[2].c_str());
  // A failed build has already reported inside BuildStatement; nothing is run then.
  int result = BuildStatement() ? RunStatement() : -1;
  // SQL logs "SQL" in place of a table name, whether the build and run succeeded or not.
  if (Method == DbaseMethod::Sql) Log("SQL");
  return result;
}

// Walks kChecks in table order and stops at the first failure, so a DEL whose parameter 3 is "-"
// gets "No SQL Constraint" only after parameter 2 has passed.
int DbaseMacro::CheckParameters() {
  for (const ParameterCheck& check : kChecks) {
    if (check.method != Method || !Fails(Params[check.param], check.failsWhen)) continue;
    ReportError(4, "%s", check.message);
    return -1;
  }
  return 0;
}

int DbaseMacro::CheckSwitch() {
  for (const MethodSwitch& s : kSwitches) {
    if (s.method != Method || !MacroDisabled(s.bit)) continue;
    ReportError(2, "%s", s.message);
    return -1;
  }
  return 0;
}

// Writes the quoted kind and method, then the table, "ODBC", DefaultDbase and DataSourceName, each
// in double quotes.
void DbaseMacro::Log(const char* table) {
  std::string macroText = "\"" + Params[0] + ":" + Params[1] + "\"";
  LogMacro(gConfig.LogTemplateName.c_str(), macroText.c_str(), "\"%s\" \"%s\" \"%s\" \"%s\" ",
           table, "ODBC", gConfig.DefaultDbase.c_str(), gConfig.DataSourceName.c_str());
}

bool DbaseMacro::BuildStatement() {
  bool built = false;
  switch (Method) {
    case DbaseMethod::Select:
      // Layout must be parsed first: BuildSelect takes its column list from Layout's field
      // references.
      if (!ParseInterlace(Fields[4], &Layout)) {
        ReportError(4, "Unclosed Interlace Field in DBASE:SELECT - Check for matching {}");
        return false;
      }
      // Only a warning; the statement is still built.
      if (Layout.rangeWithoutNumber)
        ReportError(3, "DBASE:SELECT: RANGE without a number of rows is ignored");
      built = BuildSelect(Fields[2], Fields[3], Layout, &SqlText);
      break;
    case DbaseMethod::Add:
      built = BuildInsert(Fields[2], Fields[3], &SqlText);
      break;
    case DbaseMethod::Mod:
      built = BuildUpdate(Fields[2], Fields[3], Fields[4], &SqlText);
      break;
    case DbaseMethod::Del:
      built = BuildDelete(Fields[2], Fields[3], &SqlText);
      break;
    case DbaseMethod::Create:
      built = BuildCreate(Fields[2], Fields[3], &SqlText);
      break;
    case DbaseMethod::Remove:
      built = BuildDrop(Fields[2], &SqlText);
      break;
    case DbaseMethod::Sql:
      built = BuildSql(Fields[2], &SqlText);
      break;
    case DbaseMethod::None:
      break;
  }
  // Any builder's false gets this one message naming the method, e.g. "DBASE:MOD: Request data
  // cannot be placed..."; an unclosed interlace has returned above with its own message.
  if (!built)
    ReportError(4, "DBASE:%s: Request data cannot be placed in the statement safely",
                DbaseMethodName(Method));
  return built;
}

int DbaseMacro::RunStatement() {
  // The executor is local and lives only for this call.
  if (gConfig.UseOdbc) {
    OdbcExecutor executor;
    return executor.Run(*this);
  }
  ServerClient client;
  return client.Run(*this);
}

int DbaseMacro::WriteRow(const std::vector<std::string>& values) {
  // Each field writes its before text, then its column's value.
  for (size_t i = 0; i < Layout.fields.size(); ++i) {
    const InterlaceField& field = Layout.fields[i];
    if (!field.before.empty() && WriteOutput(field.before) != 0) return -1;
    // A row with fewer values than fields writes the missing ones as empty text; extra values are
    // ignored.
    const std::string& value = i < values.size() ? values[i] : std::string();
    if (field.hasFunctions) {
      // FunctionChain takes plain text; `functions` still knows which of its
      // characters a nested macro delivered.
      FunctionChain chain(this, field.functions.text(), value, "");
      // Only -2 stops the row; any other chain result goes on to the next field.
      if (chain.Run() == -2) return -2;
    } else if (WriteOutput(value) != 0) {
      return -1;
    }
  }
  // The after text is written once per row, following all fields.
  if (!Layout.after.empty() && WriteOutput(Layout.after) != 0) return -1;
  return 0;
}

}  // namespace tsq
