// The value functions, in the order names are tried. Adding a function is
// one row in function_table.cpp and one function with this signature: it
// reads chain.Value and the item's arguments, replaces chain.Value, and
// returns 0, -1 (after ReportError), -2 (page replaced) or kItemComplete.
#ifndef TSQ_ENGINE_FUNCTIONS_FUNCTION_TABLE_H
#define TSQ_ENGINE_FUNCTIONS_FUNCTION_TABLE_H

#include <span>
#include <string_view>

namespace tsq {

class FunctionChain;
using ValueFunction = int (*)(FunctionChain& chain);

struct ValueFunctionInfo {
  const char* name;
  ValueFunction function;
  int minArgs;  // arguments after the name that the function needs
  int maxArgs;  // and that it reads; more are ignored
};

// The function of that name (without regard to case), or nullptr; a
// binary search over the table sorted once, the first row in table order
// winning among equal names.
ValueFunction FindValueFunction(std::string_view name);
const ValueFunctionInfo* FindValueFunctionInfo(std::string_view name);

// Every row, in the order names are tried.
std::span<const ValueFunctionInfo> ValueFunctions();

}  // namespace tsq

#endif
