#include "engine/functions/date_functions.h"

#include "engine/functions/function_chain.h"

namespace tsq::functions {

int Time(FunctionChain& chain) { return 0; }
int SysDateShort(FunctionChain& chain) { return 0; }
int SysDateLong(FunctionChain& chain) { return 0; }
int Date(FunctionChain& chain) { return 0; }

}  // namespace tsq::functions
