// Fields for tests, written with their data marked: "CONVERT={a=b}=c" is the
// field "CONVERT=a=b=c" whose characters "a=b" a nested macro delivered.
// Braces are the marks; a test that needs a literal brace builds its Field
// by hand.
#ifndef TSQ_TESTS_SUPPORT_MARKED_FIELD_H
#define TSQ_TESTS_SUPPORT_MARKED_FIELD_H

#include <string>
#include <string_view>

#include "engine/core/field.h"

namespace tsqtest {

inline tsq::Field MarkedField(std::string_view marked) {
  tsq::Field field;
  bool data = false;
  std::string run;
  auto flush = [&] {
    if (data)
      field.AppendData(run);
    else
      field.AppendLiteral(run);
    run.clear();
  };
  for (char c : marked) {
    if (c == '{' || c == '}') {
      flush();
      data = c == '{';
    } else {
      run += c;
    }
  }
  flush();
  return field;
}

// The field written back with its data marked, for messages and comparisons.
inline std::string Marked(const tsq::Field& field) {
  std::string out;
  const std::string& text = field.text();
  for (size_t i = 0; i < text.size(); ++i) {
    bool data = field.IsData(i);
    if (data && (i == 0 || !field.IsData(i - 1))) out += '{';
    out += text[i];
    if (data && (i + 1 == text.size() || !field.IsData(i + 1))) out += '}';
  }
  return out;
}

}  // namespace tsqtest

#endif
