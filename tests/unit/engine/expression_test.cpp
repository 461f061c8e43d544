/*
 * Table tests for BooleanExpression, MathExpression and FormatNumber, which turns a math value
 * into the page's text. MathExpression().Evaluate returns a MathResult whose optional value is set
 * on success, with an error string otherwise. Each row compares one text, either the formatted
 * value or that error. The brace tests build fields with tsqtest::MarkedField, so macro-delivered
 * data differs from literal text, and check that data never acts as an operator and must form
 * whole numbers.
 */
#include "engine/macros/expression.h"

#include <gtest/gtest.h>

#include "support/marked_field.h"

namespace {

TEST(BooleanExpression, Table) {
  struct Case {
    const char* condition;
    int result;
  };
  // Each row pins one rule by its result. Text equality is case-sensitive ("a=A" is 0). Ordering
  // goes by bytes, with a byte above 127 sorting after "a". Numbers are read by prefix ("12abc=12"
  // is 1). A lone word is true only for TRUE in any case or "1".
  const Case cases[] = {
      {"", 0},          {" \t\n", 0},        {"TRUE", 1},       {"true", 1},
      {"1", 1},         {"FALSE", 0},        {"0", 0},          {"yes", 0},
      {"5 > 10", 0},    {"10>5", 1},         {"b>a", 1},        {"10<9a", 0},
      {"=", 1},         {"x=", 0},           {"a=a", 1},        {"a=A", 0},
      {"a = 1 && b = 2", 0},                 {"0&&abc", 1},     {"0&&0", 0},
      {"0.0=0", 0},     {"00=0", 1},         {"12abc=12", 1},   {"a==a", 0},
      {"a!=b", 1},      {"3!=3", 0},         {"2>=2", 1},       {"2<=1", 0},
      {"abc<abd", 1},   {"ab<abc", 1},       {"\xe9<a", 0},     {"1||0", 1},
      {"0||0", 0},      {"x||", 1},          {"||", 0},         {"!x", 0},
      {"1e3=1000", 1},  {"0x10=16", 0},      {"inf=inf", 1},    {"-0=0", 0},
      {"1\r=1", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tsq::BooleanExpression(c.condition).Evaluate(), c.result) << c.condition;
}

TEST(MathExpression, Table) {
  struct Case {
    const char* expression;
    const char* text;  // FormatNumber of the value, or the error
  };
  // "^" groups to the right ("2^3^2" is 2^9 = 512), and "%" truncates ("7.9%3" is 1, "-7%3" is
  // -1). Unary minus binds tighter than "^" ("-2^2" is 4). Reading stops at the first token that
  // cannot continue ("3 4" is 3, "2)+5" is 2), and an unclosed "(" is closed at the end ("(1+2" is
  // 3).
  const Case cases[] = {
      {"1+2*3", "7"},        {"(1+2)*3", "9"},       {"2^3^2", "512"},     {"10-4-3", "3"},
      {"7/2", "3.5"},        {"7%2", "1"},           {"7.9%3", "1"},       {"-7%3", "-1"},
      {"-2^2", "4"},         {"2*-3", "-6"},         {"(1+2", "3"},        {"3 4", "3"},
      {"1=2", "1"},          {"2)+5", "2"},          {"2^3.9", "8"},       {"2^0.5", "2"},
      {"2^-1", "2"},         {"5^0", "1"},           {"3.25", "3.25"},     {"1e5", "100000"},
      {"7abc", "7"},         {"1000000", "1000000.000000"},                {"999999", "999999"},
      {"2.0/3", "0.666667"}, {"123456.7", "123457"}, {" \t 2 + 2 ", "4"},  {"+5", "5"},
      {"2^1000", "1.07151e+301"},                    {"0.00000000000000000000000000000000000001", "0"},
      {"", "No Expression Present"},                 {"   ", "No Expression Present"},
      {"abc", "Syntax Error"},  {"2*", "Syntax Error"},  {"--5", "Syntax Error"},
      {".5", "Syntax Error"},   {"()", "Unbalanced Parenthesis"},
      {"(", "Unbalanced Parenthesis"},               {"2*)", "Unbalanced Parenthesis"},
      {"1/0", "Division by zero"},                   {"5%0.5", "Division by zero"},
      {"(1+(2/(3-3)))", "Division by zero"},
  };
  for (const Case& c : cases) {
    tsq::MathResult result = tsq::MathExpression().Evaluate(c.expression);
    // The compared text is the formatted value when there is one, otherwise the error string.
    std::string text = result.value ? tsq::FormatNumber(*result.value) : result.error;
    EXPECT_EQ(text, c.text) << c.expression;
  }
}

TEST(MathExpression, HostileInputsStaySafe) {
  // A hundred thousand open parentheses, and as many minus signs, must return with no value
  // instead of recursing that deep.
  std::string deep(100000, '(');
  EXPECT_FALSE(tsq::MathExpression().Evaluate(deep + "1").value);
  std::string signs(100000, '-');
  EXPECT_FALSE(tsq::MathExpression().Evaluate(signs + "1").value);
  // Five hundred nines exceed the double range; reading them as one number overflows to inf.
  std::string longNumber(500, '9');
  tsq::MathResult big = tsq::MathExpression().Evaluate(longNumber);
  ASSERT_TRUE(big.value);
  EXPECT_EQ(tsq::FormatNumber(*big.value), "inf");  // read whole, however long
  // Exponents that are no number at all are raised without a counted loop.
  for (const char* odd : {"2^(0*1e999)", "2^(1e999-1e999)", "2^1e999"})
    EXPECT_TRUE(tsq::MathExpression().Evaluate(odd).value.has_value()) << odd;
  // A billion-fold power must still return, its value overflowing to inf.
  tsq::MathResult power = tsq::MathExpression().Evaluate("2^1000000000");
  ASSERT_TRUE(power.value);
  EXPECT_EQ(tsq::FormatNumber(*power.value), "inf");
}

// Braces mark what a nested macro delivered (marked_field.h): data is an
// operand and joins the literal text next to it.
TEST(BooleanExpression, DeliveredDataIsNeverAnOperator) {
  struct Case {
    const char* condition;
    int result;
  };
  // A braced operator is plain text: "{1||1}" is one word that is not true, so 0. Only the "="
  // outside braces compares in "{a}=a". Data joins the literal text beside it into one operand:
  // "x{y}=xy" compares "xy" with "xy".
  const Case cases[] = {
      {"{1||1}", 0},     {"{0||1}=0||1", 1},  {"{a=a}", 0},        {"{a}=a", 1},
      {"{2}<3", 1},      {"{5}<3", 0},        {"x{y}=xy", 1},      {"{x}y={x}y", 1},
      {"a{!}=b", 0},     {"a{!}=a!", 1},      {"{1}", 1},          {"{true}", 1},
      {"{ 1 }", 1},      {"{>}", 0},          {"{1>}0", 0},        {"{1}>{0}", 1},
      {"a{=}=a=", 1},    {"{}=", 1},          {"{a&&b}||0", 1},    {"{}||{}", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tsq::BooleanExpression(tsqtest::MarkedField(c.condition)).Evaluate(), c.result)
        << c.condition;
}

TEST(MathExpression, DataOperandMustBeAWholeNumber) {
  struct Case {
    const char* expression;
    const char* text;
  };
  // A braced run must read as one number, blanks around it allowed ("{ 2.5 }*2" is 5). Digits join
  // neighbouring literal digits ("1{0}*2" is 10*2 = 20, "{2}{3}" is 23). Braces holding an
  // operator, letters or two numbers give Syntax Error.
  const Case cases[] = {
      {"{5}+1", "6"},          {"{-5}+1", "-4"},        {"{ 2.5 }*2", "5"},
      {"{1e3}", "1000"},       {"{.5}*2", "1"},         {"1{0}*2", "20"},
      {"({2})^{3}", "8"},      {"{2}{3}", "23"},        {"1{e3}", "1000"},
      {"{2*3}+1", "Syntax Error"},  {"{1+1}", "Syntax Error"},  {"x{5}", "Syntax Error"},
      {"{5}x", "Syntax Error"},     {"{abc}", "Syntax Error"},  {"{ }", "Syntax Error"},
      {"{1 2}", "Syntax Error"},    {"{(1)}", "Syntax Error"},  {"{7abc}", "Syntax Error"},
      // Refused wherever it stands, even after the point where evaluation
      // would stop quietly.
      {"3 {x}", "Syntax Error"},    {"1+2 4 {2^2}", "Syntax Error"},
      {"{}", "No Expression Present"},
  };
  for (const Case& c : cases) {
    tsq::MathResult result = tsq::MathExpression().Evaluate(tsqtest::MarkedField(c.expression));
    std::string text = result.value ? tsq::FormatNumber(*result.value) : result.error;
    EXPECT_EQ(text, c.text) << c.expression;
  }
}

TEST(FormatNumber, KeepsEveryDigitOrSwitchesForm) {
  // Large negative values switch to exponent form, while a positive value of similar size keeps
  // six decimals.
  EXPECT_EQ(tsq::FormatNumber(-5), "-5");
  EXPECT_EQ(tsq::FormatNumber(-1234567), "-1.23457e+06");
  EXPECT_EQ(tsq::FormatNumber(2500000), "2500000.000000");
  // Its "%f" form would exceed 127 characters: written with "%g".
  EXPECT_EQ(tsq::FormatNumber(1e130), "1e+130");
}

}  // namespace
