#include <cstring>

#include "engine/core/text_util.h"
#include "engine/macros/expression.h"

namespace tsq {

namespace {

enum class Op { Equal, NotEqual, GreaterEqual, LessEqual, Greater, Less, And, Or };

struct OpText {
  const char* text;
  Op op;
};
// Tried in this order at each position.
constexpr OpText kOperators[] = {
    {"=", Op::Equal},     {"!=", Op::NotEqual}, {">=", Op::GreaterEqual}, {"<=", Op::LessEqual},
    {">", Op::Greater},   {"<", Op::Less},      {"&&", Op::And},          {"||", Op::Or},
};

// An operand of only "0" characters (or empty) is the number 0; any other
// operand is numeric when its decimal reading is not zero.
bool IsNumeric(std::string_view operand, double* value) {
  *value = DecimalReading(operand);
  if (operand.find_first_not_of('0') == std::string_view::npos) return true;
  return *value != 0;
}

bool CompareNumbers(Op op, double left, double right) {
  switch (op) {
    case Op::Equal: return left == right;
    case Op::NotEqual: return left != right;
    case Op::GreaterEqual: return left >= right;
    case Op::LessEqual: return left <= right;
    case Op::Greater: return left > right;
    case Op::Less: return left < right;
    case Op::And: return left != 0 && right != 0;
    case Op::Or: return left != 0 || right != 0;
  }
  return false;
}

bool CompareTexts(Op op, std::string_view left, std::string_view right) {
  // Bytes compare as unsigned; a proper prefix sorts first.
  int order = left.compare(right);
  switch (op) {
    case Op::Equal: return order == 0;
    case Op::NotEqual: return order != 0;
    case Op::GreaterEqual: return order >= 0;
    case Op::LessEqual: return order <= 0;
    case Op::Greater: return order > 0;
    case Op::Less: return order < 0;
    case Op::And: return !left.empty() && !right.empty();
    case Op::Or: return !left.empty() || !right.empty();
  }
  return false;
}

// The field without its blanks, tabs and line feeds, data kept as data.
Field WithoutBlanks(const Field& field) {
  Field out;
  const std::string& text = field.text();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ' || text[i] == '\t' || text[i] == '\n') continue;
    std::string_view c(&text[i], 1);
    if (field.IsData(i))
      out.AppendData(c);
    else
      out.AppendLiteral(c);
  }
  return out;
}

}  // namespace

int BooleanExpression::Evaluate() {
  const Field field = WithoutBlanks(text_);
  const std::string& text = field.text();
  if (text.empty()) return 0;
  if (text == "1" || EqualsNoCase(text, "TRUE")) return 1;
  if (text == "0" || EqualsNoCase(text, "FALSE")) return 0;
  for (size_t at = 0; at < text.size(); ++at) {
    for (const OpText& candidate : kOperators) {
      size_t length = strlen(candidate.text);
      if (text.compare(at, length, candidate.text) != 0) continue;
      // Security: an operator is the template's own text; the same
      // characters delivered by a nested macro are part of an operand.
      if (!field.IsLiteralRange(at, length)) continue;
      std::string_view left = std::string_view(text).substr(0, at);
      std::string_view right = std::string_view(text).substr(at + length);
      double leftValue, rightValue;
      bool numeric = IsNumeric(left, &leftValue) & IsNumeric(right, &rightValue);
      return numeric ? CompareNumbers(candidate.op, leftValue, rightValue)
                     : CompareTexts(candidate.op, left, right);
    }
  }
  return 0;
}

}  // namespace tsq
