/*
 * Turns plain text into a PostScript document. LayOut cuts the text into pages of at most 66
 * lines, each at most 80 characters long. TextToPostScript writes each page with a procedure that
 * steps down one line before showing each escaped line.
 */
#include "actionapps/fax/ncclient/postscript.h"

#include <vector>

namespace {

constexpr int kColumns = 80;
constexpr int kLinesPerPage = 66;
constexpr int kTabStop = 8;

// One line as a PostScript string literal: "(", ")" and "\" escaped.
std::string Literal(const std::string& line) {
  std::string out = "(";
  for (char c : line) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  out += ')';
  return out;
}

// Splits the text into pages of printable lines.
std::vector<std::vector<std::string>> LayOut(std::string_view text) {
  std::vector<std::vector<std::string>> pages(1);
  std::string line;
  auto endLine = [&] {
    // A new page starts only when a line has to go onto a full one, so no page holds more than 66
    // lines.
    if (static_cast<int>(pages.back().size()) == kLinesPerPage) pages.emplace_back();
    pages.back().push_back(line);
    line.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      endLine();
    } else if (c == '\r') {
      // CR LF counts as a single line end. A lone CR restarts the line and drops what came before
      // it on that line.
      if (i + 1 < text.size() && text[i + 1] == '\n') continue;
      line.clear();
    } else if (c == '\f') {
      if (!line.empty()) endLine();
      pages.emplace_back();
    } else if (c == '\t') {
      // At least one space is added, then more up to the next multiple of 8, so "abc" grows to 8
      // characters.
      do line += ' ';
      while (line.size() % kTabStop != 0 && static_cast<int>(line.size()) < kColumns);
    } else {
      line += (c >= 32 && c < 127) ? static_cast<char>(c) : '?';
    }
    if (static_cast<int>(line.size()) >= kColumns) endLine();
  }
  if (!line.empty()) endLine();
  return pages;
}

}  // namespace

std::string TextToPostScript(std::string_view text) {
  std::vector<std::vector<std::string>> pages = LayOut(text);
  std::string ps =
      "%!PS-Adobe-3.0\n"
      "%%Creator: Tessarine fax\n"
      "%%Pages: " + std::to_string(pages.size()) + "\n"
      "%%DocumentMedia: A4 595 842 0 () ()\n"
      "%%EndComments\n"
      "/L { 0 -11.2 rmoveto gsave show grestore } bind def\n";
  int number = 0;
  for (const std::vector<std::string>& page : pages) {
    ++number;
    ps += "%%Page: " + std::to_string(number) + " " + std::to_string(number) + "\n";
    // The font is set again on each page because showpage resets the graphics state. At 11.2
    // points per line, the 66th line sits at 800 - 66 * 11.2 = 60.8.
    ps += "/Courier findfont 10 scalefont setfont 56 800 moveto\n";
    for (const std::string& line : page) ps += Literal(line) + " L\n";
    ps += "showpage\n";
  }
  ps += "%%EOF\n";
  return ps;
}
