// Reading a SELECT interlace: field references, nested braces, function
// texts and the RANGE and NUMROWS options.
#include "engine/macros/interlace.h"

#include <gtest/gtest.h>

#include "field_builder.h"

namespace tsqtest {
namespace {

// Data between "[" and "]": the interlaces hold HTML.
tsq::Field Text(const std::string& pattern) { return MakeField(pattern, '[', ']'); }

// The reference ends at the first bar at its own brace depth, and the rest is the function text. A
// double brace keeps its inner braces in the reference and sets no functions. A bar inside nested
// braces, as in a{b|c}d, stays in the reference. Literal text before each field goes in `before`,
// and text after the last field goes in `after`.
TEST(Interlace, ReferencesPiecesAndFunctions) {
  tsq::Interlace in;
  ASSERT_TRUE(tsq::ParseInterlace(
      Text("<li>{{fn UCASE(name)}} ({price|DECIMAL=2|TRUNC=8}) {a{b|c}d|X}</li>"), &in));
  ASSERT_EQ(in.fields.size(), 3u);
  EXPECT_EQ(in.fields[0].before, "<li>");
  EXPECT_EQ(in.fields[0].reference.text(), "{fn UCASE(name)}");
  EXPECT_FALSE(in.fields[0].hasFunctions);
  EXPECT_EQ(in.fields[1].before, " (");
  EXPECT_EQ(in.fields[1].reference.text(), "price");
  EXPECT_EQ(in.fields[1].functions.text(), "DECIMAL=2|TRUNC=8");
  EXPECT_EQ(in.fields[2].reference.text(), "a{b|c}d");
  EXPECT_EQ(in.fields[2].functions.text(), "X");
  EXPECT_EQ(in.after, "</li>");
  EXPECT_FALSE(in.rangeOn);
  EXPECT_FALSE(in.countOnly);
}

// A field still open at the end of the text makes ParseInterlace fail, including one opened after
// a closed field.
TEST(Interlace, UnclosedBracesAreRefused) {
  tsq::Interlace in;
  for (const char* text : {"{name", "a {b{c} d", "{x|DECIMAL=2", "{a}{"})
    EXPECT_FALSE(tsq::ParseInterlace(Text(text), &in)) << text;
}

// Bracketed data is plain text and never a field or an option, so it lands in `after` as written.
TEST(Interlace, DataGivesNoStructure) {
  tsq::Interlace in;
  ASSERT_TRUE(tsq::ParseInterlace(Text("<b>{name}[{x}:RANGE=1:NUMROWS]"), &in));
  ASSERT_EQ(in.fields.size(), 1u);
  EXPECT_EQ(in.after, "{x}:RANGE=1:NUMROWS");
  EXPECT_FALSE(in.rangeOn);
  EXPECT_FALSE(in.countOnly);
  // Numbers may come from the request: paging with a form value.
  ASSERT_TRUE(tsq::ParseInterlace(Text("{id}:RANGE=[3]=[2=9]"), &in));
  EXPECT_TRUE(in.rangeOn);
  EXPECT_EQ(in.firstRow, 3);
  // The second RANGE number is a row count, so the last row is 3 + 2 - 1 = 4. Reading stops at the
  // first non-digit of "2=9", so "=9" adds nothing.
  EXPECT_EQ(in.lastRow, 4);
}

// One option case. first and last are checked only when rangeOn is expected.
struct OptionCase {
  const char* text;
  bool rangeOn, countOnly;
  long long first, last;
  std::string after;
};

// RANGE=a=b covers rows a to a+b-1, with an a below 1 taken as 1. RANGE=n covers rows 1 to n. A
// missing or negative count gives no rows (lastRow = firstRow - 1). NUMROWS counts only before
// RANGE. Options are read only in upper case, and literal text that is not an option stays in
// `after`.
TEST(Interlace, Options) {
  const OptionCase cases[] = {
      {"{id}:RANGE=3=2", true, false, 3, 4, ""},
      {"{id}:RANGE=10", true, false, 1, 10, ""},
      {"{id}:RANGE=0=2", true, false, 1, 2, ""},
      {"{id}:RANGE=-5", true, false, 1, 0, ""},
      {"{id}:RANGE=2=-1", true, false, 2, 1, ""},
      {"{id}:RANGE=", true, false, 1, 0, ""},
      {"{id}, :NUMROWS:RANGE=1=5", true, true, 1, 5, ", "},
      {"{id}:RANGE=1=5:NUMROWS", true, false, 1, 5, ""},
      {"{id}:numrows", false, false, 1, 0, ":numrows"},
      {"a:b {id} c:d", false, false, 1, 0, " c:d"},
  };
  for (const OptionCase& c : cases) {
    tsq::Interlace in;
    ASSERT_TRUE(tsq::ParseInterlace(Text(c.text), &in)) << c.text;
    EXPECT_EQ(in.rangeOn, c.rangeOn) << c.text;
    EXPECT_EQ(in.countOnly, c.countOnly) << c.text;
    if (c.rangeOn) {
      EXPECT_EQ(in.firstRow, c.first) << c.text;
      EXPECT_EQ(in.lastRow, c.last) << c.text;
    }
    EXPECT_EQ(in.after, c.after) << c.text;
  }
  // A bare RANGE with no "=" leaves rangeOn off but sets rangeWithoutNumber, and Writes still
  // accepts row 1000.
  tsq::Interlace in;
  ASSERT_TRUE(tsq::ParseInterlace(Text("{id}:RANGE"), &in));
  EXPECT_FALSE(in.rangeOn);
  EXPECT_TRUE(in.rangeWithoutNumber);
  EXPECT_TRUE(in.Writes(1000));
}

}  // namespace
}  // namespace tsqtest
