#include "platform/helper_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/child_process.h"

extern char** environ;

namespace platform {

bool StartHelper(const std::string& program, HelperProcess* helper, std::string* why) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    *why = std::strerror(errno);
    return false;
  }
  int child = ends[1];
  // dup2 onto the same number would keep close-on-exec set: move the end
  // out of the way first.
  if (child == kHelperChannelFd) {
    child = fcntl(ends[1], F_DUPFD_CLOEXEC, kHelperChannelFd + 1);
    close(ends[1]);
    if (child < 0) {
      *why = std::strerror(errno);
      close(ends[0]);
      return false;
    }
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Standard output is this process's response: the helper (and whatever
  // library it loads) writes to standard error instead.
  posix_spawn_file_actions_adddup2(&actions, 2, 1);
  posix_spawn_file_actions_adddup2(&actions, child, kHelperChannelFd);
  std::vector<char*> argv{const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = -1;
  int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(child);
  if (error != 0) {
    *why = std::strerror(error);
    close(ends[0]);
    return false;
  }
  helper->pid = pid;
  helper->fd = ends[0];
  return true;
}

bool HelperChannelFromParent(std::string* why) {
  struct stat info;
  if (fstat(kHelperChannelFd, &info) != 0 || !S_ISSOCK(info.st_mode)) {
    *why = "no channel to the engine";
    return false;
  }
  int domain = 0;
  socklen_t size = sizeof domain;
  if (getsockopt(kHelperChannelFd, SOL_SOCKET, SO_DOMAIN, &domain, &size) != 0 ||
      domain != AF_UNIX) {
    *why = "the channel is not a local socket";
    return false;
  }
  // The peer's identity comes from the kernel, not from anything it says:
  // only the process that started this one may give it work.
  ucred peer{};
  size = sizeof peer;
  if (getsockopt(kHelperChannelFd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
      peer.pid != getppid() || peer.uid != getuid()) {
    *why = "the channel's peer is not the process that started this one";
    return false;
  }
  // Programs the apps start do not inherit the channel.
  fcntl(kHelperChannelFd, F_SETFD, FD_CLOEXEC);
  return true;
}

std::string ProgramBesideSelf(const std::string& name) {
  std::string self = OwnProgramPath();
  size_t slash = self.rfind('/');
  if (slash == std::string::npos) return {};
  return self.substr(0, slash + 1) + name;
}

}  // namespace platform
