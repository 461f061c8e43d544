// The value functions, in the order names are tried. Adding a function is
// one row in function_table.cpp and one function with this signature: it
// reads chain.Value and the item's arguments, replaces chain.Value, and
// returns 0, -1 (after ReportError), -2 (page replaced) or kItemComplete.
#ifndef TSQ_ENGINE_FUNCTIONS_FUNCTION_TABLE_H
#define TSQ_ENGINE_FUNCTIONS_FUNCTION_TABLE_H

#include <string_view>

namespace tsq {

class FunctionChain;
using ValueFunction = int (*)(FunctionChain& chain);

// The function of that name (without regard to case), or nullptr; a
// binary search over the table sorted once, the first row in table order
// winning among equal names.
ValueFunction FindValueFunction(std::string_view name);

}  // namespace tsq

#endif
