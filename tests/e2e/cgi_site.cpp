/*
 * Builds a throwaway installation in a temporary folder and runs the engine against it. The
 * constructor creates the folders, initialises the store and sets the base configuration. Config
 * and Page then change the store and the templates between runs. Get and Post fill in the request
 * variables and pass through Run, which points the engine at the store and runs it in the
 * temporary folder.
 */
#include "cgi_site.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace tsqtest {

CgiSite::CgiSite() {
  std::filesystem::create_directories(site());
  std::filesystem::create_directories(logs());
  // The store is initialised first because each Config call after it writes into that store.
  Reg(store(), {"init"});
  Config("AbsolutePath", site());
  Config("LogDir", logs());
  Config("DefaultType", "text/html");
}

void CgiSite::Config(const std::string& name, const std::string& value) const {
  Reg(store(), {"set", "SOFTWARE\\Tessarine\\Config", name, value});
}

std::string CgiSite::Page(const std::string& name, const std::string& text) const {
  return dir_.Write("site/" + name, text);
}

RunResult CgiSite::Run(std::map<std::string, std::string> env, const std::string& input,
                       std::vector<std::string> args) const {
  RunOptions options;
  // emplace keeps a TESSARINE_REGISTRY the caller already gave.
  env.emplace("TESSARINE_REGISTRY", store());
  options.env = std::move(env);
  options.input = input;
  options.args = std::move(args);
  options.workdir = dir_.path();
  return RunProgram(program_, options);
}

RunResult CgiSite::Get(const std::string& query, std::map<std::string, std::string> env) const {
  // Get sets these two variables itself, so a caller's values for them are overwritten.
  env["REQUEST_METHOD"] = "GET";
  env["QUERY_STRING"] = query;
  return Run(std::move(env));
}

RunResult CgiSite::Post(const std::string& body, std::map<std::string, std::string> env) const {
  env["REQUEST_METHOD"] = "POST";
  return Run(std::move(env), body);
}

void ExpectLog(const CgiSite& site, const std::string& message) {
  std::string log = site.ErrorLog();
  if (message.empty())
    EXPECT_EQ(log, "");
  else
    EXPECT_TRUE(Logged(log, message)) << "expected \"" << message << "\" in:\n" << log;
}

}  // namespace tsqtest
