/*
 * Creates a fresh macro object for a MacroKind. A creator set through the test hook takes over
 * every kind, and kinds without a case get an object that only reports the kind as unavailable.
 */
#include "engine/core/macro_factory.h"

#include "engine/core/error_reporter.h"
#include "engine/functions/getdata_macro.h"
#include "engine/macros/action_macro.h"
#include "engine/macros/dbase_macro.h"
#include "engine/macros/eval_macro.h"
#include "engine/macros/set_macro.h"

namespace tsq {

namespace {
// Stands in for a macro kind whose class is not part of this build.
class UnavailableMacro : public Macro {
 public:
  int Execute() override {
    // Params[0] is the macro's type word as written on the page.
    ReportError(2, "Macro type \"%s\" is not available", Params[0].c_str());
    return -1;
  }
};
}  // namespace

static MacroCreator gCreatorForTesting = nullptr;

void SetMacroCreatorForTesting(MacroCreator creator) { gCreatorForTesting = creator; }

std::unique_ptr<Macro> CreateMacro(MacroKind kind) {
  // Checked before the switch, so the hook replaces known kinds too; setting nullptr restores the
  // normal classes.
  if (gCreatorForTesting) return gCreatorForTesting(kind);
  switch (kind) {
    case MacroKind::Action:
      return std::make_unique<ActionMacro>();
    case MacroKind::Dbase:
      return std::make_unique<DbaseMacro>();
    case MacroKind::Eval:
      return std::make_unique<EvalMacro>();
    case MacroKind::GetData:
      return std::make_unique<GetDataMacro>();
    case MacroKind::Set:
      return std::make_unique<SetMacro>();
    default:
      return std::make_unique<UnavailableMacro>();
  }
}

}  // namespace tsq
