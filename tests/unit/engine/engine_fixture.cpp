/*
 * Runs the EngineTest fixture. Each test starts from a default gConfig with cleared macro switches
 * and logs in its own temporary folder. Macro creation is redirected to an echo macro, so a
 * rendered page spells out the fields the scanner passed. Render writes the template, runs a
 * TemplateProcessor to a file and reads the result back. TearDown removes the redirection.
 */
#include "engine_fixture.h"

#include <memory>
#include <stdexcept>

#include "engine/core/config.h"
#include "engine/core/macro.h"
#include "engine/core/macro_factory.h"
#include "engine/core/template_processor.h"

namespace tsqtest {

namespace {

// Writes "<kind|p1|p2|p3|p4>", so a test sees exactly what the scanner gave
// the macro. A first parameter "fail" returns -1, "stop" returns -2 and
// "throw" throws.
class EchoMacro : public tsq::Macro {
 public:
  int Execute() override {
    if (Params[1] == "fail") return -1;
    if (Params[1] == "stop") return -2;
    if (Params[1] == "throw") throw std::runtime_error("fault");
    // Whatever WriteOutput returns becomes the macro's status, so only the three marked first
    // parameters force other results.
    return WriteOutput("<" + Params[0] + "|" + Params[1] + "|" + Params[2] + "|" + Params[3] +
                       "|" + Params[4] + ">");
  }
};

std::unique_ptr<tsq::Macro> CreateEcho(tsq::MacroKind) { return std::make_unique<EchoMacro>(); }

}  // namespace

void EngineTest::SetUp() {
  // The default config is assigned first and LogDir is set after it, so the reset cannot wipe the
  // log folder.
  tsq::gConfig = tsq::Config{};
  tsq::gMacroSwitches = 0;
  tsq::gConfig.LogDir = dir_.path();
  tsq::SetMacroCreatorForTesting(&CreateEcho);
}

void EngineTest::TearDown() { tsq::SetMacroCreatorForTesting(nullptr); }

std::string EngineTest::Render(const std::string& templateText, int* status) {
  std::string source = dir_.Write("page.tsq", templateText);
  std::string output = dir_.path() + "/out.html";
  // Deletes the last run's page so a run that writes nothing cannot pass on stale output.
  std::remove(output.c_str());
  int result;
  {
    tsq::TemplateProcessor processor(source, output);
    result = processor.ProcessTemplate();
  }
  if (status) *status = result;
  return dir_.Read("out.html");
}

std::string EngineTest::ErrorLog() const { return dir_.Read("error_log.tsq"); }

}  // namespace tsqtest
