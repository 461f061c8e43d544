/*
 * Keeps the host's single ODBC connection. Connect loads the driver manager, allocates the
 * environment once and a connection on each attempt, and connects. Run allocates a statement
 * handle per statement and frees it whatever the outcome. For a select, RunSelect describes each
 * column's type once, then fetches row by row; it reads values with ReadValue only for rows the
 * sink is to receive and hands those rows to the sink. Failures become level 4 reports through
 * ReportOdbcError. Drop releases the connection but keeps the environment, and Close frees both.
 */
#include "engine/host/odbc_session.h"

#include "engine/core/text_util.h"
#include "engine/macros/sql_text.h"
#include "platform/files.h"
#include "platform/odbc.h"

namespace tsq {

namespace odbc = platform::odbc;

namespace {

// Chooses how ReadValue fetches and formats a column; it is worked out once per column from the
// described SQL type.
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
    // Unlisted types, binary among them, fall to Other and are read as the driver's text.
    default:
      return Kind::Other;
  }
}

// The quote marker read through a wide column: its two bytes as the
// characters U+00A5 U+00C5, in UTF-8.
constexpr std::string_view kWideQuoteMarker = "\xC2\xA5\xC3\x85";

// Plain quote markers are undone first, and then the marker in the form it takes when read through
// a wide column.
std::string UnmarkWide(const std::string& text) {
  return ReplaceMarker(UnmarkQuotes(text), kWideQuoteMarker);
}

// One column's value of the current row as the text the page shows, or a
// failed ODBC code (reported by the caller). `*tooLong` when the value was
// cut at `limit` (reported here).
int ReadValue(void* statement, int column, Kind kind, size_t limit, std::string* text,
              bool* tooLong) {
  bool isNull = false;
  int r = odbc::kSuccess;
  // Cleared first, so a NULL, a failed read or a cut value each leave the empty text.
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
      // The value arrives as a float and %g keeps six significant digits, so 1234567.89 prints as
      // 1.23457e+06.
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
              ? odbc::GetWideText(statement, column, limit, &raw, &isNull, &cut)
              : odbc::GetText(statement, column, limit, &raw, &isNull, &cut);
      if (odbc::Failed(r)) break;
      // A cut value leaves the text empty and sets tooLong; the caller reports it and ends the
      // statement, so no partial value reaches a row.
      if (cut) {
        *tooLong = true;
        break;
      }
      *text = kind == Kind::Text ? UnmarkQuotes(raw) : kind == Kind::WideText ? UnmarkWide(raw)
                                                                               : raw;
      break;
    }
  }
  return r;
}

}  // namespace

void OdbcSession::ReportOdbcError(const std::string& sql, void* statement, OdbcSink& sink) {
  // statement is null for failures before a statement handle exists, so only environment and
  // connection messages are gathered then.
  std::vector<std::string> messages = odbc::Errors(environment_, connection_, statement);
  sink.Report(4, FormatText("Error with Query: %s, details below", sql.c_str()));
  for (const std::string& message : messages)
    sink.Report(4, FormatText("ODBC Returned error: '%s'", message.c_str()));
}

bool OdbcSession::Connect(const OdbcLogin& login, const std::string& sql, OdbcSink& sink) {
  // While connected, a second Connect succeeds without looking at the login; Drop must come first
  // to reach another data source.
  if (connected_) return true;
  std::string why;
  if (!odbc::Load(&why)) {
    sink.Report(4, FormatText("DBASE: The ODBC driver manager cannot be loaded: %s", why.c_str()));
    return false;
  }
  // The environment survives Drop, so it is allocated only on the first Connect after construction
  // or Close. It is reported by hand because no handle exists to ask for messages.
  if (!environment_ && odbc::Failed(odbc::AllocEnv(&environment_))) {
    environment_ = nullptr;
    sink.Report(4, FormatText("Error with Query: %s, details below", sql.c_str()));
    sink.Report(4, FormatText("ODBC Returned error: '%s'",
                              "the ODBC environment cannot be allocated"));
    return false;
  }
  if (odbc::Failed(odbc::AllocConnect(environment_, &connection_))) {
    ReportOdbcError(sql, nullptr, sink);
    connection_ = nullptr;
    return false;
  }
  // Undoes AllocConnect on the later failure paths, so a failed Connect leaves connection_ null
  // and connected_ false.
  auto release = [this] {
    odbc::FreeConnect(connection_);
    connection_ = nullptr;
  };
  const std::string& database = login.database;
  // Not every driver knows catalogs; one that does not keeps its own.
  if (!database.empty()) odbc::SetCurrentQualifier(connection_, database);
  // A database name holding a backslash or a dot, such as C:\data\shop.mdb, is taken as a file
  // path and must exist once its separators are normalised.
  if (database.find_first_of("\\.") != std::string::npos &&
      !platform::FileExists(platform::NormalizeSeparators(database))) {
    sink.Report(4, FormatText("Invalid Database %s.\nIf you are using the SET macro make sure to "
                              "include the full path, including the drive letter, and backslash "
                              "the colon.",
                              database.c_str()));
    release();
    return false;
  }
  if (odbc::Failed(odbc::Connect(connection_, login.dataSource, login.user, login.password))) {
    ReportOdbcError(sql, nullptr, sink);
    release();
    return false;
  }
  connected_ = true;
  return true;
}

int OdbcSession::RunSelect(const OdbcStatement& st, void* handle, OdbcSink& sink,
                           long long* rows) {
  if (odbc::Failed(odbc::Prepare(handle, st.sql)) || odbc::Failed(odbc::Execute(handle))) {
    ReportOdbcError(st.sql, handle, sink);
    return -1;
  }
  // Each column is described once; ODBC numbers columns from 1, hence i + 1 here and in ReadValue.
  std::vector<Kind> kinds(st.fieldCount);
  for (int i = 0; i < st.fieldCount; ++i) {
    int sqlType = 0;
    if (odbc::Failed(odbc::DescribeColumnType(handle, i + 1, &sqlType))) {
      ReportOdbcError(st.sql, handle, sink);
      return -1;
    }
    kinds[i] = KindOf(sqlType);
  }
  std::vector<std::string> values(st.fieldCount);
  for (;;) {
    int r = odbc::Fetch(handle);
    // kSuccessWithInfo counts as a failure, like kError. Any other result that is not success,
    // such as the end of the rows, ends the loop normally.
    if (r == odbc::kError || r == odbc::kSuccessWithInfo) {
      ReportOdbcError(st.sql, handle, sink);
      return -1;
    }
    if (r != odbc::kSuccess) break;
    // Counted from 1, so with the range on, firstRow 3 and lastRow 5 read and hand over only the
    // third to fifth fetched rows.
    ++*rows;
    // Rows that are not shown are still fetched (so the count holds them)
    // but their values are not read.
    if (st.countOnly || !st.Writes(*rows)) continue;
    for (int i = 0; i < st.fieldCount; ++i) {
      bool tooLong = false;
      int read = ReadValue(handle, i + 1, kinds[i], st.maxValueLength, &values[i], &tooLong);
      if (odbc::Failed(read)) {
        ReportOdbcError(st.sql, handle, sink);
        return -1;
      }
      if (tooLong) {
        sink.Report(4, FormatText("DBASE:SELECT: The value of column %d is longer than %zu bytes",
                                  i + 1, st.maxValueLength));
        return -1;
      }
    }
    // -2 tells Run that the sink asked to stop; Run still frees the handle.
    if (!sink.Row(values)) return -2;
  }
  return 0;
}

int OdbcSession::Run(const OdbcStatement& st, OdbcSink& sink, long long* rows) {
  *rows = 0;
  void* handle = nullptr;
  if (odbc::Failed(odbc::AllocStmt(connection_, &handle))) {
    ReportOdbcError(st.sql, nullptr, sink);
    return -1;
  }
  int result = 0;
  if (st.isSelect) {
    result = RunSelect(st, handle, sink, rows);
  } else if (odbc::Failed(odbc::ExecDirect(handle, st.sql))) {
    ReportOdbcError(st.sql, handle, sink);
    result = -1;
  }
  // Freed on every path, including -2 from a stopped select.
  odbc::FreeStmt(handle);
  return result;
}

void OdbcSession::Drop() {
  // Returns early when not connected, so a Drop or Close after a failed Connect or an earlier Drop
  // does nothing.
  if (!connected_) return;
  odbc::Disconnect(connection_);
  odbc::FreeConnect(connection_);
  connection_ = nullptr;
  connected_ = false;
}

void OdbcSession::Close() {
  Drop();
  // Handles exist only after the driver manager was loaded.
  if (environment_) odbc::FreeEnv(environment_);
  environment_ = nullptr;
}

}  // namespace tsq
