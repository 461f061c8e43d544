// The database side of the DBASE macro over ODBC, run inside the library
// host: the one connection of the engine's request, its statements, and the
// texts that the page shows for column values.
//
// The connection is opened by Connect: the data source with the user and
// password, the default database as the catalog. A default database holding
// "\" or "." names a file that must exist. A failed attempt leaves it closed.
//
// Run reads column n for the n-th field of the interlace, row by row, and
// hands each row to the sink as it is fetched (rows are never held
// together). Values become text by the column's kind:
//   integers "%lld"; NUMERIC, DECIMAL, FLOAT, REAL, DOUBLE as "%g" of a
//   single-precision value; dates " 7/ 4/1998" (month/day/year); times
//   " 9: 5: 3"; timestamps both, without the fraction; CHAR, VARCHAR and
//   LONGVARCHAR with each quote marker turned back into a quote; the wide
//   text kinds as UTF-8, likewise; every other kind (binary and the rest) as
//   the driver's text for it, which for binary columns is hexadecimal.
// A NULL value is the empty text. A value is read whole, up to the caller's
// limit; a longer one ends the statement with a report. Rows outside the
// range, and every row when only the count is wanted, are fetched but their
// values are not read.
// Every ODBC failure is reported at level 4 as "Error with Query: ..."
// followed by the driver's messages.
#ifndef TSQ_ENGINE_HOST_ODBC_SESSION_H
#define TSQ_ENGINE_HOST_ODBC_SESSION_H

#include <string>
#include <vector>

namespace tsq {

// Where a statement's results go.
class OdbcSink {
 public:
  virtual ~OdbcSink() = default;
  virtual void Report(int level, const std::string& text) = 0;
  // One row's values; false stops the statement (no more rows are fetched).
  virtual bool Row(const std::vector<std::string>& values) = 0;
};

struct OdbcLogin {
  std::string dataSource, user, password, database;
};

struct OdbcStatement {
  std::string sql;
  bool isSelect = false;
  int fieldCount = 0;
  bool countOnly = false;
  bool rangeOn = false;
  long long firstRow = 1, lastRow = 0;
  size_t maxValueLength = 0;

  // Whether the row numbered `row` (from 1) is handed over.
  bool Writes(long long row) const { return !rangeOn || (row >= firstRow && row <= lastRow); }
};

class OdbcSession {
 public:
  ~OdbcSession() { Close(); }

  bool connected() const { return connected_; }
  // Opens the connection unless it is open; `sql` is named in the reports.
  // False after a report.
  bool Connect(const OdbcLogin& login, const std::string& sql, OdbcSink& sink);
  // Runs a statement on the open connection. 0, or -1 after a report; -2
  // when the sink stopped it. *rows: the rows fetched.
  int Run(const OdbcStatement& statement, OdbcSink& sink, long long* rows);
  // Disconnects; the environment stays for the next Connect.
  void Drop();
  // Disconnects and frees the environment.
  void Close();

 private:
  void ReportOdbcError(const std::string& sql, void* statement, OdbcSink& sink);
  int RunSelect(const OdbcStatement& statement, void* handle, OdbcSink& sink, long long* rows);

  bool connected_ = false;
  void* environment_ = nullptr;
  void* connection_ = nullptr;
};

}  // namespace tsq

#endif
