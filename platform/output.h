// Standard output of the CGI program. Writes are buffered in large blocks and
// reach the web server in order; the buffer is flushed at process exit (also
// through exit()) and must be flushed before a child process writes to the
// same output.
#ifndef TSQ_PLATFORM_OUTPUT_H
#define TSQ_PLATFORM_OUTPUT_H

#include <string_view>

namespace platform {

void WriteStdout(std::string_view text);
void FlushStdout();
// One unbuffered write to standard error (the web server's error log).
void WriteStderr(std::string_view text);
// Ends the process with `status` after flushing standard output.
[[noreturn]] void ExitProcess(int status);

// Fuzzing runs many requests in one process: a hook installed here is called
// instead of ending the process, and must leave by throwing.
using ExitHook = void (*)(int status);
void SetExitHookForTesting(ExitHook hook);

}  // namespace platform

#endif
