// Text value functions: case changes, cutting, searching and the replacing
// conversions. The numeric and filling functions are in
// text_number_functions.cpp.
//
// Each function reads its arguments from the chain and replaces chain.Value.
// A refused function reports, returns -1 and leaves Value as it was.
#include "engine/functions/text_functions.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/error_reporter.h"
#include "engine/core/text_search.h"
#include "engine/core/text_util.h"
#include "engine/functions/function_chain.h"

namespace tsq::functions {

namespace {

// Case changes touch the ASCII letters only, whatever the locale says.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Runs several replacements as one step: if one of them is refused, Value
// goes back to what it was before the first.
int ReplaceInOrder(FunctionChain& chain,
                   std::initializer_list<std::pair<std::string_view, std::string_view>> pairs) {
  std::string before = chain.Value;
  for (const auto& [search, replacement] : pairs) {
    if (chain.ReplaceAll(search, replacement) != 0) {
      chain.Value = std::move(before);
      return -1;
    }
  }
  return 0;
}

// The size of a count taken from an argument, for counts that only matter
// by their magnitude (a negative count reads as its absolute value).

}  // namespace

int Caps(FunctionChain& chain) {
  std::transform(chain.Value.begin(), chain.Value.end(), chain.Value.begin(), UpperAscii);
  return 0;
}

int Lower(FunctionChain& chain) {
  std::transform(chain.Value.begin(), chain.Value.end(), chain.Value.begin(), LowerAscii);
  return 0;
}

int SqlCase(FunctionChain& chain) {
  // Every character becomes six: "[U][l]".
  if (chain.Value.size() > kMaxValueLength / 6) {
    return chain.RefuseLongResult();
  }
  std::string result;
  result.reserve(chain.Value.size() * 6);
  for (char c : chain.Value) {
    result += '[';
    result += UpperAscii(c);
    result += "][";
    result += LowerAscii(c);
    result += ']';
  }
  chain.Value = std::move(result);
  return 0;
}

int Trunc(FunctionChain& chain) {
  if (chain.ArgumentCount() != 1) {
    ReportError(3, "Wrong Number of Arguments to function TRUNC, needs 2");
    return -1;
  }
  long long n = LeadingInteger(*chain.Arg(1));
  std::string& value = chain.Value;
  if (n > 0) {
    if (static_cast<unsigned long long>(n) < value.size()) value.resize(static_cast<size_t>(n));
  } else {
    // n <= 0 keeps the last -n characters.
    unsigned long long keep = Magnitude(n);
    if (keep < value.size()) value.erase(0, value.size() - static_cast<size_t>(keep));
  }
  return 0;
}

int Reverse(FunctionChain& chain) {
  std::reverse(chain.Value.begin(), chain.Value.end());
  return 0;
}

int Convert(FunctionChain& chain) {
  const std::string* search = chain.Arg(1);
  if (!search) {
    ReportError(3, "Not Enough Arguments for Convert");
    return -1;
  }
  const std::string* replacement = chain.Arg(2);
  return chain.ReplaceAll(*search, replacement ? std::string_view(*replacement) : "");
}

// "<" first, so that the "&lt" it writes is never seen by the ">" pass and
// vice versa. No semicolons are written.
int BracketConv(FunctionChain& chain) { return ReplaceInOrder(chain, {{"<", "&lt"}, {">", "&gt"}}); }

int SpaceConv(FunctionChain& chain) { return chain.ReplaceAll(" ", "+"); }

int PlusConv(FunctionChain& chain) { return chain.ReplaceAll("+", " "); }

int BrLn(FunctionChain& chain) { return chain.ReplaceAll("<br>", "\r\n"); }

int LnBr(FunctionChain& chain) { return chain.ReplaceAll("\r\n", "<br>"); }

int Contains(FunctionChain& chain) {
  const std::string* search = chain.Arg(1);
  if (!search) {
    ReportError(3, "Function CONTAINS: No Search String Given");
    return -1;
  }
  if (FindText(chain.Value, *search) == std::string::npos) {
    chain.Value.clear();
    return 0;
  }
  const std::string* mode = chain.Arg(2);
  if (mode && EqualsNoCase(*mode, "SUB")) chain.Value = *search;
  return 0;
}

int Escape(FunctionChain& chain) {
  const std::string* text = chain.Arg(1);
  if (!text) {
    ReportError(3, "Function ESCAPE: No character to escape given");
    return -1;
  }
  return chain.ReplaceAll(*text, "\\" + *text);
}

int Substr(FunctionChain& chain) {
  std::string& value = chain.Value;
  if (value.empty()) {
    ReportError(2, "Nothing to Substring");
    return -1;
  }
  const std::string* startText = chain.Arg(1);
  if (!startText) {
    ReportError(3, "Not enough arguments");
    return -1;
  }
  // Positions count from 1; 0 and below start at the first character.
  long long first = LeadingInteger(*startText);
  unsigned long long start = first <= 1 ? 0 : static_cast<unsigned long long>(first - 1);
  // A start beyond the end leaves the value whole; a start just at the end
  // gives empty text.
  if (start > value.size()) return 0;
  unsigned long long available = value.size() - start;
  const std::string* lengthText = chain.Arg(2);
  unsigned long long length = lengthText ? Magnitude(LeadingInteger(*lengthText)) : available;
  if (length > available) length = available;
  value = value.substr(static_cast<size_t>(start), static_cast<size_t>(length));
  return 0;
}

int StripHtml(FunctionChain& chain) {
  // Never longer than the value, so no length limit is needed; a long value
  // keeps all of its text outside tags.
  std::string result;
  result.reserve(chain.Value.size());
  bool inTag = false;
  for (char c : chain.Value) {
    if (inTag) {
      if (c == '>') inTag = false;
    } else if (c == '<') {
      inTag = true;
    } else {
      result += c;
    }
  }
  chain.Value = std::move(result);
  return 0;
}

namespace {

// PREPEND and POSTPEND: exactly one argument, joined to a value that is not
// empty, in front or behind.
int Join(FunctionChain& chain, bool inFront, const char* countMessage,
         const char* emptyMessage) {
  if (chain.ArgumentCount() != 1) {
    ReportError(2, "%s", countMessage);
    return -1;
  }
  if (chain.Value.empty()) {
    ReportError(2, "%s", emptyMessage);
    return -1;
  }
  const std::string& text = *chain.Arg(1);
  if (text.size() > kMaxValueLength - std::min(chain.Value.size(), kMaxValueLength))
    return chain.RefuseLongResult();
  if (inFront)
    chain.Value.insert(0, text);
  else
    chain.Value += text;
  return 0;
}

}  // namespace

int Prepend(FunctionChain& chain) {
  return Join(chain, /*inFront=*/true, "PREPEND needs exactly 1 argument",
              "PREPEND Nothing to prepend to, exiting");
}

int Postpend(FunctionChain& chain) {
  return Join(chain, /*inFront=*/false, "POSTPEND needs exactly 1 argument",
              "POSTPEND Nothing to postpend to, exiting");
}

// Protected brackets are the byte pairs C6 F4 ("[[") and F4 C6 ("]]"); the
// opening pairs are restored first.
int Unprotect(FunctionChain& chain) {
  return ReplaceInOrder(chain, {{"\xC6\xF4", "[["}, {"\xF4\xC6", "]]"}});
}

int Parse(FunctionChain& chain) {
  const std::string* start = chain.Arg(1);
  if (!start) {
    ReportError(3, "PARSE - wrong number of parameters");
    return -1;
  }
  size_t found = FindText(chain.Value, *start);
  if (found == std::string::npos) {
    ReportError(2, "PARSE could not find %s in %s", start->c_str(), chain.Value.c_str());
    return -1;
  }
  size_t from = found + start->size();
  size_t to = std::string::npos;
  if (const std::string* end = chain.Arg(2)) to = FindText(chain.Value, *end, from);
  chain.Value = chain.Value.substr(from, to == std::string::npos ? std::string::npos : to - from);
  // The item ends here: a chain's variable operation is not applied to it.
  return kItemComplete;
}

int ShellQuote(FunctionChain& chain) {
  // One shell word whatever the value holds: inside single quotes nothing is
  // special, and each single quote of the value becomes '\'' (end the
  // quotes, an escaped quote, quote again). Spliced into an ACTION SCRIPT
  // command line, a request value can then never add a command, a
  // redirection or another argument.
  std::string quoted = "'";
  for (char c : chain.Value) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
    if (quoted.size() > kMaxValueLength) return chain.RefuseLongResult();
  }
  quoted += '\'';
  chain.Value = std::move(quoted);
  return 0;
}

}  // namespace tsq::functions
