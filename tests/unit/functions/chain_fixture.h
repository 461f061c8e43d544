// Runs function chains the way a macro does, on a fresh engine state, and
// shows what the chain wrote, its status and what was logged.
#ifndef TSQ_TESTS_UNIT_FUNCTIONS_CHAIN_FIXTURE_H
#define TSQ_TESTS_UNIT_FUNCTIONS_CHAIN_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/program_run.h"

#include "engine/core/field.h"
#include "engine/core/template_processor.h"

namespace tsqtest {

struct ChainResult {
  std::string output;   // what the chain wrote through its owner
  int status = 0;       // the chain's status
  std::string log;      // the error log written meanwhile
};

class ChainTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs `functions` on `value`; `name` is the chain's name (the GETDATA
  // variable, or an operation).
  ChainResult RunChain(const std::string& value, const tsq::Field& functions,
                       const std::string& name = "");
  // The levels whose per-request error file exists.
  std::vector<int> LevelsReported() const;
  // The processor that owns the chains (FAILED reads its FailureText).
  tsq::TemplateProcessor& processor() { return *processor_; }

  TempDir dir_;
  std::unique_ptr<tsq::TemplateProcessor> processor_;
};

}  // namespace tsqtest

#endif
