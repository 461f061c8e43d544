// The two expression evaluators of the template language. Operands are
// literal text by the time they are evaluated (nested macros ran first).
//
// Conditions (BooleanExpression): blanks, tabs and line feeds are removed;
// "1"/"TRUE" and "0"/"FALSE" (any case) are constants; otherwise the first
// position where one of = != >= <= > < && || starts (tested in that order)
// splits the text into two operands; there is no precedence and there are
// no parentheses. Two operands that both read as numbers compare as
// numbers, otherwise as texts. Without an operator a condition is false.
//
// Arithmetic (MathExpression): + - * / % ^ and parentheses over decimal
// numbers; ^ binds tightest and to the right, a sign applies before ^
// (-2^2 is 4), % works on integers, a missing ")" at the end is accepted,
// and evaluation stops quietly at the first token the grammar cannot use
// ("3 4" is 3). An expression that yields no value gives an error text
// instead: "No Expression Present", "Unbalanced Parenthesis", "Syntax Error"
// or "Division by zero".
#ifndef TSQ_ENGINE_MACROS_EXPRESSION_H
#define TSQ_ENGINE_MACROS_EXPRESSION_H

#include <optional>
#include <string>
#include <string_view>

namespace tsq {

class BooleanExpression {
 public:
  explicit BooleanExpression(std::string_view text) : text_(text) {}
  // 1 (true) or 0 (false); every text is a valid condition.
  int Evaluate();

 private:
  std::string text_;
};

struct MathResult {
  std::optional<double> value;  // none when the expression yields no value
  const char* error = nullptr;  // then the reason, one of the texts above
};

class MathExpression {
 public:
  MathResult Evaluate(std::string_view text);
};

// The text EVAL MATH writes for a value: "0" below 1e-35 in magnitude,
// "%g" up to 999999, "%f" above. A "%f" text longer than 127 characters is
// written with "%g" instead, so no digits are ever cut off.
std::string FormatNumber(double value);

// The longest prefix of `text` that reads as a decimal number (sign, digits,
// point, exponent), as the C library's atof reads it but without its
// hexadecimal and infinity forms; 0 when there is none.
double DecimalReading(std::string_view text);

}  // namespace tsq

#endif
