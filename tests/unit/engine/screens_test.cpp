/*
 * Tests the engine's error and debug screens. ReportError appends a line to the error log and
 * writes an HTML row to a file named by level and process id, and LogMacro writes only when
 * MacroLog is on. ShowDebugScreen prints the reported levels from 2 up to the given level, then
 * deletes the level files, while ShowErrorScreen prints its own page and exits with code 1.
 * CaptureStdout points file descriptor 1 at a temp file so each test can read back what a screen
 * printed. The EngineTest fixture supplies dir_ and ErrorLog(), and tests set gConfig fields
 * before the call they check.
 */
#include "engine/core/screens.h"

#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <climits>
#include <functional>

#include "engine/core/config.h"
#include "engine/core/error_reporter.h"
#include "engine_fixture.h"
#include "platform/output.h"

namespace tsqtest {
namespace {

// What `body` writes to standard output.
std::string CaptureStdout(const TempDir& dir, const std::function<void()>& body) {
  // The capture goes to a file in the test's temp dir so it can be read back by name once the real
  // stdout is restored.
  std::string path = dir.path() + "/stdout.txt";
  // Flushing before the swap keeps earlier buffered output out of the capture. Flushing after body
  // keeps body's output from reaching the real stdout once it is restored.
  platform::FlushStdout();
  // A second descriptor to the real stdout, kept so that dup2 below can put it back on fd 1.
  int saved = dup(1);
  FILE* file = fopen(path.c_str(), "w");
  dup2(fileno(file), 1);
  body();
  platform::FlushStdout();
  dup2(saved, 1);
  close(saved);
  fclose(file);
  return dir.Read("stdout.txt");
}

// A negative millisecond count borrows from the seconds: (2, -50) is 2 s minus 0.050 s, which
// prints as "1.950" rather than with a minus sign.
TEST(ElapsedText, BorrowsASecondForNegativeMilliseconds) {
  EXPECT_EQ(tsq::ElapsedText(1, 5), "1.005");
  EXPECT_EQ(tsq::ElapsedText(2, -50), "1.950");
  EXPECT_EQ(tsq::ElapsedText(0, 0), "0.000");
}

TEST_F(EngineTest, ReportWritesLogLineAndLevelRow) {
  tsq::gConfig.CurrentTemplatePath = "/t/<page>.tsq";
  // The argument holds HTML special characters, to show that the log line keeps them raw while the
  // HTML row escapes them.
  tsq::ReportError(3, "Bad thing: %s", "<script>");
  EXPECT_TRUE(tsq::gConfig.ErrorOccurred);
  std::string log = ErrorLog();
  EXPECT_EQ(log.front(), '[');
  EXPECT_NE(log.find("] Error: Bad thing: <script> (template: /t/<page>.tsq)\n"), std::string::npos);
  // The row file is named lasterr-tsq-<level>-<pid>.tsq, so level 3 in process 1234 gives
  // lasterr-tsq-3-1234.tsq.
  std::string row = dir_.Read("lasterr-tsq-3-" + std::to_string(getpid()) + ".tsq");
  // In the row, the message and the template path are both escaped, and the spaces around
  // "(template:" that the log line has are absent.
  EXPECT_NE(row.find("<font color=cyan>Bad thing: &lt;script&gt;(template:/t/&lt;page&gt;.tsq)"
                     "</font></td></tr>\n"),
            std::string::npos)
      << row;
  // Only the reported level gets a file.
  EXPECT_FALSE(dir_.Exists("lasterr-tsq-2-" + std::to_string(getpid()) + ".tsq"));
}

TEST_F(EngineTest, MacroLogOnlyWhenSwitchedOn) {
  // MacroLog is off after fixture setup, so this first call leaves no file.
  tsq::LogMacro("t.tsq", "DBASE:SELECT", "%d rows", 3);
  EXPECT_FALSE(dir_.Exists("Macro_Log.tsq"));
  tsq::gConfig.MacroLog = true;
  tsq::LogMacro("t.tsq", "DBASE:SELECT", "%d rows", 3);
  EXPECT_NE(dir_.Read("Macro_Log.tsq").find("] \"t.tsq\" DBASE:SELECT 3 rows\n"), std::string::npos);
}

TEST_F(EngineTest, DebugScreenShowsLevelsInOrderUpToTheDebugLevel) {
  tsq::ReportError(4, "detail four");
  tsq::ReportError(3, "syntax three");
  tsq::ReportError(2, "critical two");
  // Debug level 3 shows levels 2 and 3, with level 2 printed first.
  std::string page = CaptureStdout(dir_, [] { tsq::ShowDebugScreen(3); });
  EXPECT_EQ(page.find("</table><hr size=5><center>"), 0u) << page;
  size_t two = page.find("critical two"), three = page.find("syntax three");
  EXPECT_LT(two, three);
  // Level 4 lies above the debug level, so it is hidden.
  EXPECT_EQ(page.find("detail four"), std::string::npos);
  EXPECT_NE(page.find("</table></center>"), std::string::npos);
  // The screen deletes every level's file, shown or not.
  for (int level = 1; level <= 4; ++level)
    EXPECT_FALSE(dir_.Exists("lasterr-tsq-" + std::to_string(level) + "-" +
                             std::to_string(getpid()) + ".tsq"));
}

TEST_F(EngineTest, DebugScreenAtLevelTwoHidesSyntaxErrors) {
  tsq::ReportError(3, "syntax three");
  // At level 2 the level 3 error is hidden and nothing else is switched on, so only the closing
  // tags are printed.
  EXPECT_EQ(CaptureStdout(dir_, [] { tsq::ShowDebugScreen(2); }), "</table></center>");
}

TEST_F(EngineTest, DebugScreenBelowTwoShowsNothing) {
  tsq::ReportError(2, "critical");
  tsq::gConfig.DebugProcessTime = true;
  tsq::gConfig.DebugMacroValues = true;
  // Below level 2 nothing is printed at all, even with an error reported and the time and
  // macro-value switches on.
  EXPECT_EQ(CaptureStdout(dir_, [] { tsq::ShowDebugScreen(1); }), "");
}

TEST_F(EngineTest, DebugScreenTimeAndEscapedVariables) {
  tsq::gConfig.DebugProcessTime = true;
  tsq::gConfig.DebugMacroValues = true;
  tsq::gConfig.TimerSeconds = 1;
  tsq::gConfig.TimerMilliseconds = 5;
  tsq::gConfig.AbsolutePath = "/srv/t";
  // The first '&' piece is printed as the template name. The rest is URL-decoded and escaped:
  // "name=%3Cb%3Ex" becomes "name=<b>x" and then "name=&lt;b&gt;x".
  setenv("QUERY_STRING", "page.tsq&name=%3Cb%3Ex", 1);
  std::string page = CaptureStdout(dir_, [] { tsq::ShowDebugScreen(2); });
  // Unset so that later tests don't see this query string.
  unsetenv("QUERY_STRING");
  EXPECT_EQ(page.find("<hr size=5><center>"), 0u);
  // TimerSeconds 1 and TimerMilliseconds 5 appear as "1.005", the same form as ElapsedText(1, 5).
  EXPECT_NE(page.find("<font color=pink>1.005 seconds</font>"), std::string::npos);
  EXPECT_NE(page.find("Template Name:<b>/srv/t</b><b>page.tsq</b></td></tr>"), std::string::npos);
  EXPECT_NE(page.find("From page: <b>name=&lt;b&gt;x</b></td></tr>"), std::string::npos) << page;
  // No raw tag taken from the query string survives on the page.
  EXPECT_EQ(page.find("<b>x"), std::string::npos);
}

TEST_F(EngineTest, ErrorScreenEndsTheProcessWithItsOwnPage) {
  std::string path = dir_.path() + "/screen.txt";
  // The block runs in a child process. Reopening stdout there puts the page in screen.txt, where
  // the parent reads it after the child exits with code 1.
  EXPECT_EXIT(
      {
        freopen(path.c_str(), "w", stdout);
        tsq::ShowErrorScreen("Broken: %s", "<i>");
      },
      ::testing::ExitedWithCode(1), "");
  std::string page = dir_.Read("screen.txt");
  // The error screen writes its own content-type header ahead of the page body.
  EXPECT_EQ(page.find("Content-type: text/html\n\n<body bgcolor=white>"), 0u);
  EXPECT_NE(page.find("<font color=pink>Broken: &lt;i&gt;</font></td></tr>\n"), std::string::npos);
  EXPECT_NE(page.find("</table></center>"), std::string::npos);
}

}  // namespace
}  // namespace tsqtest

namespace tsqtest {
namespace {

TEST_F(EngineTest, PlantedLinkInPlaceOfAnErrorFileIsNeitherWrittenNorShown) {
  std::string secret = dir_.Write("secret.txt", "top secret\n");
  // LastErrorPath gives the same path the level 2 row would be written to, so the link occupies
  // that exact name.
  std::string planted = tsq::LastErrorPath(2);
  ASSERT_EQ(symlink(secret.c_str(), planted.c_str()), 0);
  tsq::ReportError(2, "an error");
  // The link's target is unchanged, so ReportError did not write through the link. The check at
  // the end shows the error still reached the log.
  EXPECT_EQ(dir_.Read("secret.txt"), "top secret\n");
  std::string page = CaptureStdout(dir_, [] { tsq::ShowDebugScreen(2); });
  // The debug screen does not print the linked file's contents either.
  EXPECT_EQ(page.find("top secret"), std::string::npos) << page;
  EXPECT_NE(ErrorLog().find("an error"), std::string::npos);
}

}  // namespace
}  // namespace tsqtest

namespace tsqtest {
namespace {

TEST_F(EngineTest, ErrorFilesOfOtherRequestsNeverReachThePage) {
  // A file left by an earlier process with the same id, or put there by
  // someone else, before this request reports anything of that level.
  dir_.Write("lasterr-tsq-2-" + std::to_string(getpid()) + ".tsq", "<script>old</script>\n");
  // Both files exist before this request reports anything, and level 3 is never reported by it.
  dir_.Write("lasterr-tsq-3-" + std::to_string(getpid()) + ".tsq", "<b>planted</b>\n");
  tsq::ReportError(2, "this request's error");
  std::string page = CaptureStdout(dir_, [] { tsq::ShowDebugScreen(3); });
  // The apostrophe in the message is escaped as &#39;.
  EXPECT_NE(page.find("this request&#39;s error"), std::string::npos) << page;
  EXPECT_EQ(page.find("old"), std::string::npos) << page;
  // Neither file's earlier content reaches the page, including level 3, which lies within the
  // debug level.
  EXPECT_EQ(page.find("planted"), std::string::npos) << page;
}

TEST_F(EngineTest, HugeDebugLevelEndsAtOnce) {
  tsq::ReportError(3, "shown");
  // A level far above 4 still shows the reported level 3 error.
  EXPECT_NE(CaptureStdout(dir_, [] { tsq::ShowDebugScreen(LLONG_MAX); }).find("shown"),
            std::string::npos);
}

TEST_F(EngineTest, LogLineCannotBeSplitByTheMessage) {
  // The argument carries CR LF followed by text shaped like a log line. A log with exactly one
  // newline shows the message could not start a second entry.
  tsq::ReportError(2, "name: %s", "a\r\n[01/01/99 00:00:00] Error: forged");
  std::string log = ErrorLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

}  // namespace
}  // namespace tsqtest
