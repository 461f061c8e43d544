// The EVAL IF and WHILE blocks:
//   [[EVAL:IF:condition:true part:false part]]   [[EVAL:WHILE:condition:body]]
// The condition ends at the first colon (a backslash does not escape it);
// macros in it run first. The true part ends at the next colon that is not
// escaped and not inside a nested macro; in the false part and the body every
// colon is text. In every part "\:" writes a colon. A part is expanded only
// when it is written: skipped parts are passed over by counting brackets,
// and a WHILE body is scanned again for each iteration, at most MaxLoop
// times. Block text goes where the EVAL macro's own result would go.
#include "engine/core/config.h"
#include "engine/core/error_reporter.h"
#include "engine/core/screens.h"
#include "engine/core/template_processor.h"
#include "engine/core/timer.h"
#include "engine/macros/expression.h"

namespace tsq {

namespace {
const char kIfConditionUnclosed[] = "Poorly Formed Eval IF Macro: Does Not Close\n";
const char kWhileConditionUnclosed[] = "Poorly Formed Eval While Macro: does not close\n";
const char kIfUnclosed[] = "Poorly Formed Eval IF Macro: Does Not Close";
const char kThenUnterminated[] = "Poorly Formed Eval If Macro [THEN CASE NOT TERMINATED]";
const char kWhileUnclosed[] = "Poorly Formed Eval WHILE Macro: Does not close";
const char kTooManyLoops[] =
    "Too Many Loop iterations in EVAL:WHILE - Try increasing your max loop setting";
}  // namespace

// A macro inside a block part runs as if it stood in the EVAL macro's place,
// so its result goes where the block's text goes.
int TemplateProcessor::ScanInPlaceOfBlock(int depth, int parentSlot) {
  Depth = depth - 1;
  int result = Scan(parentSlot);
  Depth = depth;
  return result;
}

bool TemplateProcessor::ReadCondition(int depth, bool isWhile, bool* value, int* blockResult) {
  int pieceStart = Position;
  for (;;) {
    if (Position >= WindowLength)
      ShowErrorScreen("%s", isWhile ? kWhileConditionUnclosed : kIfConditionUnclosed);
    const char* w = Window.get();
    if (w[Position] == ':') break;
    if (w[Position] == '[' && w[Position + 1] == '[') {
      Slots[2].Append(std::string_view(w + pieceStart, Position - pieceStart), depth);
      Position += 2;
      int result = Scan(2);
      if (result < 0) {
        *blockResult = result;
        return false;
      }
      Position = pieceStart = result;
      continue;
    }
    if (w[Position] == ']' && w[Position + 1] == ']') {
      gConfig.ErrorOccurred = true;
      ReportError(3, isWhile ? "EVAL WHILE Macro: No loop body given"
                             : "EVAL IF Macro: No TRUE or FALSE conditions given");
      Slots[2].Remove(depth);
      *blockResult = Position + 2;
      return false;
    }
    ++Position;
  }
  Slots[2].Append(std::string_view(Window.get() + pieceStart, Position - pieceStart), depth);
  *value = BooleanExpression(Slots[2].Take(depth)).Evaluate() != 0;
  ++Position;  // past the colon
  return true;
}

int TemplateProcessor::RunPart(int depth, int parentSlot, bool colonEnds,
                               const char* unclosedScreen, PartEnd* end) {
  int pieceStart = Position;
  auto deliverPending = [&] {
    // A part's own text is the template's: literal in the enclosing field.
    DeliverToParent(std::string_view(Window.get() + pieceStart, Position - pieceStart), depth,
                    parentSlot, /*data=*/false);
  };
  for (;;) {
    if (Position >= WindowLength) {
      if (unclosedScreen) ShowErrorScreen("%s", unclosedScreen);
      *end = PartEnd::WindowEnd;
      return 0;
    }
    const char* w = Window.get();
    const char c = w[Position];
    if (c == '\\' && w[Position + 1] == ':') {
      deliverPending();
      pieceStart = Position + 1;  // the colon starts the next piece
      Position += 2;
    } else if (c == ':' && colonEnds) {
      deliverPending();
      *end = PartEnd::Colon;
      return 0;
    } else if (c == '[' && w[Position + 1] == '[') {
      deliverPending();
      Position += 2;
      int result = ScanInPlaceOfBlock(depth, parentSlot);
      if (result < 0) return result;
      Position = pieceStart = result;
    } else if (c == ']' && w[Position + 1] == ']') {
      deliverPending();
      *end = PartEnd::Close;
      return 0;
    } else {
      ++Position;
    }
  }
}

TemplateProcessor::PartEnd TemplateProcessor::SkipPart(bool stopAtColon,
                                                       const char* unclosedScreen) {
  int open = 0;
  for (;;) {
    if (Position >= WindowLength) ShowErrorScreen("%s", unclosedScreen);
    const char* w = Window.get();
    if (w[Position] == '[' && w[Position + 1] == '[') {
      ++open;
      Position += 2;
    } else if (w[Position] == ']' && w[Position + 1] == ']') {
      Position += 2;
      if (open == 0) return PartEnd::Close;
      --open;
    } else if (stopAtColon && open == 0 && w[Position] == ':' &&
               !(Position > 0 && w[Position - 1] == '\\')) {
      return PartEnd::Colon;
    } else {
      ++Position;
    }
  }
}

int TemplateProcessor::IfBlock(int parentSlot) {
  const int depth = Depth;
  Slots[0].Remove(depth);
  Slots[1].Remove(depth);
  bool condition = false;
  int blockResult = 0;
  if (!ReadCondition(depth, /*isWhile=*/false, &condition, &blockResult)) return blockResult;

  PartEnd end;
  if (condition) {
    int result = RunPart(depth, parentSlot, /*colonEnds=*/true, kIfUnclosed, &end);
    if (result < 0) return result;
    if (end == PartEnd::Close) return Position + 2;
    ++Position;  // past the colon that starts the false part
    SkipPart(/*stopAtColon=*/false, kIfUnclosed);
    return Position;
  }
  if (SkipPart(/*stopAtColon=*/true, kThenUnterminated) == PartEnd::Close) return Position;
  ++Position;
  // A false part the window ends in (a short template whose block never
  // closes) ends the run quietly; a long template's scan goes on in its next
  // window with what is left.
  int result = RunPart(depth, parentSlot, /*colonEnds=*/false, nullptr, &end);
  if (result < 0) return result;
  return end == PartEnd::WindowEnd ? WindowLength : Position + 2;
}

int TemplateProcessor::WhileBlock(int parentSlot) {
  const int depth = Depth;
  Slots[0].Remove(depth);
  Slots[1].Remove(depth);
  if (gConfig.MaxLoop <= 0) {
    ReportError(2, kTooManyLoops);
    return -1;
  }
  const int conditionStart = Position;
  for (long long iteration = 1; iteration <= gConfig.MaxLoop; ++iteration) {
    if (RequestTimeIsUp()) return -2;
    Position = conditionStart;
    bool condition = false;
    int blockResult = 0;
    if (!ReadCondition(depth, /*isWhile=*/true, &condition, &blockResult)) return blockResult;
    if (!condition) {
      SkipPart(/*stopAtColon=*/false, kThenUnterminated);
      return Position;
    }
    PartEnd end;
    int result = RunPart(depth, parentSlot, /*colonEnds=*/false, kWhileUnclosed, &end);
    if (result < 0) return result;
  }
  ReportError(2, kTooManyLoops);
  return -1;
}

}  // namespace tsq
