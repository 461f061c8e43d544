// The DBASE macro: [[DBASE:method:table:...]], kind word DBASE or D.
//
// Checks its parameters and switches, writes the macro log line, builds one
// statement (dbase_statement.h) and runs it with the ODBC executor when
// UseOdbc is set, else with the database server client. SELECT writes its
// rows through the interlace (interlace.h). Execute returns 0 or -1, and -2
// when an interlace field's function chain replaced the page.
#ifndef TSQ_ENGINE_MACROS_DBASE_MACRO_H
#define TSQ_ENGINE_MACROS_DBASE_MACRO_H

#include <string>
#include <vector>

#include "engine/core/macro.h"
#include "engine/macros/dbase_statement.h"
#include "engine/macros/interlace.h"

namespace tsq {

class DbaseMacro : public Macro {
 public:
  int Execute() override;

  // Writes one row through the interlace: `values` holds the text of each
  // field reference's column, in order. 0, -1 when the output failed, -2
  // when a function chain replaced the page.
  int WriteRow(const std::vector<std::string>& values);

  bool IsSelect() const { return Method == DbaseMethod::Select; }

  DbaseMethod Method = DbaseMethod::None;
  std::string SqlText;
  Interlace Layout;  // SELECT's interlace with its options

 private:
  int CheckParameters();
  int CheckSwitch();
  void Log(const char* table);
  bool BuildStatement();
  int RunStatement();
};

}  // namespace tsq

#endif
