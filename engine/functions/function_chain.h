// A macro value and the list of value functions applied to it.
//
// Function text: items separated by "|"; an item is a function name followed
// by arguments, each introduced by "=":  NAME=arg=arg|NAME ...
//  - "\=" is a literal "=" inside a name or argument; no other escape exists.
//  - Empty pieces are dropped ("==" separates like "="), so no argument is
//    ever empty; an item that is empty or begins with "=" has no name and is
//    reported.
//  - Every item runs in order, whatever the items before it returned, except
//    that nothing runs after an item that replaced the page (-2); names
//    compare without regard to case, and a name that is no function leaves
//    the value as it is.
//  - Only literal characters (the template's own text) give a function text
//    its structure: a "|", "=" or "\=" that a nested macro delivered (a
//    query value, a cookie, a variable...) is data and stays in its item or
//    argument as text (field.h). So CONVERT=[[GETDATA:a]]=x has two
//    arguments whatever the value of a holds, and a value "x|CHECK=y" adds
//    no item.
// Status of an item, of a chain and of a macro: 0 done, -1 failed after a
// report, -2 the page was replaced (a failed CHECK) and the run must stop.
// The chain writes its final value through its owner's WriteOutput unless
// the page was replaced or its name is exactly "SETVAR".
#ifndef TSQ_ENGINE_FUNCTIONS_FUNCTION_CHAIN_H
#define TSQ_ENGINE_FUNCTIONS_FUNCTION_CHAIN_H

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/field.h"

namespace tsq {

class Macro;
class TemplateProcessor;

// A value function may end its item with this status: done, and the chain's
// variable operation is not applied to the item (a passed CHECK, a PARSE).
constexpr int kItemComplete = 1;

// Functions that make a value longer (REPEAT, PAD, MINSIZE, replacing) refuse
// a result beyond this length rather than exhaust memory.
constexpr size_t kMaxValueLength = 16u << 20;

// At most a name and 30 arguments are kept from one item.
constexpr int kMaxItemPieces = 31;

class FunctionChain {
 public:
  // `text` keeps which of its characters are data (a macro's field); a plain
  // string is all literal.
  FunctionChain(Macro* owner, Field text, std::string_view value, std::string_view name);

  int Run();
  int Dispatch();
  int SplitArguments();

  // The item's arguments after the function name: Arg(1) is the first;
  // nullptr when absent.
  const std::string* Arg(size_t index) const {
    return index < Arguments.size() ? &Arguments[index].text() : nullptr;
  }
  size_t ArgumentCount() const { return Arguments.empty() ? 0 : Arguments.size() - 1; }
  // Replaces every occurrence of `search` in Value, left to right without
  // overlap; an empty search matches nothing. A result longer than
  // kMaxValueLength is refused: reported, Value kept, -1.
  int ReplaceAll(std::string_view search, std::string_view replacement);
  TemplateProcessor& Processor() const;
  // Reports that the current function's result would pass kMaxValueLength
  // (level 2) and returns -1; Value is left as it is.
  int RefuseLongResult() const;

  // [0] the function name, then its arguments; each piece keeps its data
  // characters, which the chain operations must not read as structure.
  std::vector<Field> Arguments;
  Field Item;
  Field Text;
  std::string Value;
  std::string Name;
  Macro* Owner;
};

}  // namespace tsq

#endif
