// The interlace of a DBASE SELECT: template text written once per row, with
// field references in braces replaced by the row's values.
//
//   text {column} text {expression|FUNCTION=arg} text :NUMROWS:RANGE=first=count
//
// A reference starts after a "{" and ends at the first "}" or "|" that is
// not inside a nested pair of braces, so "{{fn UCASE(name)}}" names the
// column expression "{fn UCASE(name)}". After a "|" the function text runs to
// the next "}". Two options may end the interlace: ":RANGE=first=count" or
// ":RANGE=count" (rows first to first+count-1; the single form starts at row
// 1) and ":NUMROWS" (write the number of rows instead of the rows). Each is
// found case-sensitively; everything from ":RANGE" on is cut, then
// everything from ":NUMROWS" on, so an option after RANGE has no effect.
// Only literal characters give the interlace its structure (field.h).
#ifndef TSQ_ENGINE_MACROS_INTERLACE_H
#define TSQ_ENGINE_MACROS_INTERLACE_H

#include <string>
#include <vector>

#include "engine/core/field.h"

namespace tsq {

struct InterlaceField {
  std::string before;     // literal text written before the reference
  Field reference;        // the column name or expression
  bool hasFunctions = false;
  Field functions;        // the function text after "|"
};

struct Interlace {
  std::vector<InterlaceField> fields;
  std::string after;  // text after the last reference
  Field text;         // the interlace once its options are cut off (sent to the server)
  bool rangeOn = false;
  bool rangeWithoutNumber = false;  // ":RANGE" with no "=": ignored
  long long firstRow = 1;
  long long lastRow = 0;
  bool countOnly = false;

  // Whether the row numbered `row` (from 1) is written.
  bool Writes(long long row) const { return !rangeOn || (row >= firstRow && row <= lastRow); }
};

// Reads `text` (parameter 4 of SELECT). False when a "{" has no matching "}".
bool ParseInterlace(const Field& text, Interlace* interlace);

}  // namespace tsq

#endif
