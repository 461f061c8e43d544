#include "scanner_fuzz.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/config.h"
#include "engine/core/template_processor.h"
#include "platform/files.h"
#include "platform/output.h"

namespace {

const std::string& WorkDir() {
  static const std::string dir = [] {
    char name[] = "/tmp/tsqfuzz-XXXXXX";
    const char* made = mkdtemp(name);
    std::string path = made ? made : "/tmp";
    // SET and the variable functions reach the store: a private one, never
    // the system's.
    setenv("TESSARINE_REGISTRY", (path + "/registry.db").c_str(), 1);
    return path;
  }();
  return dir;
}

// The error screen ends a request; here it ends only this input.
struct RequestEnded {};
void ThrowInsteadOfExiting(int) { throw RequestEnded{}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = WorkDir();
  std::string source = dir + "/fuzz.tsq";
  std::string output = dir + "/out.html";
  platform::WriteWholeFile(source, std::string_view(reinterpret_cast<const char*>(data), size));
  platform::RemoveFile(output);
  // Every input starts from the defaults, as every request does.
  tsq::gConfig = tsq::Config{};
  tsq::gMacroSwitches = 0;
  tsq::gConfig.LogDir = dir;
  tsq::gConfig.AbsolutePath = dir;
  tsq::gConfig.MaxLoop = 5;
  // Generated input must never run command lines or load libraries; the
  // FILE operations stay on, confined to the work folder.
  tsq::gMacroSwitches = (1u << tsq::kMacroAction) | (1u << tsq::kMacroActionScript);
  setenv("QUERY_STRING", "template=fuzz.tsq&a=1&b=[[x]]", 1);
  platform::SetExitHookForTesting(&ThrowInsteadOfExiting);
  try {
    tsq::TemplateProcessor processor(source, output);
    int status = processor.ProcessTemplate();
    if (status == 0 && processor.Depth != -1) abort();  // a normal end closes every macro
    if (status == 0) {
      for (const tsq::ParamSlot& slot : processor.Slots)
        if (!slot.Empty()) abort();  // every piece of a closed macro was taken
    }
  } catch (const RequestEnded&) {
  }
  platform::RemoveFile(dir + "/error_log.tsq");
  return 0;
}
