// Creates the macro object of a known kind. Each kind's class is added here
// as it is built; a kind without its class yet reports that it is not
// available when executed.
#ifndef TSQ_ENGINE_CORE_MACRO_FACTORY_H
#define TSQ_ENGINE_CORE_MACRO_FACTORY_H

#include <memory>

#include "engine/core/macro.h"

namespace tsq {

std::unique_ptr<Macro> CreateMacro(MacroKind kind);

// Tests put their own macro classes in place of the real ones; nullptr
// restores the real ones.
using MacroCreator = std::unique_ptr<Macro> (*)(MacroKind kind);
void SetMacroCreatorForTesting(MacroCreator creator);

}  // namespace tsq

#endif
