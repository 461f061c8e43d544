// The two expression evaluators of the template language. They work on a
// macro field after its nested macros ran: a Field, which knows which of its
// characters a nested macro delivered.
//
// Data is an operand, never an operator (field.h): operators, parentheses
// and the blanks between tokens are found among the literal characters only,
// and a data run joins the literal text next to it into one operand. So
// "[[GETDATA::VAR=i]]<3" compares the variable with 3, while a query value
// "1||1" or "2*3" is one operand: as a condition "1||1" has no operator and
// is false; in arithmetic an operand that holds data must read wholly as a
// decimal number (blanks around it allowed), otherwise the whole expression
// is a "Syntax Error" and its data is never evaluated.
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
#include <utility>

#include "engine/core/field.h"

namespace tsq {

class BooleanExpression {
 public:
  explicit BooleanExpression(Field text) : text_(std::move(text)) {}
  // 1 (true) or 0 (false); every text is a valid condition.
  int Evaluate();

 private:
  Field text_;
};

struct MathResult {
  std::optional<double> value;  // none when the expression yields no value
  const char* error = nullptr;  // then the reason, one of the texts above
};

class MathExpression {
 public:
  MathResult Evaluate(const Field& text);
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
