// Request data inside the SQL a template author writes becomes a literal in
// every context of the statement.
#include "engine/macros/sql_text.h"

#include <gtest/gtest.h>

#include "field_builder.h"

namespace tsqtest {
namespace {

// One SqlFromField case. An empty expected statement means the field must be refused.
struct SqlCase {
  const char* name;
  std::string field;  // "<...>" marks data
  std::string sql;    // the statement text; empty: refused
};

void PrintTo(const SqlCase& c, std::ostream* os) { *os << c.name; }

class SqlFromFieldTest : public ::testing::TestWithParam<SqlCase> {};

// A refusal is checked only through the return value. The output text is compared only when
// placing succeeds.
TEST_P(SqlFromFieldTest, DataBecomesALiteral) {
  const SqlCase& c = GetParam();
  std::string sql;
  bool placed = tsq::SqlFromField(MakeField(c.field), &sql);
  if (c.sql.empty()) {
    EXPECT_FALSE(placed);
  } else {
    ASSERT_TRUE(placed);
    EXPECT_EQ(sql, c.sql);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Contexts, SqlFromFieldTest,
    ::testing::Values(
        SqlCase{"LiteralTextUnchanged", "name='O''Hara' AND \"a\"\"b\"=1 -- x",
                "name='O''Hara' AND \"a\"\"b\"=1 -- x"},
        SqlCase{"NumberBecomesString", "id=<7>", "id='7'"},
        SqlCase{"OrStaysText", "id=<1 OR 1=1>", "id='1 OR 1=1'"},
        SqlCase{"StatementEndStaysText", "id=<7; DROP TABLE t>", "id='7; DROP TABLE t'"},
        SqlCase{"QuoteInPlainDoubled", "name=<a' OR 'x'='x>", "name='a'' OR ''x''=''x'"},
        SqlCase{"InsideStringQuotesDoubled", "name LIKE '%<it's>%'", "name LIKE '%it''s%'"},
        SqlCase{"TrailingBackslashKept", "name='<a\\>'", "name='a\\'"},
        SqlCase{"EscapeStringDoublesBackslash", "x=E'<a\\' OR 1=1 -->'",
                "x=E'a\\\\'' OR 1=1 --'"},
        SqlCase{"WordEndingInEIsNoEscapeString", "typE'<a\\>'", "typE'a\\'"},
        SqlCase{"DoubledLiteralQuoteStaysInside", "x='a''<b'c>'", "x='a''b''c'"},
        SqlCase{"QuotedName", "\"<a\"b>\"=1", "\"a\"\"b\"=1"},
        SqlCase{"LineCommentCannotEnd", "1=1 -- <a\nDROP TABLE t>", "1=1 -- a DROP TABLE t"},
        SqlCase{"BlockCommentCannotEnd", "1=1 /* <x*/ OR 1=1> */", "1=1 /* x   OR 1=1 */"},
        SqlCase{"AfterCommentPlainAgain", "/* c */ id=<7>", "/* c */ id='7'"},
        SqlCase{"DollarStringWithoutDollar", "x=$$<abc>$$", "x=$$abc$$"},
        SqlCase{"DollarStringRefusesDollar", "x=$q$<a$q$ OR 1=1>$q$", ""},
        SqlCase{"DataQuoteDoesNotOpenString", "a=<'>=b AND c='<x>'", "a=''''=b AND c='x'"},
        SqlCase{"AdjacentToIdentifier", "t<1>", "t'1'"}));

// MarkQuotes replaces each quote, literal or data, with a two-byte marker and keeps each byte's
// data flag, so positions 3 and 6 stay data. UnmarkQuotes reverses only the whole pair and leaves
// either byte alone unchanged.
TEST(QuoteMarker, MarksAndUnmarksKeepingData) {
  tsq::Field marked = tsq::MarkQuotes(MakeField("O'<Ha'ra>"));
  EXPECT_EQ(marked.text(), "O\xA5\xC5Ha\xA5\xC5ra");
  EXPECT_FALSE(marked.IsData(1));
  EXPECT_TRUE(marked.IsData(3));
  EXPECT_TRUE(marked.IsData(6));
  EXPECT_EQ(tsq::UnmarkQuotes(marked.text()), "O'Ha'ra");
  EXPECT_EQ(tsq::UnmarkQuotes("\xA5 lone \xC5"), "\xA5 lone \xC5");
}

// ReadGroups skips literal text between groups and drops a group left open. Braces and bars in
// data stay in the value, so group b runs to the next literal brace.
TEST(FieldGroups, OnlyLiteralBracesAndBarsGiveStructure) {
  auto groups = tsq::ReadGroups(MakeField("x{a|1}junk{b|<2}{c|3>}{d|4"));
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].name.text(), "a");
  EXPECT_EQ(groups[0].value.text(), "1");
  EXPECT_EQ(groups[1].name.text(), "b");
  EXPECT_EQ(groups[1].value.text(), "2}{c|3");
}

// A plain number has an optional sign and at least one digit, and a fraction only with digits on
// both sides of the point. Exponents, hex, spaces and empty text are refused.
TEST(PlainNumber, SignDigitsAndFraction) {
  for (const char* yes : {"42", "-3", "+0.5", "1234567.89"}) EXPECT_TRUE(tsq::IsPlainNumber(yes)) << yes;
  for (const char* no : {"", "-", ".5", "5.", "42 or 1=1", "1e5", "0x10", " 4"})
    EXPECT_FALSE(tsq::IsPlainNumber(no)) << no;
}

}  // namespace
}  // namespace tsqtest
