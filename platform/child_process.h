// Running a program as a child process and waiting for it, so that work that
// may crash (foreign code loaded from a path the store names) cannot take the
// caller down with it.
#ifndef TSQ_PLATFORM_CHILD_PROCESS_H
#define TSQ_PLATFORM_CHILD_PROCESS_H

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

// The exit status of a child run to its end; a child killed by a signal
// reports 128 + the signal number, one that could not be started 127.
int RunChildAndWait(const std::string& program, const std::vector<std::string>& args);

// Waits for a child of this process to end. Its exit status; 128 + the
// signal number when a signal ended it; -1 when it cannot be waited for.
int WaitForChild(pid_t pid);

// The path of the running program itself (to start it again in a helper role).
std::string OwnProgramPath();

}  // namespace platform

#endif
