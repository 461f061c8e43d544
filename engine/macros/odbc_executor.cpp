#include "engine/macros/odbc_executor.h"

#include <string>
#include <vector>

#include "engine/core/config.h"
#include "engine/core/error_reporter.h"
#include "engine/core/text_util.h"
#include "engine/functions/function_chain.h"
#include "engine/macros/db_connection.h"
#include "engine/macros/dbase_macro.h"
#include "engine/macros/sql_text.h"
#include "platform/files.h"
#include "platform/odbc.h"

namespace tsq {

namespace odbc = platform::odbc;

namespace {

enum class Kind { Integer, Real, Text, WideText, Date, Time, Timestamp, Other };

Kind KindOf(int sqlType) {
  namespace t = odbc::type;
  switch (sqlType) {
    case t::kBit: case t::kTinyInt: case t::kBigInt: case t::kInteger: case t::kSmallInt:
      return Kind::Integer;
    case t::kChar: case t::kVarChar: case t::kLongVarChar:
      return Kind::Text;
    case t::kWChar: case t::kWVarChar: case t::kWLongVarChar:
      return Kind::WideText;
    case t::kNumeric: case t::kDecimal: case t::kFloat: case t::kReal: case t::kDouble:
      return Kind::Real;
    case t::kDate: case t::kTypeDate:
      return Kind::Date;
    case t::kTime: case t::kTypeTime:
      return Kind::Time;
    case t::kTimestamp: case t::kTypeTimestamp:
      return Kind::Timestamp;
    default:
      return Kind::Other;
  }
}

// The quote marker read through a wide column: its two bytes as the
// characters U+00A5 U+00C5, in UTF-8.
constexpr std::string_view kWideQuoteMarker = "\xC2\xA5\xC3\x85";

std::string UnmarkWide(const std::string& text) {
  std::string marked = UnmarkQuotes(text), out;
  out.reserve(marked.size());
  for (size_t i = 0; i < marked.size(); ++i) {
    if (marked.compare(i, kWideQuoteMarker.size(), kWideQuoteMarker) == 0) {
      out.push_back('\'');
      i += kWideQuoteMarker.size() - 1;
    } else {
      out.push_back(marked[i]);
    }
  }
  return out;
}

void ReportOdbcError(const std::string& sql, void* statement) {
  std::vector<std::string> messages =
      odbc::Errors(gDbConnection.environment, gDbConnection.connection, statement);
  ReportError(4, "Error with Query: %s, details below", sql.c_str());
  for (const std::string& message : messages)
    ReportError(4, "ODBC Returned error: '%s'", message.c_str());
}

// Opens the request's connection unless it is open. False after a report.
bool Connect(const std::string& sql) {
  if (gDbConnection.connected) return true;
  std::string why;
  if (!odbc::Load(&why)) {
    ReportError(4, "DBASE: The ODBC driver manager cannot be loaded: %s", why.c_str());
    return false;
  }
  if (!gDbConnection.environment && odbc::Failed(odbc::AllocEnv(&gDbConnection.environment))) {
    gDbConnection.environment = nullptr;
    ReportError(4, "Error with Query: %s, details below", sql.c_str());
    ReportError(4, "ODBC Returned error: '%s'", "the ODBC environment cannot be allocated");
    return false;
  }
  if (odbc::Failed(odbc::AllocConnect(gDbConnection.environment, &gDbConnection.connection))) {
    ReportOdbcError(sql, nullptr);
    gDbConnection.connection = nullptr;
    return false;
  }
  auto release = [] {
    odbc::FreeConnect(gDbConnection.connection);
    gDbConnection.connection = nullptr;
  };
  const std::string& database = gConfig.DefaultDbase;
  // Not every driver knows catalogs; one that does not keeps its own.
  if (!database.empty()) odbc::SetCurrentQualifier(gDbConnection.connection, database);
  if (database.find_first_of("\\.") != std::string::npos &&
      !platform::FileExists(platform::NormalizeSeparators(database))) {
    ReportError(4,
                "Invalid Database %s.\nIf you are using the SET macro make sure to include the "
                "full path, including the drive letter, and backslash the colon.",
                database.c_str());
    release();
    return false;
  }
  if (odbc::Failed(odbc::Connect(gDbConnection.connection, gConfig.DataSourceName,
                                 gConfig.SQLUserName, gConfig.SQLPassword))) {
    ReportOdbcError(sql, nullptr);
    release();
    return false;
  }
  gDbConnection.connected = true;
  return true;
}

// One column's value of the current row as the text the page shows.
// False after a report.
bool ReadValue(void* statement, int column, Kind kind, const std::string& sql,
               std::string* text) {
  bool isNull = false;
  int r = odbc::kSuccess;
  text->clear();
  switch (kind) {
    case Kind::Integer: {
      long long v = 0;
      r = odbc::GetInteger(statement, column, &v, &isNull);
      if (!odbc::Failed(r) && !isNull) *text = FormatText("%lld", v);
      break;
    }
    case Kind::Real: {
      float v = 0;
      r = odbc::GetReal(statement, column, &v, &isNull);
      if (!odbc::Failed(r) && !isNull) *text = FormatText("%g", static_cast<double>(v));
      break;
    }
    case Kind::Date: {
      odbc::Date v{};
      r = odbc::GetDate(statement, column, &v, &isNull);
      if (!odbc::Failed(r) && !isNull) *text = FormatText("%2d/%2d/%4d", v.month, v.day, v.year);
      break;
    }
    case Kind::Time: {
      odbc::Time v{};
      r = odbc::GetTime(statement, column, &v, &isNull);
      if (!odbc::Failed(r) && !isNull)
        *text = FormatText("%2d:%2d:%2d", v.hour, v.minute, v.second);
      break;
    }
    case Kind::Timestamp: {
      odbc::Timestamp v{};
      r = odbc::GetTimestamp(statement, column, &v, &isNull);
      if (!odbc::Failed(r) && !isNull)
        *text = FormatText("%2d/%2d/%4d %2d:%2d:%2d", v.month, v.day, v.year, v.hour, v.minute,
                           v.second);
      break;
    }
    case Kind::Text:
    case Kind::WideText:
    case Kind::Other: {
      bool cut = false;
      std::string raw;
      r = kind == Kind::WideText
              ? odbc::GetWideText(statement, column, kMaxValueLength, &raw, &isNull, &cut)
              : odbc::GetText(statement, column, kMaxValueLength, &raw, &isNull, &cut);
      if (odbc::Failed(r)) break;
      if (cut) {
        ReportError(4, "DBASE:SELECT: The value of column %d is longer than %zu bytes", column,
                    kMaxValueLength);
        return false;
      }
      *text = kind == Kind::Text ? UnmarkQuotes(raw) : kind == Kind::WideText ? UnmarkWide(raw)
                                                                               : raw;
      break;
    }
  }
  if (odbc::Failed(r)) {
    ReportOdbcError(sql, statement);
    return false;
  }
  return true;
}

int RunSelect(DbaseMacro& macro, void* statement) {
  const std::string& sql = macro.SqlText;
  if (odbc::Failed(odbc::Prepare(statement, sql)) || odbc::Failed(odbc::Execute(statement))) {
    ReportOdbcError(sql, statement);
    return -1;
  }
  const Interlace& layout = macro.Layout;
  int fieldCount = static_cast<int>(layout.fields.size());
  std::vector<Kind> kinds(fieldCount);
  for (int i = 0; i < fieldCount; ++i) {
    int sqlType = 0;
    if (odbc::Failed(odbc::DescribeColumnType(statement, i + 1, &sqlType))) {
      ReportOdbcError(sql, statement);
      return -1;
    }
    kinds[i] = KindOf(sqlType);
  }
  std::vector<std::string> values(fieldCount);
  long long rows = 0;
  for (;;) {
    int r = odbc::Fetch(statement);
    if (r == odbc::kError || r == odbc::kSuccessWithInfo) {
      ReportOdbcError(sql, statement);
      return -1;
    }
    if (r != odbc::kSuccess) break;
    ++rows;
    // Rows that are not written are still fetched (so NUMROWS counts them)
    // but their values are not read.
    if (layout.countOnly || !layout.Writes(rows)) continue;
    for (int i = 0; i < fieldCount; ++i)
      if (!ReadValue(statement, i + 1, kinds[i], sql, &values[i])) return -1;
    int written = macro.WriteRow(values);
    if (written != 0) return written;
  }
  if (layout.countOnly && macro.WriteOutput(FormatText("%lld", rows)) != 0) return -1;
  return 0;
}

}  // namespace

int OdbcExecutor::Run(DbaseMacro& macro) {
  if (!Connect(macro.SqlText)) return -1;
  void* statement = nullptr;
  if (odbc::Failed(odbc::AllocStmt(gDbConnection.connection, &statement))) {
    ReportOdbcError(macro.SqlText, nullptr);
    return -1;
  }
  gDbConnection.statement = statement;
  int result = 0;
  if (macro.IsSelect()) {
    result = RunSelect(macro, statement);
  } else if (odbc::Failed(odbc::ExecDirect(statement, macro.SqlText))) {
    ReportOdbcError(macro.SqlText, statement);
    result = -1;
  }
  odbc::FreeStmt(statement);
  gDbConnection.statement = nullptr;
  return result;
}

}  // namespace tsq
