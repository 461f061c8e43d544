#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/macros/expression.h"

namespace tsq {

namespace {

// Length of the decimal number (sign, digits, point, exponent) that starts
// `text`; 0 when none does.
size_t NumberLength(std::string_view text) {
  size_t i = 0;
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
  return i;
}

double ReadNumber(std::string_view number) {
  return strtod(std::string(number).c_str(), nullptr);
}

bool IsSpace(char c) { return isspace(static_cast<unsigned char>(c)) != 0; }

// An operand that holds data must be a whole decimal number, blanks around
// it allowed: "12", " -3.5 ", "1e5". Anything else ("2*3", "1 2", "x5") is
// refused.
bool ReadWholeNumber(std::string_view text, double* value) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  size_t length = NumberLength(text);
  if (length == 0 || length != text.size()) return false;
  *value = ReadNumber(text);
  return true;
}

}  // namespace

double DecimalReading(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  text.remove_prefix(i);
  size_t length = NumberLength(text);
  return length == 0 ? 0 : ReadNumber(text.substr(0, length));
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

// Names and numbers run up to one of these literal characters (or the end).
bool EndsToken(char c) { return strchr(" +-/*%^=()\t\r", c) != nullptr; }
bool IsOperatorChar(char c) { return c != '\0' && strchr("+-*/%^=()", c) != nullptr; }

// True when every operand that holds data reads wholly as a number. An
// operand runs from a character that is no literal blank or operator to the
// next literal character that ends a token, as the tokens are read.
bool DataOperandsAreNumbers(const Field& field) {
  if (!field.HasData()) return true;
  const std::string& text = field.text();
  size_t i = 0;
  while (i < text.size()) {
    if (!field.IsData(i) && (IsSpace(text[i]) || EndsToken(text[i]) || IsOperatorChar(text[i]))) {
      ++i;
      continue;
    }
    size_t end = i;
    bool data = false;
    while (end < text.size() && (field.IsData(end) || !EndsToken(text[end]))) {
      data = data || field.IsData(end);
      ++end;
    }
    double value;
    if (data && !ReadWholeNumber(std::string_view(text).substr(i, end - i), &value)) return false;
    i = end;
  }
  return true;
}

class Parser {
 public:
  explicit Parser(const Field& field) : field_(field), text_(field.text()) { Next(); }

  MathResult Run() {
    // Security: data is an operand, never an operator or a name. An
    // expression with a data operand that is no number is refused whole,
    // before any of it is evaluated.
    if (!DataOperandsAreNumbers(field_)) return {std::nullopt, kSyntaxError};
    if (kind_ == TokenKind::None && AtEnd()) return {std::nullopt, kNoExpression};
    std::optional<double> value = Expression();
    if (!value) return {std::nullopt, error_ ? error_ : kSyntaxError};
    return {value, nullptr};
  }

 private:
  bool AtEnd() const { return cursor_ >= text_.size(); }

  bool IsOperator(char op) const { return kind_ == TokenKind::Operator && token_[0] == op; }

  void Next() {
    while (!AtEnd() && !field_.IsData(cursor_) && IsSpace(text_[cursor_])) ++cursor_;
    token_.clear();
    kind_ = TokenKind::None;
    numberValue_ = 0;
    if (AtEnd()) return;
    const bool data = field_.IsData(cursor_);
    unsigned char c = static_cast<unsigned char>(text_[cursor_]);
    if (!data && IsOperatorChar(static_cast<char>(c))) {
      token_ = static_cast<char>(c);
      kind_ = TokenKind::Operator;
      ++cursor_;
      return;
    }
    if (!data && !isalpha(c) && !isdigit(c)) return;
    // Names and numbers run to the next literal operator, blank, tab,
    // carriage return or the end; tokens are read whole, however long. Data
    // never ends a token: it is part of the operand it stands in.
    size_t end = cursor_;
    bool hasData = false;
    while (end < text_.size() && (field_.IsData(end) || !EndsToken(text_[end]))) {
      hasData = hasData || field_.IsData(end);
      ++end;
    }
    token_ = std::string(text_.substr(cursor_, end - cursor_));
    cursor_ = end;
    if (hasData) {
      // DataOperandsAreNumbers has vouched for it.
      kind_ = ReadWholeNumber(token_, &numberValue_) ? TokenKind::Number : TokenKind::None;
      return;
    }
    kind_ = isalpha(c) ? TokenKind::Name : TokenKind::Number;
    if (kind_ == TokenKind::Number) numberValue_ = DecimalReading(token_);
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
      double value = numberValue_;
      Next();
      return value;
    }
    return std::nullopt;
  }

  const Field& field_;
  std::string_view text_;
  size_t cursor_ = 0;
  std::string token_;
  TokenKind kind_ = TokenKind::None;
  double numberValue_ = 0;  // a number token's value
  int depth_ = 0;
  int open_ = 0;  // parentheses open around the current token
  const char* error_ = nullptr;
};

}  // namespace

MathResult MathExpression::Evaluate(const Field& text) { return Parser(text).Run(); }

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
