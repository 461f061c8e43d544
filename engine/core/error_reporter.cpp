#include "engine/core/error_reporter.h"

#include <cstdarg>

#include "engine/core/config.h"
#include "engine/core/text_util.h"
#include "platform/files.h"
#include "platform/output.h"
#include "platform/process.h"

namespace tsq {

namespace {

// One line of a text log: a line feed or carriage return from the message
// would start a line of someone else's making.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

// Appends a row to the level's per-request file. The first row of a request
// creates the file afresh and exclusively, so rows of an earlier process
// with the same id, or a file planted in a shared log folder, are never
// mixed with this request's.
void AppendErrorRow(int level, const std::string& row) {
  const std::string path = LastErrorPath(level);
  const unsigned bit = level >= 0 && level < 32 ? 1u << level : 0;
  if (bit && (gConfig.ErrorFilesWritten & bit)) {
    platform::AppendToFile(path, row, platform::FileAccess::Private);
    return;
  }
  platform::RemoveFile(path);
  if (platform::CreateExclusive(path, row, platform::FileAccess::Private)) gConfig.ErrorFilesWritten |= bit;
}

}  // namespace

bool WroteErrorFile(int level) {
  return level >= 0 && level < 32 && (gConfig.ErrorFilesWritten & (1u << level));
}

std::string LastErrorPath(int level) {
  return FormatText("%s/lasterr-tsq-%d-%d.tsq", gConfig.LogDir.c_str(), level,
                    platform::ProcessId());
}

const char* LevelColour(int level) {
  switch (level) {
    case 2: return "pink";
    case 3: return "cyan";
    case 4: return "orange";
    default: return "blue";
  }
}

void ReportError(int level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = FormatTextV(format, args);
  va_end(args);

  std::string clock = platform::LocalClockText();
  std::string date = platform::LocalDateText();
  gConfig.ErrorOccurred = true;

  std::string logLine = "[" + date + " " + clock + "] Error: " + OneLine(message) +
                        " (template: " + OneLine(gConfig.CurrentTemplatePath) + ")\n";
  // Without a log folder (no configuration, or none readable) the line goes
  // to standard error, which the web server keeps in its own error log,
  // rather than into files at the root of the file system.
  if (gConfig.LogDir.empty()) {
    platform::WriteStderr(logLine);
    return;
  }
  platform::AppendToFile(gConfig.LogDir + "/error_log.tsq", logLine);

  // The row is HTML for the debug screen: the message and the template path
  // may carry request text, which is escaped so it cannot add markup.
  std::string row = FormatText(
      "<tr valign=top><td bgcolor=black><font color=lime>[%s]</font></td>"
      "<td bgcolor=black><font color=%s>",
      clock.c_str(), LevelColour(level));
  row += EscapeHtml(message);
  row += "(template:" + EscapeHtml(gConfig.CurrentTemplatePath) + ")</font></td></tr>\n";
  AppendErrorRow(level, row);
}

void LogMacro(const char* templateName, const char* macroText, const char* format, ...) {
  if (!gConfig.MacroLog) return;
  va_list args;
  va_start(args, format);
  std::string details = FormatTextV(format, args);
  va_end(args);
  std::string line = FormatText("[%s %s] \"%s\" %s ", platform::LocalClockText().c_str(),
                                platform::LocalDateText().c_str(), templateName, macroText);
  line += details;
  line = OneLine(std::move(line)) + "\n";
  platform::AppendToFile(gConfig.LogDir + "/Macro_Log.tsq", line);
}

}  // namespace tsq
