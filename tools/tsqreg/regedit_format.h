// The REGEDIT4 text form of store keys, written by `tsqreg export` and read
// by `tsqreg import`.
//
// Written text: the line "REGEDIT4" and a blank line, then for each key a
// "[HKEY_LOCAL_MACHINE\SOFTWARE\...]" line, one "\"Name\"=\"Data\"" line per
// value (the empty name is written as @) and a blank line. Inside quotes a
// backslash and a double quote are escaped with a backslash, and a line feed
// or carriage return is written as \n or \r, so every value read back is the
// value written.
//
// Reading also accepts the header "Windows Registry Editor Version 5.00", CR LF
// line ends, blank lines, ";" comment lines, a UTF-8 byte order mark, and:
//   [-KEY]             deletes KEY and everything below it
//   "name"=-           deletes the value
//   "name"=dword:1f    a number, kept as its decimal text ("31")
//   "name"=hex:...     typed binary data (also hex(N):..., continued over
//                      lines that end in a backslash): skipped with a warning
// Every key must be in HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER (HKLM, HKCU).
// Anything else is an error that names its line; the text is read whole
// before anything is applied, so a bad file changes nothing.
#ifndef TSQ_TOOLS_TSQREG_REGEDIT_FORMAT_H
#define TSQ_TOOLS_TSQREG_REGEDIT_FORMAT_H

#include <string>
#include <string_view>
#include <vector>

namespace tsqreg {

struct RegeditValue {
  std::string name;
  std::string data;
};

// "REGEDIT4" and the blank line that follows it.
std::string RegeditHeader();

// One key: its bracketed full name, its values, and the closing blank line.
std::string RegeditKeyBlock(std::string_view fullKeyName, const std::vector<RegeditValue>& values);

enum class RegeditAction {
  DeleteKeyTree,  // [-KEY]
  CreateKey,      // [KEY]: the key the following value steps apply to
  SetValue,
  DeleteValue,
};

struct RegeditStep {
  RegeditAction action;
  std::string key;   // the full key name as written between the brackets
  std::string name;  // SetValue, DeleteValue
  std::string data;  // SetValue
};

struct RegeditContent {
  std::vector<RegeditStep> steps;      // in the order of the text
  std::vector<std::string> warnings;   // "line N: ..." for skipped values
};

// Reads a whole file. On failure *error is "line N: what is wrong" and
// *content must not be used.
bool ParseRegedit(std::string_view text, RegeditContent* content, std::string* error);

}  // namespace tsqreg

#endif
