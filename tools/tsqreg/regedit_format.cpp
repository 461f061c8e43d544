/*
 * Writes the REGEDIT4 text of exported keys and reads such text back into an ordered list of
 * steps. Reading splits the text into lines, skips blank and ';' lines, requires the header as the
 * first non-blank line, and hands each later line to the key or the value handler. Value lines
 * attach to the key of the last key line, which the parser keeps as state. A failing handler
 * records its message with Problem so Run can report it with the current line number.
 */
#include "tools/tsqreg/regedit_format.h"

#include <cstdint>

namespace tsqreg {
namespace {

constexpr std::string_view kRegedit4 = "REGEDIT4";
constexpr std::string_view kRegedit5 = "Windows Registry Editor Version 5.00";
// Removed only from the very first line; one anywhere else is ordinary text.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (UpperAscii(text[i]) != UpperAscii(prefix[i])) return false;
  }
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string Quote(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    switch (c) {
      case '\\': quoted += "\\\\"; break;
      case '"': quoted += "\\\""; break;
      case '\n': quoted += "\\n"; break;
      case '\r': quoted += "\\r"; break;
      default: quoted += c;
    }
  }
  quoted += '"';
  return quoted;
}

// The text split at line feeds, with the carriage return of CR LF removed.
std::vector<std::string_view> SplitLines(std::string_view text) {
  // A final line feed yields no empty last line, since the loop stops when nothing is left: the
  // text a, LF, LF, b, LF gives "a", "" and "b".
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The hives a key may name, first component of its full name.
bool NamesKnownHive(std::string_view fullKeyName) {
  // The whole first component must equal a known name, ignoring case: hklm\X passes, while HKLMX\X
  // fails the size test.
  std::string_view hive = fullKeyName.substr(0, fullKeyName.find('\\'));
  for (std::string_view known : {"HKEY_LOCAL_MACHINE", "HKLM", "HKEY_CURRENT_USER", "HKCU"}) {
    if (hive.size() == known.size() && StartsWithIgnoringCase(hive, known)) return true;
  }
  return false;
}

// Reads the text of a file line by line into steps.
class Parser {
 public:
  Parser(std::string_view text, RegeditContent* content)
      : lines_(SplitLines(text)), content_(content) {}

  // index_ is a member so SkipHexData can move it past continuation lines, which this loop then
  // skips, and so Fail can name the line.
  bool Run(std::string* error) {
    bool headerSeen = false;
    for (index_ = 0; index_ < lines_.size(); ++index_) {
      std::string_view line = lines_[index_];
      if (index_ == 0 && line.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        line.remove_prefix(kByteOrderMark.size());
      }
      line = TrimLeft(line);
      if (TrimRight(line).empty()) continue;
      if (!headerSeen) {
        std::string_view header = TrimRight(line);
        if (header != kRegedit4 && header != kRegedit5) return Fail("not a REGEDIT4 file", error);
        headerSeen = true;
        continue;
      }
      // A ';' line is a comment only after the header; before it, it fails the header test.
      if (line.front() == ';') continue;
      bool ok = line.front() == '[' ? KeyLine(line) : ValueLine(line);
      if (!ok) return Fail(problem_, error);
    }
    if (!headerSeen) {
      index_ = 0;
      return Fail("not a REGEDIT4 file", error);
    }
    return true;
  }

 private:
  bool Fail(std::string_view what, std::string* error) {
    *error = "line " + std::to_string(index_ + 1) + ": " + std::string(what);
    return false;
  }
  // Stores the message and returns false so a handler can return Problem(...) directly; Run then
  // passes problem_ to Fail.
  bool Problem(std::string what) {
    problem_ = std::move(what);
    return false;
  }

  // [KEY] or [-KEY]. The name runs to the last "]", so a key whose name has
  // "]" in it reads back as written.
  bool KeyLine(std::string_view line) {
    std::string_view rest = TrimRight(line);
    if (rest.size() < 2 || rest.back() != ']') return Problem("key line without closing ]");
    // Everything between the first character and the final ']': [HKLM\a]b] gives the name
    // HKLM\a]b.
    std::string_view name = rest.substr(1, rest.size() - 2);
    bool remove = !name.empty() && name.front() == '-';
    if (remove) name.remove_prefix(1);
    if (name.empty()) return Problem("empty key name");
    if (!NamesKnownHive(name)) {
      return Problem("key outside HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER");
    }
    currentKey_ = std::string(name);
    // The key of a deletion stays current so value lines below it are rejected instead of applying
    // to an earlier key.
    currentKeyDeleted_ = remove;
    RegeditAction action = remove ? RegeditAction::DeleteKeyTree : RegeditAction::CreateKey;
    content_->steps.push_back({action, currentKey_, {}, {}});
    return true;
  }

  // "name"=..., or @=... for the value with the empty name.
  bool ValueLine(std::string_view line) {
    // The line arrives trimmed on the left, so it starts with '"' for a named value or '@' for the
    // empty name.
    if (line.front() != '"' && line.front() != '@') return Problem("unexpected text");
    if (currentKey_.empty()) return Problem("value before any key");
    if (currentKeyDeleted_) return Problem("value under a deleted key");
    std::string name;
    size_t pos = 0;
    if (line.front() == '@') {
      pos = 1;
    } else if (!ReadQuoted(line, &pos, &name)) {
      return false;
    }
    std::string_view rest = TrimLeft(line.substr(pos));
    if (rest.empty() || rest.front() != '=') return Problem("missing = after the value name");
    rest = TrimLeft(rest.substr(1));
    return ValueData(rest, name);
  }

  bool ValueData(std::string_view rest, const std::string& name) {
    // Quoted data must end the line apart from blanks: "a"="b" c is an error.
    if (!rest.empty() && rest.front() == '"') {
      std::string data;
      size_t pos = 0;
      if (!ReadQuoted(rest, &pos, &data)) return false;
      if (!TrimRight(rest.substr(pos)).empty()) return Problem("text after the closing quote");
      content_->steps.push_back({RegeditAction::SetValue, currentKey_, name, std::move(data)});
      return true;
    }
    if (TrimRight(rest) == "-") {
      content_->steps.push_back({RegeditAction::DeleteValue, currentKey_, name, {}});
      return true;
    }
    if (StartsWithIgnoringCase(rest, "dword:")) return DwordData(rest.substr(6), name);
    if (StartsWithIgnoringCase(rest, "hex")) return SkipHexData(rest, name);
    return Problem("unsupported value data");
  }

  // Eight hex digits in files regedit writes; fewer are accepted.
  bool DwordData(std::string_view digits, const std::string& name) {
    digits = TrimRight(digits);
    // At most eight digits keep the number within uint32_t, so it cannot overflow: ffffffff gives
    // 4294967295.
    if (digits.empty() || digits.size() > 8) return Problem("bad dword value");
    uint32_t number = 0;
    for (char c : digits) {
      if (!IsHexDigit(c)) return Problem("bad dword value");
      int digit = c <= '9' ? c - '0' : UpperAscii(c) - 'A' + 10;
      // Digits fold in from the left: 1f gives 1*16+15 = 31, stored as the text "31".
      number = number * 16 + static_cast<uint32_t>(digit);
    }
    content_->steps.push_back({RegeditAction::SetValue, currentKey_, name, std::to_string(number)});
    return true;
  }

  // hex:... or hex(N):..., possibly continued on the following lines. The
  // store holds text only, so such a value is checked and then left out.
  bool SkipHexData(std::string_view rest, const std::string& name) {
    size_t colon = rest.find(':');
    if (colon == std::string_view::npos) return Problem("unsupported value data");
    std::string_view type = rest.substr(0, colon);
    // A bare "hex" type needs no check; anything longer must be "(", one or more hex digits and
    // ")": hex(2) passes, while hex() and hexa fail.
    if (type.size() > 3) {
      std::string_view inner = type.substr(3);
      bool wellFormed = inner.size() >= 3 && inner.front() == '(' && inner.back() == ')';
      for (size_t i = 1; wellFormed && i + 1 < inner.size(); ++i) wellFormed = IsHexDigit(inner[i]);
      if (!wellFormed) return Problem("unsupported value data");
    }
    // Saved because index_ moves on as continuation lines are consumed, and the warning names the
    // value's first line.
    size_t firstLine = index_;
    std::string_view bytes = rest.substr(colon + 1);
    for (;;) {
      bytes = TrimRight(bytes);
      bool continued = !bytes.empty() && bytes.back() == '\\';
      if (continued) bytes.remove_suffix(1);
      for (char c : bytes) {
        if (!IsHexDigit(c) && c != ',' && !IsBlank(c)) return Problem("bad hex data");
      }
      // A trailing backslash on the last line of the text simply ends the value.
      if (!continued || index_ + 1 >= lines_.size()) break;
      bytes = lines_[++index_];
    }
    // The empty name is shown as @, any other name quoted the way export writes it.
    std::string label = name.empty() ? "@" : Quote(name);
    content_->warnings.push_back("line " + std::to_string(firstLine + 1) + ": skipped " +
                                 std::string(type) + " value " + label + " (the store holds text only)");
    return true;
  }

  // A quoted string starting at line[*pos]; *pos ends after the closing quote.
  bool ReadQuoted(std::string_view line, size_t* pos, std::string* text) {
    // Starts just after the opening quote at line[*pos] and appends to *text; a backslash as the
    // last character falls out of the loop as a missing closing quote.
    size_t i = *pos + 1;
    while (i < line.size()) {
      char c = line[i++];
      if (c == '"') {
        *pos = i;
        return true;
      }
      if (c != '\\') {
        *text += c;
        continue;
      }
      if (i >= line.size()) break;
      char escaped = line[i++];
      switch (escaped) {
        case '\\': *text += '\\'; break;
        case '"': *text += '"'; break;
        case 'n': *text += '\n'; break;
        case 'r': *text += '\r'; break;
        // Only the four escapes Quote writes are known, so \t is an error.
        default: return Problem(std::string("unknown escape \\") + escaped);
      }
    }
    return Problem("missing closing quote");
  }

  std::vector<std::string_view> lines_;
  RegeditContent* content_;
  size_t index_ = 0;
  std::string currentKey_;
  bool currentKeyDeleted_ = false;
  std::string problem_;
};

}  // namespace

std::string RegeditHeader() { return std::string(kRegedit4) + "\n\n"; }

// The key name is written unescaped, and KeyLine reads it back up to the last ']'; each value's
// data is written as quoted text.
std::string RegeditKeyBlock(std::string_view fullKeyName, const std::vector<RegeditValue>& values) {
  std::string block = "[";
  block += fullKeyName;
  block += "]\n";
  for (const RegeditValue& value : values) {
    block += value.name.empty() ? "@" : Quote(value.name);
    block += '=';
    block += Quote(value.data);
    block += '\n';
  }
  block += '\n';
  return block;
}

// The content is cleared first so steps and warnings of an earlier call never mix with this
// text's; a failed parse leaves the steps read before the bad line.
bool ParseRegedit(std::string_view text, RegeditContent* content, std::string* error) {
  *content = {};
  Parser parser(text, content);
  return parser.Run(error);
}

}  // namespace tsqreg
