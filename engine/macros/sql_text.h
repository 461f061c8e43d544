// Statement text from template fields, with request data kept as data.
//
// The table, condition, column list and statement a template author writes
// are SQL. A nested macro's result inside them (data, field.h) must never
// become SQL: SqlFromField copies the literal characters as they are and
// turns each run of data into a literal that only compares or stores:
//  - inside a '...' string: its quotes are doubled (and its backslashes too
//    in a PostgreSQL E'...' string, where a backslash escapes);
//  - inside a "..." name: its double quotes are doubled;
//  - inside a comment: what could end the comment is blanked;
//  - inside a $tag$...$tag$ string: refused when it holds a "$";
//  - anywhere else: one '...' string literal with its quotes doubled, so
//    "id=[[GETDATA:id]]" still compares with 7 and "1 OR 1=1" stays text.
#ifndef TSQ_ENGINE_MACROS_SQL_TEXT_H
#define TSQ_ENGINE_MACROS_SQL_TEXT_H

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/field.h"

namespace tsq {

// The quote marker that stands for a single quote in stored field data.
inline constexpr std::string_view kQuoteMarker = "\xA5\xC5";

// Appends `field` as statement text to *sql; false when a data run cannot be
// placed safely (nothing useful is left in *sql then).
bool SqlFromField(const Field& field, std::string* sql);

// Every single quote replaced by the quote marker, data kept as data.
Field MarkQuotes(const Field& field);
// Every quote marker pair turned back into a single quote.
std::string UnmarkQuotes(std::string_view text);
// Every occurrence of `marker` turned into a single quote (the marker as
// another encoding reads it, such as UTF-8 from a wide column).
std::string ReplaceMarker(std::string_view text, std::string_view marker);

// One `{name|value}` group of field data or of a CREATE column list.
struct FieldGroup {
  Field name;
  Field value;
};
// The groups in order: text before a "{" is skipped, the name runs to the
// first "|", the value to the next "}"; only literal braces and bars count.
// A group that is not closed ends the reading.
std::vector<FieldGroup> ReadGroups(const Field& text);

// An optional sign, digits, and optionally a point and digits.
bool IsPlainNumber(std::string_view text);

}  // namespace tsq

#endif
