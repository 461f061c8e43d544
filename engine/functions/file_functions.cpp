#include "engine/functions/file_functions.h"

#include "engine/functions/function_chain.h"

namespace tsq::functions {

int Censor(FunctionChain& chain) { return 0; }
int Check(FunctionChain& chain) { return 0; }
int Failed(FunctionChain& chain) { return 0; }
int Random(FunctionChain& chain) { return 0; }

}  // namespace tsq::functions
