// A helper program that serves this process over a socket it inherits, and
// the helper's check that it was started so.
//
// The helper gets one end of a socketpair as file descriptor kHelperChannelFd,
// standard input from /dev/null and standard output joined to this
// process's standard error (so that nothing it prints can reach this
// process's standard output), this process's environment and folder. No
// shell sees its path.
#ifndef TSQ_PLATFORM_HELPER_PROCESS_H
#define TSQ_PLATFORM_HELPER_PROCESS_H

#include <string>
#include <sys/types.h>

namespace platform {

constexpr int kHelperChannelFd = 3;

struct HelperProcess {
  pid_t pid = -1;
  int fd = -1;  // this process's end of the socketpair
};

// Starts `program` (a full path). False when it cannot be started (missing,
// not executable); *why then says why. The caller waits for it with
// WaitForChild (child_process.h).
bool StartHelper(const std::string& program, HelperProcess* helper, std::string* why);

// In the helper: whether kHelperChannelFd is a stream socket whose peer is
// this process's parent, running as the same user. Anything else (a web
// server or a shell that started the helper directly) is refused.
bool HelperChannelFromParent(std::string* why);

// `name` in the folder of the running program; empty when that folder is
// unknown.
std::string ProgramBesideSelf(const std::string& name);

}  // namespace platform

#endif
