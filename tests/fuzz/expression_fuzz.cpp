// Fuzz target: the two expression evaluators. The whole input is one macro
// field (macro_fuzz_support.h), evaluated as a condition and as arithmetic.
//
// Checked for every input: a condition is 0 or 1; arithmetic gives a value
// or one of its error texts, and the value's text fits 127 characters. A
// field that is all data is one operand: as a condition it is true only when
// it is "1" or "TRUE", as arithmetic it is a number only when it reads
// wholly as one, and it never evaluates its own operators.
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/text_util.h"
#include "engine/macros/expression.h"
#include "macro_fuzz_support.h"

namespace {

bool KnownError(const char* error) {
  for (const char* known :
       {"No Expression Present", "Unbalanced Parenthesis", "Syntax Error", "Division by zero"})
    if (error && std::strcmp(error, known) == 0) return true;
  return false;
}

std::string Trimmed(std::string text) {
  size_t first = 0, last = text.size();
  while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  return text.substr(first, last - first);
}

// A whole decimal number: sign, digits, point, exponent, nothing else.
bool IsWholeNumber(const std::string& text) {
  size_t i = 0, digits = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  if (i < text.size() && text[i] == '.') ++i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t e = i + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    if (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e]))) {
      i = e;
      while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    }
  }
  return i == text.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const tsq::Field field = tsqfuzz::FieldFromBytes(bytes);
  const bool allData = !field.empty() && !field.IsLiteralRange(0, field.size()) &&
                       field.DataRanges().size() == 1 && field.DataRanges()[0].first == 0 &&
                       field.DataRanges()[0].second == field.size();

  int condition = tsq::BooleanExpression(field).Evaluate();
  tsqfuzz::Require(condition == 0 || condition == 1, "a condition is 0 or 1");
  if (allData) {
    std::string stripped = field.text();
    tsq::StripBlanks(stripped);
    bool constant = stripped == "1" || tsq::EqualsNoCase(stripped, "TRUE");
    tsqfuzz::Require(condition == (constant ? 1 : 0), "data is one operand of a condition");
  }

  tsq::MathResult result = tsq::MathExpression().Evaluate(field);
  if (result.value) {
    std::string text = tsq::FormatNumber(*result.value);
    tsqfuzz::Require(!text.empty() && text.size() <= 127, "a value's text fits 127 characters");
  } else {
    tsqfuzz::Require(KnownError(result.error), "an expression without value says why");
  }
  if (allData) {
    std::string operand = Trimmed(field.text());
    if (IsWholeNumber(operand)) {
      double expected = std::strtod(operand.c_str(), nullptr);
      tsqfuzz::Require(result.value && (*result.value == expected ||
                                        (std::isnan(*result.value) && std::isnan(expected))),
                       "a data number is its own value");
    } else {
      tsqfuzz::Require(!result.value, "data that is no number is refused");
    }
  }
  return 0;
}
