/*
 * Starts programs as child processes without a shell, waits for them and turns each way a child
 * can end into one exit number; it also finds the running program's own path.
 */
#include "platform/child_process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace platform {

int RunChildAndWait(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // The arguments are handed over as they are: no shell sees them.
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return 127;
  int status = WaitForChild(pid);
  // A -1 from WaitForChild is folded into 127, the same code as a failed start.
  return status < 0 ? 127 : status;
}

int WaitForChild(pid_t pid) {
  int status = 0;
  // A wait cut short by a signal is repeated; any other failure gives -1.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

std::string OwnProgramPath() {
  char buffer[4096];
  // One byte is held back from the buffer; readlink adds no terminating zero, so the returned
  // length sizes the string.
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  return std::string(buffer, static_cast<size_t>(length));
}

}  // namespace platform
