// The two ways a DBASE macro's statement is run: through ODBC, or by the
// separate database server over TCP. The macro picks one by UseOdbc.
#ifndef TSQ_ENGINE_MACROS_DBASE_EXECUTOR_H
#define TSQ_ENGINE_MACROS_DBASE_EXECUTOR_H

namespace tsq {

class DbaseMacro;

class DbaseExecutor {
 public:
  virtual ~DbaseExecutor() = default;
  // Runs the macro's SqlText. For SELECT writes the rows (or their count)
  // through the macro. Returns 0 on success, -1 after reporting a failure,
  // -2 when a field's function chain replaced the page. Rows written before
  // a failure stay.
  virtual int Run(DbaseMacro& macro) = 0;
};

}  // namespace tsq

#endif
