// A small installation for end-to-end runs of the engine: a store made with
// tsqreg, a template folder and a log folder, all in a temporary folder.
#ifndef TSQ_TESTS_E2E_CGI_SITE_H
#define TSQ_TESTS_E2E_CGI_SITE_H

#include <map>
#include <string>

#include "support/program_run.h"

namespace tsqtest {

class CgiSite {
 public:
  // Creates the store with the installation's keys and AbsolutePath, LogDir
  // and DefaultType text/html set.
  CgiSite();

  std::string store() const { return dir_.path() + "/registry.db"; }
  std::string site() const { return dir_.path() + "/site"; }
  std::string logs() const { return dir_.path() + "/logs"; }

  void Config(const std::string& name, const std::string& value) const;
  std::string Page(const std::string& name, const std::string& text) const;
  std::string Log(const std::string& name) const { return dir_.Read("logs/" + name); }
  bool LogExists(const std::string& name) const { return dir_.Exists("logs/" + name); }
  // The error log; empty when nothing was reported.
  std::string ErrorLog() const { return LogExists("error_log.tsq") ? Log("error_log.tsq") : ""; }
  const TempDir& dir() const { return dir_; }
  // Runs the engine at `path` instead of the built one.
  void UseProgram(const std::string& path) { program_ = path; }

  // A GET request with this query string.
  RunResult Get(const std::string& query, std::map<std::string, std::string> env = {}) const;
  // A POST request with this body and extra environment.
  RunResult Post(const std::string& body, std::map<std::string, std::string> env) const;
  // Any run: the environment is the store's variable plus `env`.
  RunResult Run(std::map<std::string, std::string> env, const std::string& input = "",
                std::vector<std::string> args = {}) const;

 private:
  TempDir dir_;
  std::string program_ = "tessarine";
};

// Whether the error log holds `message` as a whole reported message.
inline bool Logged(const std::string& log, const std::string& message) {
  return log.find("] Error: " + message + " (template: ") != std::string::npos;
}

// Expects the site's error log to hold `message`, or to be empty when
// `message` is empty.
void ExpectLog(const CgiSite& site, const std::string& message);

}  // namespace tsqtest

#endif
