// A fresh engine state per test: default configuration, logs in a private
// folder, and a macro kind that echoes its fields so the scanner can be
// watched.
#ifndef TSQ_TESTS_UNIT_ENGINE_FIXTURE_H
#define TSQ_TESTS_UNIT_ENGINE_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "support/program_run.h"

namespace tsqtest {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Renders `templateText` through a render-to-file processor and returns
  // what it wrote; *status receives the run's result.
  std::string Render(const std::string& templateText, int* status = nullptr);
  // Contents of the error log (empty when none was written).
  std::string ErrorLog() const;

  TempDir dir_;
};

}  // namespace tsqtest

#endif
