// Value functions that reshape text: case, cutting, replacing, HTML and numbers.
#ifndef TSQ_ENGINE_FUNCTIONS_TEXT_FUNCTIONS_H
#define TSQ_ENGINE_FUNCTIONS_TEXT_FUNCTIONS_H

namespace tsq {
// A forward declaration is enough, because the functions take the chain only by reference.
class FunctionChain;
namespace functions {

// Each function reads its arguments from the chain and replaces chain.Value, then returns 0. A
// refused call reports, returns -1 and leaves Value as it was.
int Caps(FunctionChain& chain);
int Lower(FunctionChain& chain);
int SqlCase(FunctionChain& chain);
int Trunc(FunctionChain& chain);
int Reverse(FunctionChain& chain);
int Convert(FunctionChain& chain);
int BracketConv(FunctionChain& chain);
int SpaceConv(FunctionChain& chain);
int PlusConv(FunctionChain& chain);
int BrLn(FunctionChain& chain);
int LnBr(FunctionChain& chain);
// Incr, Decr, Decimal, MinSize, Length, Pad and Repeat are defined in text_number_functions.cpp.
int Incr(FunctionChain& chain);
int Decr(FunctionChain& chain);
int Contains(FunctionChain& chain);
int Escape(FunctionChain& chain);
int Substr(FunctionChain& chain);
int StripHtml(FunctionChain& chain);
int Prepend(FunctionChain& chain);
int Postpend(FunctionChain& chain);
int Decimal(FunctionChain& chain);
int MinSize(FunctionChain& chain);
int Unprotect(FunctionChain& chain);
int Length(FunctionChain& chain);
int Pad(FunctionChain& chain);
int Repeat(FunctionChain& chain);
// On success Parse returns kItemComplete instead of 0.
int Parse(FunctionChain& chain);
int ShellQuote(FunctionChain& chain);

}  // namespace functions
}  // namespace tsq

#endif
