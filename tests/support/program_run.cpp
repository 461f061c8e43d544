/*
 * Starts a built program with posix_spawn, with its standard input, output and error on three
 * pipes, and collects everything it writes while it feeds it input. One poll loop serves all three
 * pipes, so a child that fills its output pipe before it has read all its input cannot stall the
 * exchange. When both outputs reach end of file, the child is reaped and its status becomes one
 * number. TempDir gives a test a private folder that is removed on destruction, and Reg runs
 * tsqreg against a given store through RunProgram.
 */
#include "support/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

namespace tsqtest {

std::string BinPath(const std::string& name) {
  return std::string(TSQ_BIN_DIR) + "/" + name;
}

RunResult RunProgram(const std::string& program, const RunOptions& options) {
  // Any slash makes `program` a path used as given; a bare name such as "tsqreg" becomes
  // TSQ_BIN_DIR + "/tsqreg".
  std::string path = program.find('/') == std::string::npos ? BinPath(program) : program;
  std::vector<std::string> argStore{path};
  argStore.insert(argStore.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  // argv points into the strings of argStore, so argStore must stay alive until posix_spawn has
  // used them; argv[0] is the resolved path.
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStore;
  for (auto& [k, v] : options.env) envStore.push_back(k + "=" + v);
  // A sanitizer build's options reach the programs the tests start, so that
  // their reports take the form the test run asked for.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    const char* value = getenv(name);
    if (value && !options.env.count(name)) envStore.push_back(std::string(name) + "=" + value);
  }
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  int in[2], out[2], err[2];
  // O_CLOEXEC keeps the raw pipe ends out of the child, which gets only the copies the file
  // actions place on 0, 1 and 2.
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC))
    throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_adddup2(&fa, err[1], 2);
  if (!options.workdir.empty())
    posix_spawn_file_actions_addchdir_np(&fa, options.workdir.c_str());
  pid_t pid;
  int rc = posix_spawn(&pid, path.c_str(), &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  // The parent drops the child's ends at once: while it held a write end of out or err, reads
  // there would never reach end of file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (rc != 0) {
    close(in[1]);
    close(out[0]);
    close(err[0]);
    throw std::runtime_error("cannot start " + path + ": " + strerror(rc));
  }
  // With SIGPIPE ignored, a write to a child that has closed its input fails with an error, which
  // then closes in[1], and does not kill the test process.
  signal(SIGPIPE, SIG_IGN);

  RunResult result;
  size_t written = 0;
  if (options.input.empty()) { close(in[1]); in[1] = -1; }
  bool outOpen = true, errOpen = true;
  char buf[65536];
  // Runs until both outputs are closed and the input is written or given up; poll has no timeout
  // here, so each round waits for some pipe to become ready.
  while (outOpen || errOpen || in[1] >= 0) {
    pollfd fds[3];
    int n = 0;
    int outIdx = -1, errIdx = -1, inIdx = -1;
    if (outOpen) { fds[n] = {out[0], POLLIN, 0}; outIdx = n++; }
    if (errOpen) { fds[n] = {err[0], POLLIN, 0}; errIdx = n++; }
    if (in[1] >= 0) { fds[n] = {in[1], POLLOUT, 0}; inIdx = n++; }
    if (poll(fds, n, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    auto drain = [&](int idx, int fd, bool& open, std::string& into) {
      // A hang-up or an error also leads to a read, and its 0 or -1 marks the stream closed.
      if (idx < 0 || !(fds[idx].revents & (POLLIN | POLLHUP | POLLERR))) return;
      ssize_t got = read(fd, buf, sizeof buf);
      if (got <= 0) open = false; else into.append(buf, got);
    };
    drain(outIdx, out[0], outOpen, result.out);
    drain(errIdx, err[0], errOpen, result.err);
    if (inIdx >= 0 && fds[inIdx].revents) {
      ssize_t put = (fds[inIdx].revents & POLLOUT)
          ? write(in[1], options.input.data() + written, options.input.size() - written) : -1;
      if (put > 0) written += put;
      // A partial write resumes from `written` in the next round; the end is closed once every
      // byte is in, which gives the child end of file.
      if (put <= 0 || written == options.input.size()) { close(in[1]); in[1] = -1; }
    }
  }
  if (in[1] >= 0) close(in[1]);
  close(out[0]);
  close(err[0]);
  int ws = 0;
  while (waitpid(pid, &ws, 0) < 0 && errno == EINTR) {}
  // A normal exit gives its own code; a kill gives 128 plus the signal, so SIGSEGV (11) gives 139.
  result.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
  // In a sanitizer build a fault inside the program fails the test that ran
  // it, whatever the test expected of its output.
  for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"}) {
    if (result.err.find(mark) != std::string::npos)
      ADD_FAILURE() << path << " reported a fault:\n" << result.err;
  }
  return result;
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "tsqtest-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing; a folder that cannot be removed is
  // left in place.
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& content) const {
  std::filesystem::path p = std::filesystem::path(path_) / name;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary);
  f << content;
  return p.string();
}

std::string TempDir::Read(const std::string& name) const {
  std::ifstream f(std::filesystem::path(path_) / name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

bool TempDir::Exists(const std::string& name) const {
  return std::filesystem::exists(std::filesystem::path(path_) / name);
}

void Reg(const std::string& store, const std::vector<std::string>& args) {
  RunOptions o;
  o.args = {"--store", store};
  o.args.insert(o.args.end(), args.begin(), args.end());
  RunResult r = RunProgram("tsqreg", o);
  // ASSERT_EQ in a void helper returns only from Reg; the failure is recorded, but the calling
  // test goes on.
  ASSERT_EQ(r.status, 0) << "tsqreg failed: " << r.err;
}

}  // namespace tsqtest
