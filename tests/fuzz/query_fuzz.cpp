#include "query_fuzz.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/cgi_input.h"
#include "engine/core/config.h"
#include "engine/core/template_location.h"
#include "engine/core/template_processor.h"
#include "engine/core/text_util.h"
#include "platform/files.h"
#include "platform/output.h"

namespace {

// A private folder for the template, the logs and the store: the system's
// store is never touched.
const std::string& WorkDir() {
  static const std::string dir = [] {
    char name[] = "/tmp/tsqfuzz-query-XXXXXX";
    const char* made = mkdtemp(name);
    std::string path = made ? made : "/tmp";
    setenv("TESSARINE_REGISTRY", (path + "/registry.db").c_str(), 1);
    platform::WriteWholeFile(path + "/read.tsq",
                             "[[GETDATA:a]]|[[GETDATA:template]]|[[GETDATA:x:MULTIPLE=,]]|"
                             "[[GETDATA:b:CAPS|LENGTH]]|[[GETDATA::FAILED]]");
    // The pages the engine answers itself go nowhere.
    if (!freopen("/dev/null", "w", stdout)) abort();
    return path;
  }();
  return dir;
}

struct RequestEnded {};
void ThrowInsteadOfExiting(int) { throw RequestEnded{}; }

// A file a request located without refusing it lies inside the folder (or
// is the folder itself, which does not open as a template).
void CheckConfined(const tsq::LocatedFile& file, const std::string& folder) {
  if (file.refused || file.path == folder) return;
  if (!tsq::StartsWith(file.path, folder + "/")) abort();
  if (platform::ClimbsOut(std::string_view(file.path).substr(folder.size() + 1))) abort();
}

void CheckDecoding(std::string text) {
  const size_t before = text.size();
  tsq::UrlDecode(text);
  if (text.size() > before || text.find('\0') != std::string::npos) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = WorkDir();
  // Every input starts from the defaults, as every request does.
  tsq::gConfig = tsq::Config{};
  tsq::gMacroSwitches = 0;
  tsq::gConfig.LogDir = dir;
  tsq::gConfig.AbsolutePath = dir;
  tsq::gConfig.MaxPostSize = 2048;
  platform::SetExitHookForTesting(&ThrowInsteadOfExiting);

  const int form = size > 0 ? data[0] % 3 : 0;
  std::string_view text(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0),
                        size > 0 ? size - 1 : 0);
  unsetenv("QUERY_STRING");
  unsetenv("CONTENT_LENGTH");
  unsetenv("HTTP_CONTENT_LENGTH");
  if (form == 0) {
    setenv("REQUEST_METHOD", "GET", 1);
    // The environment cannot hold a zero byte: the query ends there, as it
    // would from a web server.
    setenv("QUERY_STRING", std::string(text.substr(0, text.find('\0'))).c_str(), 1);
  } else {
    setenv("REQUEST_METHOD", "POST", 1);
    if (form == 1) setenv("CONTENT_LENGTH", std::to_string(text.size()).c_str(), 1);
  }
  const std::string body = dir + "/body";
  platform::WriteWholeFile(body, text);
  int input = open(body.c_str(), O_RDONLY);
  if (input >= 0) {
    dup2(input, STDIN_FILENO);
    close(input);
  }

  try {
    char name[] = "tessarine";
    char* argv[] = {name, nullptr};
    tsq::ReadCgiInput(1, argv);
    const char* query = getenv("QUERY_STRING");
    CheckDecoding(query ? query : "");
    tsq::LocatedFile located;
    if (tsq::FindTemplateName(&located) == 0) CheckConfined(located, dir);
    tsq::LocatedFile header;
    if (tsq::FindHeaderName(&header) == 1) CheckConfined(header, dir);
    const std::string output = dir + "/out.html";
    platform::RemoveFile(output);
    tsq::TemplateProcessor processor(dir + "/read.tsq", output);
    processor.ProcessTemplate();
  } catch (const RequestEnded&) {
  }
  platform::RemoveFile(dir + "/error_log.tsq");
  return 0;
}
