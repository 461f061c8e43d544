// Runs one template: locates it, reads it through a text window, copies
// plain text to the output and hands each "[[" to the macro scanner.
//
// The window holds at most kWindowSize characters of the template. A long
// template is read window by window: once the scan passes index
// kRewindowIndex, the unwritten rest is moved to the front and the window is
// filled again, so the template is never held whole and every macro starting
// before that index has the rest of its window to close in. A file beginning
// with the compiled-template magic is decoded as it is read. Header files use
// their first window only.
//
// Operations return 0 (normal end), -1 (an error ended this run) or -2 (a
// macro asked to stop the run).
#ifndef TSQ_ENGINE_CORE_TEMPLATE_PROCESSOR_H
#define TSQ_ENGINE_CORE_TEMPLATE_PROCESSOR_H

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/param_slot.h"
#include "engine/core/template_location.h"
#include "platform/files.h"

namespace tsq {

constexpr int kWindowSize = 32767;
constexpr int kRewindowIndex = 16384;
// Deeper nesting is refused like an unclosed macro, so that the scanner's
// recursion cannot exhaust the stack.
constexpr int kMaxNestingDepth = 256;

class TemplateProcessor {
 public:
  enum class Mode { Header, Template };
  // Header mode writes nothing. Template mode writes the content-type line
  // once the template is located and opened, before any text of the page
  // ("Status: 404 Not Found" ahead of it when the template cannot be
  // opened), or at the latest when the processor goes.
  explicit TemplateProcessor(Mode mode);
  // Renders `templatePath` into `outputFile`, appending piece by piece.
  TemplateProcessor(const std::string& templatePath, const std::string& outputFile);
  // The same for a located template; a refused one is answered like a
  // missing one.
  TemplateProcessor(const LocatedFile& templateFile, const std::string& outputFile);
  ~TemplateProcessor();
  TemplateProcessor(const TemplateProcessor&) = delete;
  TemplateProcessor& operator=(const TemplateProcessor&) = delete;

  // Runs the header file the request names (FindHeaderName); a request that
  // names none needs no header processor at all.
  int ProcessHeader(const LocatedFile& header);
  int ProcessTemplate();
  // Abandons the running template (clearing every open macro's fields) and
  // runs `templatePath` in its place; -2 when that run asked to stop, else 0.
  // A refused file is answered like a missing one. A template that already
  // replaced a page of this processor is not run again: reported, -2.
  int RunTemplateInPlace(const LocatedFile& replacement, const std::string& failureText);
  // The one way plain text leaves the processor. False when the output file
  // cannot be opened (reported, the text is lost).
  bool WriteText(std::string_view text);
  // A macro's result at the top level, through WriteText. In header mode
  // what this processor writes is the response header, and a result may
  // carry request text: its carriage returns and line feeds become blanks,
  // so that it can neither add header lines nor end the header. Only the
  // header file's own text (and a macro's own line end, WriteLine) ends lines.
  bool WriteResult(std::string_view text);

  // The scanner, called with Position just after an opening "[[". Returns
  // the index after the macro's closing "]]", or -1 or -2.
  int Scan(int parentSlot);
  // The EVAL IF and WHILE blocks, called by Scan with Position just after
  // the colon that follows the word; they scan the window themselves so
  // that a part is expanded only when it is written. Results as Scan's.
  int IfBlock(int parentSlot);
  int WhileBlock(int parentSlot);

  std::string FailureText;
  bool OutputToFile = false;
  std::string OutputFile;
  std::unique_ptr<char[]> Window;  // kWindowSize characters and a zero
  int Position = 0;
  int Depth = -1;
  int WindowLength = 0;
  std::optional<std::string> TemplatePath;
  ParamSlot Slots[kSlotCount];

 private:
  int RunFile(const LocatedFile& located, bool header);
  int RunBuiltIn(int number);
  int ScanWindow(int start, bool header);
  bool ReadNextWindow();
  void ClearSlots();
  // Writes the pending content-type line (template mode), once.
  void WriteContentType(bool notFound);
  // Text for the enclosing field (or the output at depth 0); `data` when it
  // is a macro's result rather than the template's own text.
  void DeliverToParent(std::string_view text, int depth, int parentSlot, bool data);

  // Block helpers (blocks.cpp).
  enum class PartEnd { Colon, Close, WindowEnd };
  bool ReadCondition(int depth, bool isWhile, bool* value, int* blockResult);
  int RunPart(int depth, int parentSlot, bool colonEnds, const char* unclosedScreen,
              PartEnd* end);
  PartEnd SkipPart(bool stopAtColon, const char* unclosedScreen);
  int ScanInPlaceOfBlock(int depth, int parentSlot);

  platform::TextReader file_;
  bool header_ = false;  // header mode: the output is the response header
  bool compiled_ = false;
  bool templateRefused_ = false;  // the render-to-file template lies outside
  bool lastReadFilled_ = false;
  int scanNesting_ = 0;  // Scan calls in progress, blocks included
  char lastWritten_ = '\0';  // the last character WriteText wrote
  bool contentTypePending_ = false;  // template mode, line not yet written
  std::vector<std::string> replacements_;  // pages run by RunTemplateInPlace
  int replacementNesting_ = 0;              // RunTemplateInPlace calls in progress
};

}  // namespace tsq

#endif
