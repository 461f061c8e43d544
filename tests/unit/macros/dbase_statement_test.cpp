// The statement each DBASE method builds from its parameters.
#include "engine/macros/dbase_statement.h"

#include <gtest/gtest.h>

#include "field_builder.h"

namespace tsqtest {
namespace {

using tsq::DbaseMethod;

// DbaseMethodFromName matches either the whole name or a single letter, in any case, so "Q" gives
// Sql and "d" gives Del. Nothing is trimmed and there is no prefix matching, so "SELECTS" and " S"
// both give DbaseMethod::None.
TEST(DbaseMethodNames, FullNamesAndLettersInAnyCase) {
  EXPECT_EQ(tsq::DbaseMethodFromName("select"), DbaseMethod::Select);
  EXPECT_EQ(tsq::DbaseMethodFromName("s"), DbaseMethod::Select);
  EXPECT_EQ(tsq::DbaseMethodFromName("Q"), DbaseMethod::Sql);
  EXPECT_EQ(tsq::DbaseMethodFromName("remove"), DbaseMethod::Remove);
  EXPECT_EQ(tsq::DbaseMethodFromName("d"), DbaseMethod::Del);
  EXPECT_EQ(tsq::DbaseMethodFromName("a"), DbaseMethod::Add);
  EXPECT_EQ(tsq::DbaseMethodFromName("MoD"), DbaseMethod::Mod);
  EXPECT_EQ(tsq::DbaseMethodFromName("c"), DbaseMethod::Create);
  EXPECT_EQ(tsq::DbaseMethodFromName("SELECTS"), DbaseMethod::None);
  EXPECT_EQ(tsq::DbaseMethodFromName(" S"), DbaseMethod::None);
}

// One BuildInsert case: the label PrintTo prints, the pattern for the field data, and the exact
// statement expected.
struct InsertCase {
  const char* name;
  std::string data;  // "<...>" marks data
  std::string sql;
};

// With this overload gtest names each parameterized case by its label, so a failure shows that
// label and not the struct's contents.
void PrintTo(const InsertCase& c, std::ostream* os) { *os << c.name; }

class InsertStatement : public ::testing::TestWithParam<InsertCase> {};

// The table name is always the literal "people", so only the data field changes from case to case.
TEST_P(InsertStatement, Builds) {
  std::string sql;
  ASSERT_TRUE(tsq::BuildInsert(MakeField("people"), MakeField(GetParam().data), &sql));
  EXPECT_EQ(sql, GetParam().sql);
}

// A literal "#" before a plain number (optional sign, digits, optional fraction) gives an unquoted
// value. Anything else, including "#1e3" or a "#" that comes from data, stays quoted text with its
// "#". Quotes in values come out as MarkQuotes' marker. Data never opens or closes a {name|value}
// group, and a name given as data becomes a quoted literal.
INSTANTIATE_TEST_SUITE_P(
    FieldData, InsertStatement,
    ::testing::Values(
        InsertCase{"QuoteStoredAsMarkerNumberUnquoted", "{name|O'Hara}{age|#42}",
                   "INSERT INTO people (name, age) VALUES ('O\xA5\xC5Hara', 42)"},
        InsertCase{"OnlyPlainNumbersUnquoted", "{age|#42 or 1=1}{b|#-1.5}{c|#1e3}",
                   "INSERT INTO people (age, b, c) VALUES ('#42 or 1=1', -1.5, '#1e3')"},
        InsertCase{"DataDigitsAfterLiteralHash", "{age|#<42>}",
                   "INSERT INTO people (age) VALUES (42)"},
        InsertCase{"DataHashIsText", "{age|<#42>}", "INSERT INTO people (age) VALUES ('#42')"},
        InsertCase{"DataQuoteCannotEndValue", "{name|<x'), ('y>}",
                   "INSERT INTO people (name) VALUES ('x\xA5\xC5), (\xA5\xC5y')"},
        InsertCase{"DataBracesAreNoGroups", "{name|<a}{b|c>}",
                   "INSERT INTO people (name) VALUES ('a}{b|c')"},
        InsertCase{"DataNameIsALiteral", "{<name) VALUES (1); --> |x}",
                   "INSERT INTO people ('name) VALUES (1); --' ) VALUES ('x')"},
        InsertCase{"TextBeforeGroupsIgnored", "ignored{a|1}", "INSERT INTO people (a) VALUES ('1')"}));

// BuildUpdate writes the groups as name='value' pairs in order after SET and puts the literal
// condition after WHERE. In BuildDelete, data in a condition becomes one quoted string, so "7 OR
// 1=1" is compared as text.
TEST(Statements, EachMethod) {
  std::string sql;
  ASSERT_TRUE(tsq::BuildUpdate(MakeField("people"), MakeField("id=7"),
                               MakeField("{name|Ann}{city|Rome}{q|it's}"), &sql));
  EXPECT_EQ(sql, "UPDATE people SET name='Ann', city='Rome', q='it\xA5\xC5s' WHERE id=7");
  ASSERT_TRUE(tsq::BuildDelete(MakeField("t"), MakeField("id=<7 OR 1=1>"), &sql));
  EXPECT_EQ(sql, "DELETE FROM t WHERE id='7 OR 1=1'");
  // In BuildCreate a value of digits only becomes varchar(n): 40 here, and 30 even when the digits
  // are data. Other literal text, spaces included, is copied as the type, and the newline and tab
  // between groups are dropped.
  ASSERT_TRUE(tsq::BuildCreate(MakeField("t"), MakeField("{id|int}\n\t{name|40}{n| 0 }{w|<30>}"),
                               &sql));
  EXPECT_EQ(sql, "CREATE TABLE t (id int, name varchar(40), n  0 , w varchar(30))");
  ASSERT_TRUE(tsq::BuildCreate(MakeField("t"), MakeField("{a|<int); DROP TABLE x; -->}"), &sql));
  EXPECT_EQ(sql, "CREATE TABLE t (a 'int); DROP TABLE x; --')");
  ASSERT_TRUE(tsq::BuildDrop(MakeField("<t; DROP TABLE u>"), &sql));
  EXPECT_EQ(sql, "DROP TABLE 't; DROP TABLE u'");
  ASSERT_TRUE(tsq::BuildSql(MakeField("update t set a=1 where id=<7>"), &sql));
  EXPECT_EQ(sql, "update t set a=1 where id='7'");
  // Data holding a dollar sign inside a dollar-quoted string cannot be placed, so BuildSql returns
  // false and gives no statement.
  EXPECT_FALSE(tsq::BuildSql(MakeField("select $$<$$>$$"), &sql));
}

// BuildSelect takes its column list from the interlace references, in order and without their
// functions, so "price|TRUNC=8" selects only price. A reference given as data becomes a quoted
// literal column.
TEST(Statements, SelectListsTheInterlaceFields) {
  tsq::Interlace interlace;
  ASSERT_TRUE(tsq::ParseInterlace(MakeField("<li>{name} ({price|TRUNC=8})</li>"), &interlace));
  std::string sql;
  ASSERT_TRUE(tsq::BuildSelect(MakeField("items"), MakeField("1=1"), interlace, &sql));
  EXPECT_EQ(sql, "SELECT name, price FROM items WHERE 1=1");
  ASSERT_TRUE(tsq::ParseInterlace(MakeField("{<name FROM t; -->}"), &interlace));
  ASSERT_TRUE(tsq::BuildSelect(MakeField("items"), MakeField("id=<7>"), interlace, &sql));
  EXPECT_EQ(sql, "SELECT 'name FROM t; --' FROM items WHERE id='7'");
}

}  // namespace
}  // namespace tsqtest
