/*
 * Runs one request as three guarded steps in a fixed order: configuration and input, the header
 * file, then the template. The same clean-up ends the run whether it finishes normally or a step
 * faults.
 */
#include "engine/core/run_sequence.h"

#include "engine/core/cgi_input.h"
#include "engine/core/config.h"
#include "engine/core/error_reporter.h"
#include "engine/core/screens.h"
#include "engine/core/template_location.h"
#include "engine/core/template_processor.h"
#include "engine/core/timer.h"
#include "engine/functions/variable_store.h"
#include "engine/macros/db_connection.h"
#include "platform/files.h"
#include "platform/output.h"

namespace tsq {

namespace {

// A fault never returns here: the process reports it, stops the timer, cleans up and exits with
// status 1, so the later steps do not run.
template <typename Step>
void Guarded(const char* faultText, Step step) {
  try {
    step();
  } catch (...) {
    ReportError(2, "%s", faultText);
    StopTimer();
    EndRequest();
    platform::ExitProcess(1);
  }
}

}  // namespace

void EndRequest() {
  RemoveRequestVariables();
  ShowDebugScreen(gConfig.DebugLevel);
  for (int level = 1; level <= 4; ++level) platform::RemoveFile(LastErrorPath(level));
  CloseConnection();
}

int RunRequest(int argc, char** argv) {
  ResetConnectionState();
  Guarded(
      "TSQ: Exception error occured while reading configuration - Please re-install Tessarine "
      "to repair",
      [&] {
        gConfig.Load();
        ReadCgiInput(argc, argv);
        StartTimer();
      });
  Guarded("TSQ: Exception error occured while processing Header File - Check your syntax", [] {
    LocatedFile headerFile;
    // Without a header file this step ends here, and the template step still runs.
    if (FindHeaderName(&headerFile) == 0) return;
    TemplateProcessor header(TemplateProcessor::Mode::Header);
    header.ProcessHeader(headerFile);
  });
  Guarded("TSQ: Exception error occured while processing Template - Check your syntax", [] {
    TemplateProcessor page(TemplateProcessor::Mode::Template);
    page.ProcessTemplate();
  });
  StopTimer();
  EndRequest();
  return 0;
}

}  // namespace tsq
