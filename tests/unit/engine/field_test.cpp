// A field's data ranges through the operations its consumers use to find
// and cut its structure. Braces mark data (marked_field.h).
#include "engine/core/field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/marked_field.h"

namespace {

using tsqtest::Marked;
using tsqtest::MarkedField;

// Touching AppendData runs merge into one data range, and an empty AppendData adds none. Marked
// shows data in braces.
TEST(Field, AppendKeepsDataApartFromLiteralTextAndMergesTouchingRuns) {
  tsq::Field f;
  f.AppendLiteral("a=");
  f.AppendData("x|");
  f.AppendData("y");
  f.AppendData("");
  f.AppendLiteral("|b");
  f.Append(MarkedField("{=}c"));
  EXPECT_EQ(f.text(), "a=x|y|b=c");
  EXPECT_EQ(Marked(f), "a={x|y}|b{=}c");
  using Ranges = std::vector<std::pair<size_t, size_t>>;
  // Ranges are begin and end byte offsets into text(): "x|y" spans 2 to 5, and the braced "="
  // spans 7 to 8.
  EXPECT_EQ(f.DataRanges(), (Ranges{{2, 5}, {7, 8}}));
  EXPECT_TRUE(tsq::Field::Data("abc").IsData(2));
  EXPECT_FALSE(tsq::Field("abc").HasData());
}

TEST(Field, FindsOnlyLiteralStructure) {
  // Text is "a|=+=|b+=x=", with data at offsets 1 to 5 and 9 to 10, so every find skips the braced
  // copies.
  const tsq::Field f = MarkedField("a{|=+=}|b+={x}=");
  EXPECT_EQ(f.FindLiteral('|'), 5u);
  EXPECT_EQ(f.FindLiteral('='), 8u);
  EXPECT_EQ(f.FindLiteral("+="), 7u);
  EXPECT_EQ(f.FindFirstLiteralOf("+="), 7u);
  EXPECT_EQ(f.FindLiteral('x'), std::string::npos);
  EXPECT_EQ(f.FindLiteral('|', 6), std::string::npos);
  // IsLiteralRange(pos, len): offsets 5 to 8 are all literal; (4, 2) starts inside data; (8, 2)
  // reaches the data "x" at 9.
  EXPECT_TRUE(f.IsLiteralRange(5, 4));
  EXPECT_FALSE(f.IsLiteralRange(4, 2));
  EXPECT_FALSE(f.IsLiteralRange(8, 2));
}

TEST(Field, SplitSubAndEraseKeepDataInStep) {
  struct Case {
    const char* field;
    std::vector<std::string> pieces;  // split at the literal "|"
  };
  // Only a literal "|" cuts, and data keeps its marks in the pieces. Each cut yields one more
  // piece, empty ones at the ends included, and an empty field gives one empty piece.
  const Case cases[] = {
      {"a|b", {"a", "b"}},
      {"a{|}b", {"a{|}b"}},
      {"{x}|{y|z}|", {"{x}", "{y|z}", ""}},
      {"|{a}b{c}|", {"", "{a}b{c}", ""}},
      {"{||}", {"{||}"}},
      {"", {""}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> pieces;
    for (const tsq::Field& piece : MarkedField(c.field).SplitLiteral('|'))
      pieces.push_back(Marked(piece));
    EXPECT_EQ(pieces, c.pieces) << c.field;
  }
  // Text is "abcdefgh" with data "cde" and "h". Sub(3, 4) is "defg" with "de" still data, and a
  // start past the end gives an empty field.
  const tsq::Field f = MarkedField("ab{cde}fg{h}");
  EXPECT_EQ(Marked(f.Sub(3, 4)), "{de}fg");
  EXPECT_EQ(Marked(f.Sub(20)), "");
  tsq::Field erased = f;
  erased.Erase(3, 3);  // "de" and "f": the data left of the cut stays data
  EXPECT_EQ(Marked(erased), "ab{c}g{h}");
  // A length beyond the end erases to the end of the text.
  erased.Erase(1, 100);
  EXPECT_EQ(Marked(erased), "a");
}

}  // namespace
