// Small text helpers shared by the whole engine.
#ifndef TSQ_ENGINE_CORE_TEXT_UTIL_H
#define TSQ_ENGINE_CORE_TEXT_UTIL_H

#include <cstdarg>
#include <optional>
#include <string>
#include <string_view>

namespace tsq {

// Decodes form text in place. "+" becomes a blank and "%" with two
// characters after it becomes the byte they name (hex digits in either case;
// other characters are not validated). Every other byte is copied, bytes of
// 128 or more (raw UTF-8 from a form) included. A "%" with fewer than two
// characters after it ends the decoding and is kept with what follows. A
// decoded zero byte ends the result.
void UrlDecode(std::string& text);

// Removes blanks, tabs and line feeds.
void StripBlanks(std::string& text);

// strsep-style splitting: returns the text up to the first of `delimiters`
// and moves `rest` past that delimiter; at the last token `rest` becomes
// nullopt. Empty tokens are returned.
std::string_view NextToken(std::optional<std::string_view>& rest,
                           std::string_view delimiters);

bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWith(std::string_view text, std::string_view prefix);

// The decimal number at the start of `text` (leading blanks and a sign
// allowed, as atoi); 0 when there is none. Saturates instead of overflowing.
long long LeadingInteger(std::string_view text);

// |n| without overflow, also for the most negative value.
unsigned long long Magnitude(long long n);

// printf into a string.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatTextV(const char* format, va_list args);

// Escapes &, <, >, " and ' so that text from a request or a file cannot
// add markup or script to a page the engine writes itself.
std::string EscapeHtml(std::string_view text);

}  // namespace tsq

#endif
