// The macro scanner: reads one macro out of the processor's window.
//
// Syntax: "[[" kind ":" p1 ":" p2 ":" p3 ":" p4 "]]". A colon after a
// backslash is text (the backslash is dropped); from the fifth field on,
// colons are text of the fourth parameter. "[[" inside a field opens a nested
// macro, which runs first and whose result becomes part of that field. A
// macro without any colon is a bracket macro: BR writes "]]", BL writes "[[".
#include "engine/core/template_processor.h"

#include "engine/core/config.h"
#include "engine/core/error_reporter.h"
#include "engine/core/macro.h"
#include "engine/core/macro_factory.h"
#include "engine/core/text_util.h"
#include "engine/core/timer.h"

namespace tsq {

namespace {
int Unclosed() {
  ReportError(2, "]] Not Found - Excessively long macro");
  return -1;
}
}  // namespace

void TemplateProcessor::DeliverToParent(std::string_view text, int depth, int parentSlot,
                                        bool data) {
  if (depth == 0)
    WriteText(text);
  else
    Slots[parentSlot].Append(text, depth - 1, data);
}

int TemplateProcessor::Scan(int parentSlot) {
  const int depth = ++Depth;
  // Blocks scan their parts at their own depth, so the recursion is counted
  // apart from the nesting depth.
  struct NestingGuard {
    int& count;
    explicit NestingGuard(int& c) : count(++c) {}
    ~NestingGuard() { --count; }
  } guard(scanNesting_);
  if (scanNesting_ > kMaxNestingDepth) return Unclosed();
  if (RequestTimeIsUp()) return -2;
  int fieldStart = Position;
  int fieldIndex = 0;
  MacroKind kind = MacroKind::Unknown;
  if (Position >= WindowLength) return Unclosed();

  for (;;) {
    const char* w = Window.get();
    const char c = w[Position];
    if (c == ':') {
      const bool escaped = Position > fieldStart && w[Position - 1] == '\\';
      std::string_view piece(w + fieldStart, Position - fieldStart - (escaped ? 1 : 0));
      Slots[fieldIndex].Append(piece, depth);
      if (escaped) {
        Slots[fieldIndex].Append(":", depth);
        fieldStart = Position + 1;
      } else {
        if (fieldIndex == 0) kind = MacroKindFromName(piece);
        if (fieldIndex == 1 && kind == MacroKind::Eval) {
          const bool isIf = EqualsNoCase(piece, "if") || EqualsNoCase(piece, "I");
          const bool isWhile = EqualsNoCase(piece, "while") || EqualsNoCase(piece, "W");
          if (isIf || isWhile) {
            ++Position;
            int result = isIf ? IfBlock(parentSlot) : WhileBlock(parentSlot);
            --Depth;
            return result;
          }
        }
        if (++fieldIndex == kSlotCount) {
          fieldIndex = kSlotCount - 1;
          fieldStart = Position;  // the colon is text of the last field
        } else {
          fieldStart = Position + 1;
        }
      }
      ++Position;
    } else if (c == '[' && w[Position + 1] == '[') {
      Slots[fieldIndex].Append(std::string_view(w + fieldStart, Position - fieldStart), depth);
      Position += 2;
      int result = Scan(fieldIndex);
      if (result < 0) {
        gConfig.ErrorOccurred = true;
        return result;
      }
      Position = fieldStart = result;
    } else if (c == ']' && w[Position + 1] == ']') {
      break;
    } else {
      ++Position;
    }
    if (Position >= WindowLength) return Unclosed();
  }

  std::string_view piece(Window.get() + fieldStart, Position - fieldStart);
  if (fieldIndex == 0) {
    std::string name(piece);
    StripBlanks(name);
    for (ParamSlot& slot : Slots) slot.Remove(depth);
    if (EqualsNoCase(name, "BR")) {
      DeliverToParent("]]", depth, parentSlot, /*data=*/true);
    } else if (EqualsNoCase(name, "BL")) {
      DeliverToParent("[[", depth, parentSlot, /*data=*/true);
    } else {
      ReportError(3, "Not enough parameters to \"%s\" macro", name.c_str());
    }
  } else {
    Slots[fieldIndex].Append(piece, depth);
    if (kind == MacroKind::Unknown) {
      std::string name = Slots[0].Take(depth).text();
      ReportError(3, "Unknown macro type: \"%s\"", name.c_str());
      for (int i = 1; i < kSlotCount; ++i) Slots[i].Remove(depth);
    } else {
      std::unique_ptr<Macro> macro = CreateMacro(kind);
      macro->ParentDepth = depth - 1;
      macro->ParentSlot = parentSlot;
      macro->Processor = this;
      for (int i = 0; i < kSlotCount; ++i) macro->SetParam(i, Slots[i].Take(depth));
      int status = macro->Execute();
      macro.reset();
      if (status == -2) {
        gConfig.ErrorOccurred = true;
        return -2;
      }
      if (status == -1) gConfig.ErrorOccurred = true;
    }
  }
  --Depth;
  return Position + 2;
}

}  // namespace tsq
