/*
 * Runs a command through /bin/sh -c, in workdir when one is given, and hands its standard output
 * to a callback in pieces of at most pieceSize bytes. It then waits for the shell's exit status.
 * The command's standard input and standard error are /dev/null.
 */
#include "platform/command.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/child_process.h"

extern char** environ;

namespace platform {

bool RunShellCommand(const std::string& command, const std::string& workdir, size_t pieceSize,
                     const std::function<void(std::string_view)>& output, int* status) {
  // A zero size would give an empty buffer; read would then return 0 at once and no output would
  // be passed on.
  if (pieceSize == 0) pieceSize = 1;
  // The output comes through a pipe, never through a file another process
  // could read or replace while the command runs.
  int pipeFds[2];
  // Both ends close on exec; the dup2 onto descriptor 1 gives the child a copy without that flag.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (!workdir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workdir.c_str());

  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t child = -1;
  int spawned = posix_spawn(&child, "/bin/sh", &actions, nullptr,
                            const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write end so that read sees end of file once the child and its
  // descendants close theirs.
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    return false;
  }

  std::vector<char> buffer(pieceSize);
  for (;;) {
    ssize_t got = read(pipeFds[0], buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    output(std::string_view(buffer.data(), static_cast<size_t>(got)));
  }
  close(pipeFds[0]);

  *status = WaitForChild(child);
  return true;
}

}  // namespace platform
