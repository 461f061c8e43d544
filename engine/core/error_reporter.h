// The engine's one error sink.
//
// ReportError(level, format, ...) sets ErrorOccurred and appends one line to
// LogDir/error_log.tsq ("[mm/dd/yy hh:mm:ss] Error: message (template: path)")
// and one HTML row to the request's file of that level,
// LogDir/lasterr-tsq-LEVEL-PID.tsq, which the debug screen shows. Levels:
// 2 critical, 3 syntax, 4 database and details (1 is reserved). Formats are
// fixed texts; anything from the request or from files is an argument. A log
// file that cannot be opened loses its line silently: reporting never fails.
// Without LogDir the log line goes to standard error and no per-request
// file is written.
#ifndef TSQ_ENGINE_CORE_ERROR_REPORTER_H
#define TSQ_ENGINE_CORE_ERROR_REPORTER_H

#include <string>

namespace tsq {

void ReportError(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// One line in LogDir/Macro_Log.tsq when MacroLog is on; nothing otherwise.
void LogMacro(const char* templateName, const char* macroText, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The per-request error file of a level.
std::string LastErrorPath(int level);
// Whether this process wrote the per-request error file of `level`. Only
// such files are shown: one left by an earlier process with the same id, or
// put there by someone else, never reaches the page.
bool WroteErrorFile(int level);
// The colour of a level on the debug screen.
const char* LevelColour(int level);

}  // namespace tsq

#endif
