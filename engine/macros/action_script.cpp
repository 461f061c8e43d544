// ACTION SCRIPT: runs a command line and writes its standard output into
// the page.
#include <string>

#include "engine/core/config.h"
#include "engine/core/error_reporter.h"
#include "engine/functions/variable_store.h"
#include "engine/macros/action_macro.h"
#include "platform/command.h"

namespace tsq {

namespace {
// The command's output reaches the page in pieces of at most this size.
constexpr size_t kScriptPiece = 511;
}  // namespace

int ActionMacro::RunScript() {
  const std::string& commands = Params[2];
  if (commands.empty()) {
    ReportError(3, "Action Script: No commands given");
    return -1;
  }
  return RunCommandLine(commands);
}

// Hand-over point: the command line leaves the engine here, and only here.
// Anything the command may read of this request's state (its template
// variables in the store) must be in the store before RunShellCommand, and
// anything it changed read back after it.
int ActionMacro::RunCommandLine(const std::string& command) {
  // The command may read or change this request's variables in the store.
  WriteThroughRequestVariables();
  struct ReadBack {
    ~ReadBack() { ReadBackRequestVariables(); }
  } readBack;
  int status = 0;
  // The command's output comes through a pipe: no temporary file exists.
  // The command runs in ScriptDir when it is set.
  bool started = platform::RunShellCommand(
      command, gConfig.ScriptDir, kScriptPiece,
      [this](std::string_view piece) { WriteOutput(piece); }, &status);
  if (!started) {
    ReportError(2, "Unable to process Action Script");
    return -1;
  }
  // A failing command is reported after its output; the page goes on.
  if (status != 0) {
    ReportError(2, "Action Script: Command ended with exit status %d", status);
    return -1;
  }
  return 0;
}

}  // namespace tsq
