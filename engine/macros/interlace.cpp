/*
 * Parses a SELECT interlace in two passes. The trailing options are first cut off the Field and
 * recorded in the Interlace. The remaining text is then scanned left to right for brace
 * references, each stored with the literal text before it and any function text. Every search uses
 * the literal-only finders, so characters a nested macro delivered never open, close or split a
 * reference.
 */
#include "engine/macros/interlace.h"

#include <algorithm>

#include "engine/core/text_util.h"

namespace tsq {

namespace {

// RANGE's numbers: "=first=count" or "=count" after the option word.
void ReadRange(const Field& option, Interlace* interlace) {
  size_t equals = option.FindLiteral('=');
  if (equals == std::string::npos) {
    // rangeOn stays false here, so Writes lets every row through.
    interlace->rangeWithoutNumber = true;
    return;
  }
  long long first = LeadingInteger(std::string_view(option.text()).substr(equals + 1));
  long long count;
  size_t second = option.FindLiteral('=', equals + 1);
  if (second != std::string::npos) {
    count = LeadingInteger(std::string_view(option.text()).substr(second + 1));
    // "=3=5" gives rows 3 to 7, and "=5" gives rows 1 to 5. A first below 1 becomes 1, and a
    // negative count becomes 0, which makes lastRow first-1 so that no row is written.
    first = std::max(first, 1LL);
  } else {
    count = first;
    first = 1;
  }
  count = std::max(count, 0LL);
  // Rows are counted in a long long: a huge count means "to the end".
  interlace->firstRow = first;
  // The comparison avoids overflow in first+count-1 by capping lastRow at 2^62.
  interlace->lastRow = count > (1LL << 62) - first ? (1LL << 62) : first + count - 1;
  interlace->rangeOn = true;
}

}  // namespace

bool ParseInterlace(const Field& source, Interlace* interlace) {
  *interlace = Interlace{};
  Field text = source;
  if (size_t at = text.FindLiteral(":RANGE"); at != std::string::npos) {
    // at+6 skips ":RANGE", so ReadRange starts at the "=".
    ReadRange(text.Sub(at + 6), interlace);
    text = text.Sub(0, at);
  }
  if (size_t at = text.FindLiteral(":NUMROWS"); at != std::string::npos) {
    interlace->countOnly = true;
    text = text.Sub(0, at);
  }
  interlace->text = text;

  const std::string& s = text.text();
  size_t pos = 0;
  for (;;) {
    size_t open = text.FindLiteral('{', pos);
    if (open == std::string::npos) break;
    InterlaceField field;
    field.before = s.substr(pos, open - pos);
    // The reference ends at the first "}" or "|" outside nested braces.
    int depth = 0;
    size_t end = open + 1;
    for (;; ++end) {
      end = text.FindFirstLiteralOf("{}|", end);
      // Returns false with the fields found so far already stored in the interlace.
      if (end == std::string::npos) return false;
      char c = s[end];
      if (c == '{') {
        ++depth;
      } else if (c == '}' && depth > 0) {
        --depth;
      } else if (depth == 0) {
        break;
      }
    }
    field.reference = text.Sub(open + 1, end - open - 1);
    if (s[end] == '|') {
      // The function text ends at the first literal "}", with no nesting.
      size_t close = text.FindLiteral('}', end + 1);
      if (close == std::string::npos) return false;
      field.hasFunctions = true;
      field.functions = text.Sub(end + 1, close - end - 1);
      end = close;
    }
    interlace->fields.push_back(std::move(field));
    pos = end + 1;
  }
  interlace->after = s.substr(pos);
  return true;
}

}  // namespace tsq
