/*
 * Runs an EVAL macro by the form word in Params[1], matched without regard to case. MATH hands the
 * data-marked Fields[2] to MathExpression and then formats the value. BOOL writes the condition's
 * result directly. IF and WHILE only produce an error here.
 */
#include "engine/macros/eval_macro.h"

#include "engine/core/config.h"
#include "engine/core/error_reporter.h"
#include "engine/core/text_util.h"
#include "engine/functions/function_chain.h"
#include "engine/macros/expression.h"

namespace tsq {

int EvalMacro::Execute() {
  // A form that matches none of the words below falls through to return 0 and writes nothing.
  const std::string& form = Params[1];
  if (EqualsNoCase(form, "MATH") || EqualsNoCase(form, "M")) return Math();
  if (EqualsNoCase(form, "BOOL") || EqualsNoCase(form, "BOOLEAN") || EqualsNoCase(form, "B"))
    return Bool();
  if (EqualsNoCase(form, "IF") || EqualsNoCase(form, "I")) {
    ReportError(3, "EVAL IF macro, no test expression specified");
    return -1;
  }
  if (EqualsNoCase(form, "WHILE") || EqualsNoCase(form, "W")) {
    ReportError(3, "EVAL WHILE macro, no test expression specified");
    return -1;
  }
  return 0;
}

int EvalMacro::Math() {
  // The switch is checked before any evaluation, so a disabled macro never reads its expression.
  if (MacroDisabled(kMacroEvalMath)) {
    ReportError(2, "EVAL MATH macro has been turned off, consult your sysadmin for details");
    return -1;
  }
  MathResult result = MathExpression().Evaluate(Fields[2]);
  if (!result.value) {
    // An expression without a value writes nothing; the author sees why on
    // the debug screen.
    ReportError(3, "%s", result.error);
    return -1;
  }
  std::string text = FormatNumber(*result.value);
  // With empty Params[3] the number is written directly. Otherwise the function chain receives the
  // formatted text, and only its -2 result is passed up; every other chain outcome returns 0.
  if (Params[3].empty()) return WriteOutput(text);
  FunctionChain chain(this, Fields[3], text, "");
  return chain.Run() == -2 ? -2 : 0;
}

int EvalMacro::Bool() {
  return WriteOutput(BooleanExpression(Fields[2]).Evaluate() ? "1" : "0");
}

}  // namespace tsq
