/*
 * Text helpers that work only on their arguments and share no state: form decoding, blank removal,
 * delimiter splitting, case-blind and prefix comparison, saturating integer reading, printf
 * formatting into a string and HTML escaping.
 */
#include "engine/core/text_util.h"

#include <climits>
#include <cstdio>
#include <strings.h>

namespace tsq {

// Below 'A' this gives the digit value. Otherwise clearing bit 0x20 folds case and 55 is
// subtracted, so 'f' (0x66, then 0x46 = 70) gives 15.
static int HexValue(unsigned char c) {
  if (c < 'A') return c - '0';
  return (c & ~0x20) - 55;
}

void UrlDecode(std::string& text) {
  size_t in = 0, out = 0;
  const size_t length = text.size();
  while (in < length) {
    char c = text[in];
    if (c == '+') {
      text[out++] = ' ';
      ++in;
    } else if (c == '%') {
      // length - in - 1 counts the characters after the '%'. Fewer than two ends the decoding.
      if (length - in - 1 < 2) {
        // Too short to be an escape: kept as it stands, and decoding ends.
        while (in < length) text[out++] = text[in++];
        break;
      }
      int value = 16 * HexValue(text[in + 1]) + HexValue(text[in + 2]);
      text[out++] = static_cast<char>(value);
      in += 3;
    } else {
      text[out++] = c;
      ++in;
    }
  }
  text.resize(out);
  // Any zero byte cuts the result there, whether it was decoded or was already in the text.
  size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
}

void StripBlanks(std::string& text) {
  size_t out = 0;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n') text[out++] = c;
  text.resize(out);
}

std::string_view NextToken(std::optional<std::string_view>& rest,
                           std::string_view delimiters) {
  if (!rest) return {};
  std::string_view text = *rest;
  size_t cut = text.find_first_of(delimiters);
  if (cut == std::string_view::npos) {
    rest.reset();
    return text;
  }
  // Each cut skips exactly one delimiter, so "a,,b" yields "a", "" and "b".
  rest = text.substr(cut + 1);
  return text.substr(0, cut);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

long long LeadingInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    int digit = text[i] - '0';
    // The check runs before multiplying. From 922337203685477580, a digit above 7 saturates, so
    // "-9223372036854775808" gives LLONG_MIN.
    if (value > (LLONG_MAX - digit) / 10) return negative ? LLONG_MIN : LLONG_MAX;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

unsigned long long Magnitude(long long n) {
  // Negating in unsigned arithmetic wraps modulo 2^64, so LLONG_MIN gives 2^63.
  return n < 0 ? 0ull - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
}

std::string FormatTextV(const char* format, va_list args) {
  char small[512];
  va_list copy;
  // vsnprintf consumes the list it is given, so the first pass uses a copy and args stays usable
  // for the second.
  va_copy(copy, args);
  int needed = vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (needed < 0) return {};
  if (static_cast<size_t>(needed) < sizeof small) return std::string(small, needed);
  std::string text(static_cast<size_t>(needed), '\0');
  // The extra byte lets vsnprintf place its terminating zero in the string's own terminator slot.
  vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

std::string FormatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatTextV(format, args);
  va_end(args);
  return text;
}

std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace tsq
