/*
 * Builds statement text from template fields so that request data lands only inside SQL literals.
 * SqlFromField walks the field once, copying literal characters while a small state machine tracks
 * plain text, quoted strings, E'...' strings, quoted names, comments and dollar-quoted strings.
 * AppendData escapes each data run from DataRanges for the current state and leaves the state
 * unchanged. The other helpers swap single quotes for the quote marker and back, split
 * {name|value} groups and test for plain numbers.
 */
#include "engine/macros/sql_text.h"

#include <cctype>

namespace tsq {

namespace {

enum class Context { Plain, Quoted, EscapedQuoted, Name, LineComment, BlockComment, Dollar };

bool IsWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Each quote is written twice, and each backslash too when backslashes is set: it's becomes it''s,
// and a\b in an E'...' string becomes a\\b.
void AppendDoubling(std::string* sql, std::string_view text, char quote, bool backslashes) {
  for (char c : text) {
    sql->push_back(c);
    if (c == quote || (backslashes && c == '\\')) sql->push_back(c);
  }
}

// Appends one run of data in the given context.
bool AppendData(Context context, std::string_view data, std::string* sql) {
  switch (context) {
    case Context::Plain:
      // Outside any literal the data is wrapped in quotes, so 1 OR 1=1 becomes '1 OR 1=1', a
      // single value.
      sql->push_back('\'');
      AppendDoubling(sql, data, '\'', false);
      sql->push_back('\'');
      return true;
    case Context::Quoted:
      AppendDoubling(sql, data, '\'', false);
      return true;
    case Context::EscapedQuoted:
      AppendDoubling(sql, data, '\'', true);
      return true;
    case Context::Name:
      AppendDoubling(sql, data, '"', false);
      return true;
    case Context::LineComment:
      // A line end in the data would end the comment and turn the rest of the data into SQL.
      for (char c : data) sql->push_back(c == '\n' || c == '\r' ? ' ' : c);
      return true;
    case Context::BlockComment:
      for (char c : data) sql->push_back(c == '*' || c == '/' ? ' ' : c);
      return true;
    case Context::Dollar:
      // The string ends at its tag whatever wrote it; data that holds a "$"
      // could end it.
      if (data.find('$') != std::string_view::npos) return false;
      sql->append(data);
      return true;
  }
  return false;
}

}  // namespace

bool SqlFromField(const Field& field, std::string* sql) {
  const std::string& text = field.text();
  // The loop meets a range only when i equals its start, so it relies on DataRanges listing runs
  // in ascending, non-overlapping order.
  const auto& ranges = field.DataRanges();
  size_t nextRange = 0;
  Context context = Context::Plain;
  std::string dollarTag;
  // Whether position i holds a literal character c.
  auto literalAt = [&](size_t i, char c) {
    return i < text.size() && text[i] == c && !field.IsData(i);
  };
  for (size_t i = 0; i < text.size();) {
    if (nextRange < ranges.size() && ranges[nextRange].first == i) {
      size_t end = ranges[nextRange].second;
      if (!AppendData(context, std::string_view(text).substr(i, end - i), sql)) return false;
      i = end;
      ++nextRange;
      continue;
    }
    char c = text[i];
    sql->push_back(c);
    switch (context) {
      case Context::Plain:
        if (c == '\'') {
          // E'...' (PostgreSQL) reads backslash escapes inside the string.
          bool escaped = i > 0 && (text[i - 1] == 'E' || text[i - 1] == 'e') &&
                         !field.IsData(i - 1) && (i < 2 || !IsWordChar(text[i - 2]));
          context = escaped ? Context::EscapedQuoted : Context::Quoted;
        } else if (c == '"') {
          context = Context::Name;
        } else if (c == '-' && literalAt(i + 1, '-')) {
          sql->push_back('-');
          ++i;
          context = Context::LineComment;
        } else if (c == '/' && literalAt(i + 1, '*')) {
          sql->push_back('*');
          ++i;
          context = Context::BlockComment;
        } else if (c == '$' && (i == 0 || !IsWordChar(text[i - 1]))) {
          // $tag$ with an empty tag or one that starts with a letter.
          size_t j = i + 1;
          // The tag runs over literal word characters and may not start with a digit, so $1 stays
          // a plain parameter while $body$ and $$ open a string.
          while (j < text.size() && IsWordChar(text[j]) && !field.IsData(j) &&
                 !(j == i + 1 && std::isdigit(static_cast<unsigned char>(text[j]))))
            ++j;
          if (literalAt(j, '$')) {
            dollarTag = text.substr(i, j + 1 - i);
            // The opening $ is already in *sql, so this adds the tag name and its closing $;
            // dollarTag keeps the whole "$body$" so the end can be found.
            sql->append(text, i + 1, j - i);
            i = j;
            context = Context::Dollar;
          }
        }
        break;
      case Context::Quoted:
      case Context::Name: {
        char quote = context == Context::Quoted ? '\'' : '"';
        if (c != quote) break;
        if (literalAt(i + 1, quote)) {
          sql->push_back(quote);  // a doubled quote stays inside
          ++i;
        } else {
          context = Context::Plain;
        }
        break;
      }
      case Context::EscapedQuoted:
        // A literal backslash takes the next literal character with it, so \' does not close the
        // string; a data character after it is left to its own range.
        if (c == '\\' && i + 1 < text.size() && !field.IsData(i + 1)) {
          sql->push_back(text[i + 1]);
          ++i;
        } else if (c == '\'') {
          if (literalAt(i + 1, '\'')) {
            sql->push_back('\'');
            ++i;
          } else {
            context = Context::Plain;
          }
        }
        break;
      case Context::LineComment:
        if (c == '\n') context = Context::Plain;
        break;
      case Context::BlockComment:
        if (c == '*' && literalAt(i + 1, '/')) {
          sql->push_back('/');
          ++i;
          context = Context::Plain;
        }
        break;
      case Context::Dollar:
        if (c == '$' && field.IsLiteralRange(i, dollarTag.size()) &&
            text.compare(i, dollarTag.size(), dollarTag) == 0) {
          sql->append(dollarTag, 1, std::string::npos);
          i += dollarTag.size() - 1;
          context = Context::Plain;
        }
        break;
    }
    ++i;
  }
  return true;
}

Field MarkQuotes(const Field& field) {
  Field out;
  const std::string& text = field.text();
  size_t start = 0;
  auto flush = [&](size_t end) {
    // Copy [start, end) run by run, keeping data as data.
    Field piece = field.Sub(start, end - start);
    out.Append(piece);
  };
  // Each single quote splits the copy: the text before it keeps its data runs, and the marker
  // takes the quote's own literal or data status.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\'') continue;
    flush(i);
    if (field.IsData(i))
      out.AppendData(kQuoteMarker);
    else
      out.AppendLiteral(kQuoteMarker);
    start = i + 1;
  }
  flush(text.size());
  return out;
}

std::string ReplaceMarker(std::string_view text, std::string_view marker) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, marker.size(), marker) == 0) {
      out.push_back('\'');
      i += marker.size() - 1;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string UnmarkQuotes(std::string_view text) { return ReplaceMarker(text, kQuoteMarker); }

std::vector<FieldGroup> ReadGroups(const Field& text) {
  std::vector<FieldGroup> groups;
  size_t pos = 0;
  for (;;) {
    // The name is everything from the "{" to the next literal "|", even across a "}": in "{a}x|1}"
    // the name is "a}x". After each group the search continues past its "}".
    size_t open = text.FindLiteral('{', pos);
    if (open == std::string::npos) break;
    size_t bar = text.FindLiteral('|', open + 1);
    if (bar == std::string::npos) break;
    size_t close = text.FindLiteral('}', bar + 1);
    if (close == std::string::npos) break;
    groups.push_back({text.Sub(open + 1, bar - open - 1), text.Sub(bar + 1, close - bar - 1)});
    pos = close + 1;
  }
  return groups;
}

// Accepts 12, -3 and +0.50; rejects "", 12., .5 and 1e3.
bool IsPlainNumber(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  auto digits = [&] {
    size_t start = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    return i > start;
  };
  if (!digits()) return false;
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  return i == text.size();
}

}  // namespace tsq
