// The run sequence's guards: a fault in a step becomes a logged error, the
// end-of-request clean-up still runs, and the process ends with status 1.
#include "engine/core/run_sequence.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "engine/core/config.h"
#include "engine_fixture.h"

namespace tsqtest {
namespace {

// Adds a death-test helper, so a guarded run's exit status and whole page can be checked without
// ending the test process.
class RunSequenceTest : public EngineTest {
 protected:
  // Runs a whole request in a child process; returns its standard output.
  std::string RunGuarded(const std::string& query) {
    std::string out = dir_.path() + "/page.txt";
    std::string storePath = dir_.path() + "/no-store.db";
    // Templates resolve under the temp folder, and DebugLevel 2 is the level the fault pages below
    // are expected under.
    tsq::gConfig.AbsolutePath = dir_.path();
    tsq::gConfig.DebugLevel = 2;
    auto request = [&] {
      // The registry points at a file never created, so the run has no store to open.
      setenv("TESSARINE_REGISTRY", storePath.c_str(), 1);
      setenv("REQUEST_METHOD", "GET", 1);
      setenv("QUERY_STRING", query.c_str(), 1);
      // The child's standard output goes to page.txt, where the parent reads it after the child
      // exits.
      freopen(out.c_str(), "w", stdout);
      char name[] = "tessarine";
      char* argv[] = {name, nullptr};
      // Adding 100 means a plain return could give exit code 1 only from a result of -99, so
      // ExitedWithCode(1) shows the guard itself ended the process.
      exit(tsq::RunRequest(1, argv) + 100);
    };
    EXPECT_EXIT(request(), ::testing::ExitedWithCode(1), "");
    return dir_.Read("page.txt");
  }
};

TEST_F(RunSequenceTest, FaultInHeaderFileEndsRequestAfterDebugScreen) {
  dir_.Write("head.tsq", "X-Head: [[G:throw]]");
  dir_.Write("page.tsq", "page");
  std::string page = RunGuarded("template=page.tsq&headerfile=head.tsq");
  // The page starts with the header text written before the throw, followed at once by the closing
  // markup, with no Content-type or page body after it.
  EXPECT_EQ(page.find("X-Head: </table><hr size=5>"), 0u) << page;
  EXPECT_NE(page.find("TSQ: Exception error occured while processing Header File - Check your "
                      "syntax"),
            std::string::npos);
  EXPECT_EQ(page.find("Content-type"), std::string::npos);
  EXPECT_EQ(page.find("page"), std::string::npos);
  EXPECT_NE(ErrorLog().find("processing Header File"), std::string::npos);
  // The file name holds the debug level and the process id, and no such file may remain after the
  // guarded end.
  EXPECT_FALSE(dir_.Exists("lasterr-tsq-2-" + std::to_string(getpid()) + ".tsq"));
}

TEST_F(RunSequenceTest, FaultInTemplateKeepsPageWrittenSoFar) {
  dir_.Write("page.tsq", "kept [[G:throw]] lost");
  std::string page = RunGuarded("template=page.tsq");
  EXPECT_EQ(page.find("Content-type: \n\nkept </table><hr size=5>"), 0u) << page;
  EXPECT_NE(page.find("TSQ: Exception error occured while processing Template - Check your syntax"),
            std::string::npos);
  EXPECT_EQ(page.find("lost"), std::string::npos);
}

}  // namespace
}  // namespace tsqtest
