// The base of the five macro kinds.
//
// The scanner creates one macro object per macro it meets, sets its five
// parameters (the kind word as written and parameters 1 to 4, each the
// concatenation of its literal text and the results of macros nested in it),
// calls Execute once and destroys it. Fields[i] is Params[i] together with
// which of its characters a nested macro delivered: those are data and never
// give the macro its structure (field.h). A kind reads Params[i] where it
// takes the whole field as one value, and Fields[i] wherever it looks for
// separators or operators in it (a function chain, SET's "=", "+=" and "~",
// an expression). Execute returns -2 to stop the run at once, -1 after an
// error it has reported (the run goes on), anything else on success. A macro
// delivers its result with WriteOutput: into the enclosing macro's field when
// it is nested, else to the processor's output.
#ifndef TSQ_ENGINE_CORE_MACRO_H
#define TSQ_ENGINE_CORE_MACRO_H

#include <string>
#include <string_view>

#include "engine/core/field.h"

namespace tsq {

class TemplateProcessor;

enum class MacroKind { Action = 0, Dbase = 1, Eval = 2, GetData = 3, Set = 4, Unknown = -1 };

// The kind named by a field: full name or letter, case-insensitive, exact.
MacroKind MacroKindFromName(std::string_view name);

class Macro {
 public:
  virtual ~Macro() = default;
  virtual int Execute() = 0;

  int WriteOutput(std::string_view text);
  // Delivers `text` and then a line feed that is the macro's own (the end of
  // the header line SET COOKIE writes): at the top level of a header file
  // the text's own line ends become blanks (WriteResult), this one stays.
  int WriteLine(std::string_view text);
  void SetParam(int index, Field field) {
    Params[index] = field.text();
    Fields[index] = std::move(field);
  }

  int ParentSlot = -1;   // field of the enclosing macro; -1 at the top level
  int ParentDepth = -1;  // depth of the enclosing macro; -1 at the top level
  std::string Params[5];  // the fields' texts
  Field Fields[5];         // the same fields, knowing which characters are data
  TemplateProcessor* Processor = nullptr;
};

}  // namespace tsq

#endif
