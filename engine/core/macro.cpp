/*
 * Looks up a macro kind by its word and routes a macro's result: into the enclosing macro's field
 * as data when the macro is nested, otherwise to the processor's output.
 */
#include "engine/core/macro.h"

#include "engine/core/template_processor.h"
#include "engine/core/text_util.h"

namespace tsq {

namespace {
struct KindName {
  MacroKind kind;
  const char* name;
  const char* letter;
};
// Each kind answers to its full name or its letter in any case, so "eval", "EVAL" and "e" all give
// Eval.
constexpr KindName kKinds[] = {
    {MacroKind::Action, "action", "A"}, {MacroKind::Dbase, "dbase", "D"},
    {MacroKind::Eval, "eval", "E"},     {MacroKind::GetData, "getdata", "G"},
    {MacroKind::Set, "set", "S"},
};
}  // namespace

MacroKind MacroKindFromName(std::string_view name) {
  for (const KindName& k : kKinds)
    if (EqualsNoCase(name, k.name) || EqualsNoCase(name, k.letter)) return k.kind;
  return MacroKind::Unknown;
}

int Macro::WriteOutput(std::string_view text) {
  if (ParentDepth != -1) {
    Processor->Slots[ParentSlot].Append(text, ParentDepth, /*data=*/true);
    return 0;
  }
  return Processor->WriteResult(text) ? 0 : -1;
}

int Macro::WriteLine(std::string_view text) {
  // When nested, the line feed joins the text as one data piece; at the top level it goes through
  // WriteText instead of WriteResult.
  if (ParentDepth != -1) return WriteOutput(std::string(text) + "\n");
  if (!Processor->WriteResult(text)) return -1;
  return Processor->WriteText("\n") ? 0 : -1;
}

}  // namespace tsq
