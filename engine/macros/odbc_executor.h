// Runs a DBASE statement through ODBC on the request's one connection.
//
// The connection (db_connection.h) is opened by the first statement that
// needs it: the data source DataSourceName with SQLUserName and
// SQLPassword, DefaultDbase as the catalog. A DefaultDbase holding "\" or
// "." names a file that must exist. A failed attempt leaves it closed, so the
// next DBASE macro tries again.
//
// SELECT reads column n for the n-th field reference of the interlace, row
// by row, and writes each row through the macro as it is fetched (rows are
// never held together). Values are written as text by the column's kind:
//   integers "%lld"; NUMERIC, DECIMAL, FLOAT, REAL, DOUBLE as "%g" of a
//   single-precision value; dates " 7/ 4/1998" (month/day/year); times
//   " 9: 5: 3"; timestamps both, without the fraction; CHAR, VARCHAR and
//   LONGVARCHAR with each quote marker turned back into a quote; the wide
//   text kinds as UTF-8, likewise; every other kind (binary and the rest) as
//   the driver's text for it, which for binary columns is hexadecimal.
// A NULL value writes the empty text. A value is read whole, up to
// kMaxValueLength bytes; a longer one ends the output with a report.
// Every ODBC failure is reported at level 4 as "Error with Query: ..."
// followed by the driver's messages.
#ifndef TSQ_ENGINE_MACROS_ODBC_EXECUTOR_H
#define TSQ_ENGINE_MACROS_ODBC_EXECUTOR_H

#include "engine/macros/dbase_executor.h"

namespace tsq {

class OdbcExecutor : public DbaseExecutor {
 public:
  int Run(DbaseMacro& macro) override;
};

}  // namespace tsq

#endif
