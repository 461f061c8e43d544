#include "engine/core/template_processor.h"

#include <algorithm>
#include <cstring>

#include "compiler/compiled_format.h"
#include "engine/admin/builtin_pages.h"
#include "engine/core/config.h"
#include "engine/core/error_reporter.h"
#include "engine/core/template_location.h"
#include "engine/core/text_util.h"
#include "engine/core/timer.h"
#include "platform/output.h"

namespace tsq {

TemplateProcessor::TemplateProcessor(Mode mode)
    : Window(new char[kWindowSize + 1]),
      header_(mode == Mode::Header),
      contentTypePending_(mode == Mode::Template) {
  Window[0] = '\0';
}

TemplateProcessor::TemplateProcessor(const std::string& templatePath,
                                     const std::string& outputFile)
    : OutputToFile(true), OutputFile(outputFile), Window(new char[kWindowSize + 1]),
      TemplatePath(templatePath) {
  Window[0] = '\0';
  gConfig.CurrentTemplatePath = templatePath;
}

TemplateProcessor::TemplateProcessor(const LocatedFile& templateFile,
                                     const std::string& outputFile)
    : TemplateProcessor(templateFile.path, outputFile) {
  templateRefused_ = templateFile.refused;
}

TemplateProcessor::~TemplateProcessor() {
  // A template-mode page always has its content-type line, also when a
  // fault ended the run before the template was located.
  WriteContentType(/*notFound=*/false);
}

void TemplateProcessor::WriteContentType(bool notFound) {
  if (!contentTypePending_) return;
  contentTypePending_ = false;
  if (notFound) platform::WriteStdout("Status: 404 Not Found\n");
  // The type may have been set from request text: it stays one header line.
  std::string type = gConfig.DefaultType;
  for (char& c : type)
    if (c == '\n' || c == '\r') c = ' ';
  platform::WriteStdout("Content-type: " + type + "\n\n");
}

bool TemplateProcessor::WriteText(std::string_view text) {
  if (text.empty()) return true;
  lastWritten_ = text.back();
  if (!OutputToFile) {
    WriteContentType(/*notFound=*/false);
    platform::WriteStdout(text);
    return true;
  }
  if (platform::AppendToFile(OutputFile, text)) return true;
  ReportError(2, "Output File Not Found, looking for %s, make sure the directory listed exists",
              OutputFile.c_str());
  return false;
}

bool TemplateProcessor::WriteResult(std::string_view text) {
  if (!header_) return WriteText(text);
  // Security: response splitting. A value such as "x\r\nLocation: ..." in a
  // header line stays on that line.
  std::string line(text);
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  return WriteText(line);
}

void TemplateProcessor::ClearSlots() {
  for (ParamSlot& slot : Slots) slot.Clear();
  Depth = -1;
}

int TemplateProcessor::ProcessHeader(const LocatedFile& header) {
  TemplatePath = header.path;
  return RunFile(header, /*header=*/true);
}

int TemplateProcessor::ProcessTemplate() {
  if (!TemplatePath) {
    LocatedFile located;
    int number = FindTemplateName(&located);
    if (number != 0) return RunBuiltIn(number);
    TemplatePath = located.path;
    gConfig.LogTemplateName = located.path;
    FailureText = "NONE";
    return RunFile(located, /*header=*/false);
  }
  if (templateRefused_) return RunFile(LocatedFile{*TemplatePath, true}, /*header=*/false);
  if (int number = BuiltInTemplateNumber(*TemplatePath); number > 0) return RunBuiltIn(number);
  return RunFile(LocatedFile{*TemplatePath, false}, /*header=*/false);
}

int TemplateProcessor::RunTemplateInPlace(const LocatedFile& replacement,
                                          const std::string& failureText) {
  ClearSlots();
  templateRefused_ = false;
  // A replacement page that is replaced by a page already run as a
  // replacement in this chain of replacements would loop (each run replacing
  // the next) until the stack or the logs give out: the run stops here
  // instead. A chain starts with a replacement made outside any other.
  if (replacementNesting_ == 0) replacements_.clear();
  for (const std::string& earlier : replacements_) {
    if (earlier != replacement.path) continue;
    ReportError(2, "CHECK replaced the page by %s a second time - stopped to end the loop",
                replacement.path.c_str());
    return -2;
  }
  replacements_.push_back(replacement.path);
  TemplatePath = replacement.path;
  FailureText = failureText;
  ++replacementNesting_;
  int result = replacement.refused ? RunFile(replacement, /*header=*/false) : ProcessTemplate();
  --replacementNesting_;
  return result == -2 ? -2 : 0;
}

int TemplateProcessor::RunBuiltIn(int number) {
  WriteContentType(/*notFound=*/false);
  Depth = -1;
  file_.Close();
  std::string text;
  if (BuiltInTemplateText(number, &text) != 0) return -1;
  WindowLength = static_cast<int>(std::min<size_t>(text.size(), kWindowSize));
  memcpy(Window.get(), text.data(), WindowLength);
  Window[WindowLength] = '\0';
  compiled_ = false;
  lastReadFilled_ = false;
  return ScanWindow(0, /*header=*/false);
}

int TemplateProcessor::RunFile(const LocatedFile& located, bool header) {
  const std::string& path = located.path;
  gConfig.CurrentTemplatePath = path;
  Depth = -1;
  // The template is opened before anything of the page is written, so that
  // a missing one is answered with a 404 status ahead of the content type.
  if (located.refused || !file_.Open(path)) {
    // A header file's output is the response header: the HTML notice there
    // would break it (and carry the requested name, line ends included, into
    // the header lines). It is reported and shown on the debug screen only;
    // so is a page a CHECK in the header file could not find.
    if (!header && !header_) {
      WriteContentType(/*notFound=*/true);
      platform::WriteStdout(
          "<h1>404 Not Found</h1>Tessarine could not locate the specified template ");
      platform::WriteStdout("Tried to open: " + EscapeHtml(path));
    }
    if (located.noFolder)
      ReportIfNoFolder(located);
    else
      ReportError(2,
                  header ? "404 - Header file not found: %s" : "404 - Template file not found: %s",
                  path.c_str());
    return -1;
  }
  if (!header) WriteContentType(/*notFound=*/false);
  WindowLength = static_cast<int>(file_.Read(Window.get(), kWindowSize));
  Window[WindowLength] = '\0';
  if (WindowLength == 0) {
    file_.Close();
    ReportError(2, "Error Reading From Template");
    return -1;
  }
  lastReadFilled_ = WindowLength == kWindowSize;
  int start = 0;
  compiled_ = HasCompiledMagic(Window.get(), WindowLength);
  if (compiled_) {
    DecodeInPlace(Window.get() + kCompiledMagicLength, WindowLength - kCompiledMagicLength);
    start = kCompiledMagicLength;
  }
  if (header) {
    // A header file's closing line ends would end the response header early.
    for (int i = WindowLength - 1; i >= 0 && Window[i] == '\n'; --i) Window[i] = ' ';
  }
  int result = ScanWindow(start, header);
  file_.Close();
  if (result < 0) return result;
  // The header file's lines end with one line feed, unless its output already
  // does (a cookie line written last) or it wrote nothing: a line feed on its
  // own would end the response header before the content-type line.
  if (header && lastWritten_ != '\n' && lastWritten_ != '\0') platform::WriteStdout("\n");
  return 0;
}

bool TemplateProcessor::ReadNextWindow() {
  int rest = WindowLength - Position;
  memmove(Window.get(), Window.get() + Position, rest);
  int got = static_cast<int>(file_.Read(Window.get() + rest, kWindowSize - rest));
  if (compiled_) DecodeInPlace(Window.get() + rest, got);
  WindowLength = rest + got;
  Window[WindowLength] = '\0';
  lastReadFilled_ = WindowLength == kWindowSize;
  Position = 0;
  return WindowLength > 0;
}

int TemplateProcessor::ScanWindow(int start, bool header) {
  // Long templates: once the scan has examined index kRewindowIndex + 1, the
  // unwritten rest moves to the front and the window is filled again.
  const int rewindowAt = kRewindowIndex + 2;
  if (RequestTimeIsUp()) return -2;
  int copy = start;
  Position = start;
  while (Position < WindowLength) {
    const bool mayRewindow = !header && lastReadFilled_;
    int limit = mayRewindow ? std::min(WindowLength, rewindowAt) : WindowLength;
    const char* w = Window.get();
    const char* open = static_cast<const char*>(memchr(w + Position, '[', limit - Position));
    if (!open) {
      Position = limit;
    } else if (open[1] != '[') {
      Position = static_cast<int>(open - w) + 1;
    } else {
      Position = static_cast<int>(open - w);
      WriteText(std::string_view(w + copy, Position - copy));
      Position += 2;
      int result = Scan(-1);
      if (result < 0) return result;
      copy = Position = result;
    }
    if (mayRewindow && Position >= rewindowAt) {
      WriteText(std::string_view(Window.get() + copy, Position - copy));
      // A template that ends exactly where this window did is complete.
      if (!ReadNextWindow()) return 0;
      if (RequestTimeIsUp()) return -2;
      copy = 0;
    }
  }
  WriteText(std::string_view(Window.get() + copy, WindowLength - copy));
  return 0;
}

}  // namespace tsq
