#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/macros/expression.h"

namespace tsq {

double DecimalReading(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isspace(static_cast<unsigned char>(text[i]))) ++i;
  size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t e = i + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    if (e < text.size() && isdigit(static_cast<unsigned char>(text[e]))) {
      i = e;
      while (i < text.size() && isdigit(static_cast<unsigned char>(text[i]))) ++i;
    }
  }
  std::string number(text.substr(start, i - start));
  return strtod(number.c_str(), nullptr);
}

namespace {

const char kNoExpression[] = "No Expression Present";
const char kUnbalanced[] = "Unbalanced Parenthesis";
const char kSyntaxError[] = "Syntax Error";
const char kDivisionByZero[] = "Division by zero";

// Parentheses and signs nest no deeper than this, so a hostile expression
// cannot exhaust the stack.
constexpr int kMaxNesting = 200;

enum class TokenKind { None, Operator, Name, Number };

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) { Next(); }

  MathResult Run() {
    if (kind_ == TokenKind::None && AtEnd()) return {std::nullopt, kNoExpression};
    std::optional<double> value = Expression();
    if (!value) return {std::nullopt, error_ ? error_ : kSyntaxError};
    return {value, nullptr};
  }

 private:
  bool AtEnd() const { return cursor_ >= text_.size(); }

  bool IsOperator(char op) const { return kind_ == TokenKind::Operator && token_[0] == op; }

  void Next() {
    while (!AtEnd() && isspace(static_cast<unsigned char>(text_[cursor_]))) ++cursor_;
    token_.clear();
    kind_ = TokenKind::None;
    if (AtEnd()) return;
    unsigned char c = static_cast<unsigned char>(text_[cursor_]);
    if (strchr("+-*/%^=()", c)) {
      token_ = static_cast<char>(c);
      kind_ = TokenKind::Operator;
      ++cursor_;
      return;
    }
    if (!isalpha(c) && !isdigit(c)) return;
    kind_ = isalpha(c) ? TokenKind::Name : TokenKind::Number;
    // Names and numbers run to the next operator, blank, tab, carriage
    // return or the end; tokens are read whole, however long.
    size_t end = cursor_;
    while (end < text_.size() && !strchr(" +-/*%^=()\t\r", text_[end])) ++end;
    token_ = std::string(text_.substr(cursor_, end - cursor_));
    cursor_ = end;
  }

  std::optional<double> Fail(const char* error) {
    if (!error_) error_ = error;
    return std::nullopt;
  }

  std::optional<double> Expression() {
    std::optional<double> value = Term();
    while (value && (IsOperator('+') || IsOperator('-'))) {
      char op = token_[0];
      Next();
      std::optional<double> right = Term();
      if (!right) return Fail(MissingOperand());
      value = op == '+' ? *value + *right : *value - *right;
    }
    return value;
  }

  std::optional<double> Term() {
    std::optional<double> value = Power();
    while (value && (IsOperator('*') || IsOperator('/') || IsOperator('%'))) {
      char op = token_[0];
      Next();
      std::optional<double> right = Power();
      if (!right) return Fail(MissingOperand());
      if (op == '*') {
        value = *value * *right;
        continue;
      }
      if (op == '/') {
        if (*right == 0) return Fail(kDivisionByZero);
        value = *value / *right;
        continue;
      }
      // Remainder of the operands truncated to integers; its sign is the
      // left operand's.
      double divisor = std::trunc(*right);
      if (divisor == 0) return Fail(kDivisionByZero);
      value = std::fmod(std::trunc(*value), divisor);
    }
    return value;
  }

  std::optional<double> Power() {
    if (++depth_ > kMaxNesting) return Fail(kSyntaxError);
    double sign = 1;
    if (IsOperator('+') || IsOperator('-')) {
      sign = IsOperator('-') ? -1 : 1;
      Next();
    }
    std::optional<double> base = Primary();
    if (!base) return Fail(MissingOperand());
    double value = sign * *base;
    if (IsOperator('^')) {
      Next();
      std::optional<double> exponent = Power();
      if (!exponent) return Fail(MissingOperand());
      value = Raise(value, *exponent);
    }
    --depth_;
    return value;
  }

  static double Raise(double base, double exponent) {
    if (exponent == 0) return 1;
    if (!std::isfinite(exponent)) return std::pow(base, exponent);
    double times = std::trunc(exponent - 1);
    if (times < 1) return base;
    // The base multiplied by itself `times` more times; past a thousand
    // factors the result is the same power computed at once.
    if (times > 1000) return std::pow(base, times + 1);
    double value = base;
    for (int i = 0; i < static_cast<int>(times); ++i) value *= base;
    return value;
  }

  // Why an operand is missing here: a ")" where it should be, or the end
  // of the text inside an open parenthesis, is a parenthesis problem.
  const char* MissingOperand() const {
    if (IsOperator(')') || (open_ > 0 && kind_ == TokenKind::None && AtEnd())) return kUnbalanced;
    return kSyntaxError;
  }

  std::optional<double> Primary() {
    if (IsOperator('(')) {
      Next();
      ++open_;
      std::optional<double> inner = Expression();
      --open_;
      if (!inner) return std::nullopt;
      Next();  // the closing parenthesis, taken without checking it
      return inner;
    }
    if (kind_ == TokenKind::Number) {
      double value = DecimalReading(token_);
      Next();
      return value;
    }
    return std::nullopt;
  }

  std::string_view text_;
  size_t cursor_ = 0;
  std::string token_;
  TokenKind kind_ = TokenKind::None;
  int depth_ = 0;
  int open_ = 0;  // parentheses open around the current token
  const char* error_ = nullptr;
};

}  // namespace

MathResult MathExpression::Evaluate(std::string_view text) { return Parser(text).Run(); }

std::string FormatNumber(double value) {
  if (std::fabs(value) < 1e-35) return "0";
  char text[512];
  if (value <= 999999.0) {
    snprintf(text, sizeof text, "%g", value);
    return text;
  }
  int length = snprintf(text, sizeof text, "%f", value);
  if (length < 0 || length > 127) snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace tsq
