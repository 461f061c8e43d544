// Builds a macro field from a pattern: text between `open` and `close` ("<"
// and ">" unless given) is data (as a nested macro would deliver it), the
// rest literal.
#ifndef TSQ_TESTS_UNIT_MACROS_FIELD_BUILDER_H
#define TSQ_TESTS_UNIT_MACROS_FIELD_BUILDER_H

#include <string>

#include "engine/core/field.h"

namespace tsqtest {

inline tsq::Field MakeField(const std::string& pattern, char open = '<', char close = '>') {
  tsq::Field field;
  size_t pos = 0;
  while (pos < pattern.size()) {
    size_t begin = pattern.find(open, pos);
    if (begin == std::string::npos) begin = pattern.size();
    field.AppendLiteral(pattern.substr(pos, begin - pos));
    if (begin == pattern.size()) break;
    size_t end = pattern.find(close, begin + 1);
    field.AppendData(pattern.substr(begin + 1, end - begin - 1));
    pos = end + 1;
  }
  return field;
}

}  // namespace tsqtest

#endif
