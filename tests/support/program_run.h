// Runs one of the built programs the way a web server runs a CGI program:
// a chosen environment (nothing inherited unless asked, but for the
// sanitizers' ASAN_OPTIONS, UBSAN_OPTIONS and LSAN_OPTIONS), bytes on
// standard input, and the program's standard output, standard error and exit
// status collected whole. A sanitizer report on standard error fails the
// running test.
#ifndef TSQ_TESTS_SUPPORT_PROGRAM_RUN_H
#define TSQ_TESTS_SUPPORT_PROGRAM_RUN_H

#include <map>
#include <string>
#include <vector>

namespace tsqtest {

struct RunResult {
  std::string out;   // standard output
  std::string err;   // standard error
  int status = -1;   // exit status; 128 + signal number when killed
};

struct RunOptions {
  std::vector<std::string> args;            // arguments after the program
  std::map<std::string, std::string> env;   // the whole environment
  std::string input;                        // written to standard input, then closed
  std::string workdir;                      // empty: the current folder
};

// `program` is a path, or a bare name looked up in the build's bin folder.
RunResult RunProgram(const std::string& program, const RunOptions& options);

// Full path of a built program (build/bin/NAME).
std::string BinPath(const std::string& name);

// A fresh folder under the system temporary folder, removed with its
// contents when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // Writes `content` to path()/name (creating subfolders) and returns the path.
  std::string Write(const std::string& name, const std::string& content) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;

 private:
  std::string path_;
};

// Runs tsqreg against `store` with the given arguments; fails the current
// test when it does not exit 0.
void Reg(const std::string& store, const std::vector<std::string>& args);

}  // namespace tsqtest

#endif
