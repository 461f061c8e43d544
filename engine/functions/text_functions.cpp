#include "engine/functions/text_functions.h"

#include "engine/functions/function_chain.h"

namespace tsq::functions {

int Caps(FunctionChain& chain) { return 0; }
int Lower(FunctionChain& chain) { return 0; }
int SqlCase(FunctionChain& chain) { return 0; }
int Trunc(FunctionChain& chain) { return 0; }
int Reverse(FunctionChain& chain) { return 0; }
int Convert(FunctionChain& chain) { return 0; }
int BracketConv(FunctionChain& chain) { return 0; }
int SpaceConv(FunctionChain& chain) { return 0; }
int PlusConv(FunctionChain& chain) { return 0; }
int BrLn(FunctionChain& chain) { return 0; }
int LnBr(FunctionChain& chain) { return 0; }
int Incr(FunctionChain& chain) { return 0; }
int Decr(FunctionChain& chain) { return 0; }
int Contains(FunctionChain& chain) { return 0; }
int Escape(FunctionChain& chain) { return 0; }
int Substr(FunctionChain& chain) { return 0; }
int StripHtml(FunctionChain& chain) { return 0; }
int Prepend(FunctionChain& chain) { return 0; }
int Postpend(FunctionChain& chain) { return 0; }
int Decimal(FunctionChain& chain) { return 0; }
int MinSize(FunctionChain& chain) { return 0; }
int Unprotect(FunctionChain& chain) { return 0; }
int Length(FunctionChain& chain) { return 0; }
int Pad(FunctionChain& chain) { return 0; }
int Repeat(FunctionChain& chain) { return 0; }
int Parse(FunctionChain& chain) { return 0; }

}  // namespace tsq::functions
