#include "engine/functions/crypt_function.h"

#include "engine/functions/function_chain.h"

namespace tsq::functions {

int Crypt(FunctionChain& chain) { return 0; }

}  // namespace tsq::functions
