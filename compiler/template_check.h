// tsqcomp --check: reads templates without running them and reports what
// the engine would reject or quietly ignore.
//
// The text is read with the engine's macro syntax ("[[" kind ":" up to four
// parameters "]]", "\:" as a literal colon, nested macros anywhere in a
// field, the EVAL IF and WHILE blocks with their parts). Reported, each
// with the line and column (both from 1, columns in bytes) where it starts:
//  - a macro or an IF / WHILE block that is not closed before the end;
//  - a macro with no parameters that is neither BL nor BR;
//  - an unknown macro kind (also one made by a nested macro);
//  - in a function list (GETDATA, EVAL MATH): an item without a function
//    name, a name that is not in the value-function table, and a function
//    given fewer or more arguments than it takes;
//  - an EVAL MATH expression, written without nested macros, that cannot
//    be computed; an EVAL form the engine does not know; an IF or WHILE
//    without its parts;
//  - a SET without its two parameters, or whose form is none of the forms
//    and settings a template may set.
// Parts that nested macros compute are known only when the page runs and
// are not judged.
#ifndef TSQ_COMPILER_TEMPLATE_CHECK_H
#define TSQ_COMPILER_TEMPLATE_CHECK_H

#include <string>
#include <string_view>
#include <vector>

namespace tsq {

struct TemplateProblem {
  int line;
  int column;
  std::string message;
};

// The problems of one template text (already in text mode), in text order.
std::vector<TemplateProblem> CheckTemplate(std::string_view text);

// Checks each file (a compiled template is decoded first) and prints one
// "FILE:LINE:COLUMN: message" line per problem to standard output.
// Returns 0 when nothing was found, 1 when some problem was, 2 when a file
// could not be read (the others are still checked).
int CheckTemplateFiles(const std::vector<std::string>& files);

}  // namespace tsq

#endif
