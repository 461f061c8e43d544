#include "platform/output.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
// One large block buffer: a page leaves in few writes, in order.
struct StdoutBuffer {
  StdoutBuffer() { setvbuf(stdout, buffer, _IOFBF, sizeof buffer); }
  char buffer[1 << 16];
};
StdoutBuffer& Buffer() {
  static StdoutBuffer instance;
  return instance;
}
}  // namespace

void WriteStdout(std::string_view text) {
  Buffer();
  fwrite(text.data(), 1, text.size(), stdout);
}

void FlushStdout() { fflush(stdout); }

void WriteStderr(std::string_view text) { fwrite(text.data(), 1, text.size(), stderr); }

static ExitHook gExitHook = nullptr;

void SetExitHookForTesting(ExitHook hook) { gExitHook = hook; }

void ExitProcess(int status) {
  fflush(stdout);
  if (gExitHook) gExitHook(status);
  std::exit(status);
}

}  // namespace platform
