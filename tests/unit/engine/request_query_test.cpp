// The request's query table: the three lookup rules as tables of cases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/request_query.h"

namespace tsqtest {
namespace {

using tsq::RequestQuery;

// One FindPiece lookup: whether the name matched, whether the matched piece had a piece after it,
// and that piece's text.
struct PieceCase {
  const char* query;
  const char* name;
  bool found;
  bool hasValue;
  const char* value;
};

TEST(RequestQueryTest, GetDataMatchesAnyDecodedPieceFirstPairFirst) {
  // Pairs split at "&" are decoded ("+" as a space, "%XX" escapes) before being cut at "=". A name
  // matches any piece, key or value, and the first pair holding it wins. Its value is the piece
  // after it: "a=b=c" finds "b" with value "c", while "x=b" finds "b" with no value.
  const PieceCase cases[] = {
      {"a=1&b=2&a=3", "a", true, true, "1"},
      {"a=1&b=2&a=3", "b", true, true, "2"},
      {"a=1&b=2", "A", false, false, ""},
      {"a=1", "", false, false, ""},
      {"", "a", false, false, ""},
      // A value is a piece too: the first pair that holds the text wins.
      {"which=b&b=7", "b", true, false, ""},
      {"x=b", "b", true, false, ""},
      {"a=b=c", "b", true, true, "c"},
      {"a==c", "a", true, true, ""},
      // Decoded before it is cut: an encoded "=" separates.
      {"name=J%3Dane", "name", true, true, "J"},
      {"name=J%3Dane", "ane", true, false, ""},
      {"full+name=Ada+Lovelace", "full name", true, true, "Ada Lovelace"},
      {"k%26=v", "k&", true, true, "v"},
      // Empty pairs count as pairs and match nothing.
      {"&&a=1&", "a", true, true, "1"},
      // The same text twice in one pair: its first place.
      {"a=a=b", "a", true, true, "a"},
      {"x=1&y=a&a=2", "a", true, false, ""},
  };
  for (const PieceCase& c : cases) {
    RequestQuery query(c.query);
    // Found is asserted first, so the fields below are read only from a non-null piece.
    const RequestQuery::Piece* piece = query.FindPiece(c.name);
    SCOPED_TRACE(std::string(c.query) + " / " + c.name);
    ASSERT_EQ(piece != nullptr, c.found);
    if (!piece) continue;
    EXPECT_EQ(piece->hasValue, c.hasValue);
    EXPECT_EQ(piece->value, c.value);
  }
}

TEST(RequestQueryTest, ShownTextIsTheFirstDecodedPairUpToItsEquals) {
  // "a%3Db=1" decodes to "a=b=1" and shows "a"; a leading empty pair shows an empty text.
  EXPECT_EQ(RequestQuery("x=b&y=2").FirstPairShown(), "x");
  EXPECT_EQ(RequestQuery("a%3Db=1").FirstPairShown(), "a");
  EXPECT_EQ(RequestQuery("&x=1").FirstPairShown(), "");
}

struct RawCase {
  const char* query;
  const char* name;
  std::vector<std::string> values;  // raw, in query order
};

TEST(RequestQueryTest, MultipleSeesRawNamesBeforeTheFirstEquals) {
  // ValuesNamed matches raw, undecoded names, case-sensitive, cut at the first "=". Values stay
  // raw and in query order. A pair without "=" adds no value ("a&a=&a=5" gives "" and "5"). No
  // match returns null, read here as an empty list.
  const RawCase cases[] = {
      {"a=1&b=2&a=3", "a", {"1", "3"}},
      {"a=1=x&a=2=y", "a", {"1=x", "2=y"}},
      {"a&a=&a=5", "a", {"", "5"}},
      {"a%20b=1&a b=2", "a%20b", {"1"}},
      {"a%20b=1", "a b", {}},
      {"x=a&a", "a", {}},
      {"A=1", "a", {}},
      {"a=%41+b", "a", {"%41+b"}},
  };
  for (const RawCase& c : cases) {
    RequestQuery query(c.query);
    SCOPED_TRACE(std::string(c.query) + " / " + c.name);
    const std::vector<std::string_view>* values = query.ValuesNamed(c.name);
    std::vector<std::string> got;
    if (values) got.assign(values->begin(), values->end());
    EXPECT_EQ(got, c.values);
  }
}

TEST(RequestQueryTest, KeyIsFoundAnywhereInTheQuery) {
  struct KeyCase {
    const char* query;
    const char* key;
    bool found;
    const char* value;
  } const cases[] = {
      {"template=a.tsq&x=1", "template=", true, "a.tsq"},
      {"x=1&template=b%2Etsq", "template=", true, "b%2Etsq"},
      {"mytemplate=c.tsq&template=d", "template=", true, "c.tsq"},
      {"template=&x", "template=", true, ""},
      {"page.tsq", "template=", false, ""},
      {"template=a&headerfile=h.tsq", "headerfile=", true, "h.tsq"},
  };
  for (const KeyCase& c : cases) {
    RequestQuery query(c.query);
    std::string_view value;
    SCOPED_TRACE(std::string(c.query) + " / " + c.key);
    ASSERT_EQ(query.ValueAfterKey(c.key, &value), c.found);
    if (c.found) EXPECT_EQ(value, c.value);
  }
}

TEST(RequestQueryTest, CurrentFollowsTheEnvironment) {
  setenv("QUERY_STRING", "a=1", 1);
  // Current parses QUERY_STRING and keeps returning the same object while the variable is
  // unchanged.
  const RequestQuery* first = &RequestQuery::Current();
  EXPECT_EQ(first->FindPiece("a")->value, "1");
  EXPECT_EQ(&RequestQuery::Current(), first);  // parsed once
  // A changed variable is parsed again, and an unset one gives an empty query text.
  setenv("QUERY_STRING", "a=2", 1);
  EXPECT_EQ(RequestQuery::Current().FindPiece("a")->value, "2");
  unsetenv("QUERY_STRING");
  EXPECT_EQ(RequestQuery::Current().Text(), "");
}

}  // namespace
}  // namespace tsqtest
