// Command lines run through the system's shell.
#ifndef TSQ_PLATFORM_COMMAND_H
#define TSQ_PLATFORM_COMMAND_H

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Runs `command` with /bin/sh -c in the folder `workdir` (empty: this
// process's folder) and hands its standard output to `output` piece by piece
// (each piece at most `pieceSize` characters) as it comes. Standard input is
// empty (/dev/null) and standard error is dropped. Waits for the shell to
// end. False when the shell cannot be started (or the folder entered);
// otherwise
// `status` receives its exit status (128 + the signal number when a signal
// ended it). Standard output of this process must be flushed before.
bool RunShellCommand(const std::string& command, const std::string& workdir, size_t pieceSize,
                     const std::function<void(std::string_view)>& output, int* status);

}  // namespace platform

#endif
