#include "engine/functions/variable_functions.h"

#include "engine/functions/function_chain.h"

namespace tsq::functions {

// The template variables and the stored configuration come with the
// variable store; until then these names leave the value as it is.
int Config(FunctionChain& chain) { return 0; }
int Variable(FunctionChain& chain) { return 0; }

}  // namespace tsq::functions
