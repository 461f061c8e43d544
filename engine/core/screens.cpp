/*
 * Writes the engine's HTML debug and error pages straight to standard output. The debug page
 * gathers the request's per-level error files, the elapsed time and the decoded query pairs, and
 * writes the banner once, before the first section that appears. The error page formats one
 * message, frames it and ends the process.
 */
#include "engine/core/screens.h"

#include <algorithm>
#include <cstdarg>
#include <optional>

#include "engine/core/config.h"
#include "engine/core/error_reporter.h"
#include "engine/core/text_util.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/output.h"
#include "platform/process.h"

namespace tsq {

namespace {

const char kErrorBanner[] =
    "</table><hr size=5><center><font size=3><font size=6>T</font>essarine 2.5 -- "
    "<font size=6>D</font>ebug <font size=6>S</font>creen</font>\n";
const char kBanner[] =
    "<hr size=5><center><font size=3><font size=6>T</font>essarine 2.5 -- "
    "<font size=6>D</font>ebug <font size=6>S</font>creen</font>\n";

void Write(std::string_view text) { platform::WriteStdout(text); }

// Level files 1 to min(level, 4) are shown, so a debug level of 7 shows all four; afterwards all
// four files are deleted, whether they were shown or not.
void WriteErrorSection(long long level, bool& bannerWritten) {
  // Only levels 1 to 4 have files.
  const int highest = static_cast<int>(std::min<long long>(level, 4));
  for (int fileLevel = 1; fileLevel <= highest; ++fileLevel) {
    // Only files this request wrote itself are shown, never through a link.
    if (!WroteErrorFile(fileLevel)) continue;
    platform::TextReader file;
    if (!file.Open(LastErrorPath(fileLevel), /*followLinks=*/false)) continue;
    if (!bannerWritten) {
      Write(kErrorBanner);
      Write("<table border=1 width=100%><tr><th align=center colspan=2>TSQ Errors</th></tr>");
      bannerWritten = true;
    }
    // The file is copied in 4096-byte chunks until Read returns 0.
    char chunk[4096];
    while (size_t got = file.Read(chunk, sizeof chunk)) Write(std::string_view(chunk, got));
  }
  for (int fileLevel = 1; fileLevel <= 4; ++fileLevel) platform::RemoveFile(LastErrorPath(fileLevel));
  Write("</table></center>");
  // This is set even when no file was shown, so the later sections add no banner.
  bannerWritten = true;
}

void WriteVariablesSection() {
  // At most the first 4096 characters of the query are listed.
  std::string query = platform::GetEnvOr("QUERY_STRING").substr(0, 4096);
  std::optional<std::string_view> rest(query);
  bool first = true;
  while (rest) {
    std::string piece(NextToken(rest, "&"));
    // The first pair is labelled as the template name. The configured absolute path is shown
    // before it unless absolute references are on or the pair already starts with that path.
    if (first) {
      Write("<center><table width=100%><th bgcolor=black><font size=+1 color=white>"
            "Variables Passed:</font><BR>");
      Write("<tr><td bgcolor=black><font color=lime>Template Name:");
      if (!gConfig.AbsoluteFileRefs && !StartsWith(piece, gConfig.AbsolutePath))
        Write("<b>" + EscapeHtml(gConfig.AbsolutePath) + "</b>");
      first = false;
    } else {
      Write("<tr><td bgcolor=black><font color=lime>From page: ");
    }
    // Decoding comes after the prefix test, so that test sees the raw text.
    UrlDecode(piece);
    Write("<b>" + EscapeHtml(piece) + "</b></td></tr>");
  }
  Write("</tr></table></center>");
}

}  // namespace

std::string ElapsedText(int seconds, int milliseconds) {
  // For 3 seconds and -250 milliseconds this gives "2.750".
  if (milliseconds < 0) {
    seconds -= 1;
    milliseconds += 1000;
  }
  return FormatText("%d.%03d", seconds, milliseconds);
}

void ShowDebugScreen(long long level) {
  bool bannerWritten = false;
  // Errors are shown only when one occurred and the level is at least 2.
  if (gConfig.ErrorOccurred && level > 1) WriteErrorSection(level, bannerWritten);
  if (gConfig.DebugProcessTime && level >= 2) {
    if (!bannerWritten) Write(kBanner);
    bannerWritten = true;
    Write("<center><table width=100% border=1><th bgcolor=black width=25% align=left>"
          "<font color=lime>Total Processing Time:</th><td bgcolor=black><font color=pink>");
    Write(ElapsedText(static_cast<int>(gConfig.TimerSeconds), gConfig.TimerMilliseconds));
    Write(" seconds</font></td><tr></table></center>");
  }
  if (gConfig.DebugMacroValues && level >= 2) {
    if (!bannerWritten) Write(kBanner);
    bannerWritten = true;
    WriteVariablesSection();
  }
}

void ShowErrorScreen(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = FormatTextV(format, args);
  va_end(args);
  // The same clock text heads both rows.
  std::string clock = platform::LocalClockText();
  Write("Content-type: text/html\n\n<body bgcolor=white><center><font size=3>"
        "<font size=6>T</font>essarine 2.0 -- <font size=6>E</font>rror "
        "<font size=6>S</font>creen</font>\n");
  Write("<table border=1 width=100%><tr><th align=center colspan=2>TSQ Errors</th></tr>");
  Write(FormatText("<tr valign=top><td bgcolor=black><font color=lime>[%s]</font></td>"
                   "<td bgcolor=black><font color=pink>",
                   clock.c_str()));
  Write(EscapeHtml(message));
  Write(FormatText("</font></td></tr>\n<tr valign=top><td bgcolor=black><font color=lime>"
                   "[%s]</font></td><td bgcolor=black><font color=pink>",
                   clock.c_str()));
  Write("</table></center>");
  platform::ExitProcess(1);
}

}  // namespace tsq
