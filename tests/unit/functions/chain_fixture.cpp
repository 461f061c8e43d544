/*
 * Fixture for function-chain tests. SetUp clears the global config and macro switches, points the
 * log and template paths at a temp dir and builds a TemplateProcessor. RunChain clears the error
 * log, runs a FunctionChain owned by a macro placed at depth 0 in slot 1, and returns the chain's
 * status, the text left in that slot and the new log lines. LevelsReported lists which error-level
 * files exist.
 */
#include "chain_fixture.h"

#include <unistd.h>

#include "engine/core/error_reporter.h"

#include "engine/core/config.h"
#include "engine/core/macro.h"
#include "engine/core/template_processor.h"
#include "engine/functions/function_chain.h"

namespace tsqtest {

namespace {
// A macro nested in field 1 of an enclosing macro at depth 0, so that what
// the chain writes lands in the processor's slot 1.
class OwnerMacro : public tsq::Macro {
 public:
  int Execute() override { return 0; }
};
}  // namespace

void ChainTest::SetUp() {
  // Resetting the globals keeps settings made by an earlier test out of this one.
  tsq::gConfig = tsq::Config{};
  tsq::gMacroSwitches = 0;
  tsq::gConfig.LogDir = dir_.path();
  tsq::gConfig.AbsolutePath = dir_.path();
  processor_ = std::make_unique<tsq::TemplateProcessor>(dir_.path() + "/page.tsq",
                                                        dir_.path() + "/out.html");
}

void ChainTest::TearDown() { processor_.reset(); }

ChainResult ChainTest::RunChain(const std::string& value, const tsq::Field& functions,
                                const std::string& name) {
  // Removing the log first means result.log holds only the lines from this run.
  std::remove((dir_.path() + "/error_log.tsq").c_str());
  OwnerMacro owner;
  owner.Processor = processor_.get();
  owner.ParentDepth = 0;
  owner.ParentSlot = 1;
  tsq::FunctionChain chain(&owner, functions, value, name);
  ChainResult result;
  result.status = chain.Run();
  // Reads slot 1 at depth 0, matching the ParentSlot and ParentDepth set on the owner above.
  result.output = processor_->Slots[1].Take(0);
  result.log = dir_.Read("error_log.tsq");
  return result;
}

std::vector<int> ChainTest::LevelsReported() const {
  std::vector<int> levels;
  for (int level = 1; level <= 4; ++level)
    if (access(tsq::LastErrorPath(level).c_str(), F_OK) == 0) levels.push_back(level);
  return levels;
}

}  // namespace tsqtest
