// Runs a DBASE statement through ODBC on the request's one connection, which
// lives in the library host (library_host.h, host_protocol.h): the host
// connects, runs the statement and turns column values into the texts the
// page shows (engine/host/odbc_session.h says how); this side writes the
// rows through the macro as they come and reports what the host reports.
//
// The connection (db_connection.h) is opened by the first statement that
// needs it: the data source DataSourceName with SQLUserName and
// SQLPassword, DefaultDbase as the catalog. A failed attempt leaves it
// closed, so the next DBASE macro tries again.
//
// SELECT writes each row through the macro as the host sends it; when a
// row's function chain stops the page (-2) or writing fails, the host is
// told to stop and the rest of its answer is read and dropped, so the next
// statement finds the channel clean. For NUMROWS the count is written. A
// value longer than kMaxValueLength ends the output with a report. Every
// ODBC failure is reported at level 4 as "Error with Query: ..." followed by
// the driver's messages; a host that cannot be started, or that ends in
// the middle of a statement, is reported at level 4 too.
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
