/*
 * Compares names without regard to ASCII case and reads the leading integer of a text, saturating
 * at the long long limits.
 */
#include "admin/model/config_values.h"

#include <climits>

namespace tsqadmin {

namespace {
// ASCII letters only, independent of locale.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

long long LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    int digit = text[i] - '0';
    // The check comes before multiplying; for example, "-99999999999999999999" returns LLONG_MIN.
    if (value > (LLONG_MAX - digit) / 10) return negative ? LLONG_MIN : LLONG_MAX;
    value = value * 10 + digit;
  }
  // For example, "  -42px" skips the blanks, takes the sign and gives -42.
  return negative ? -value : value;
}

}  // namespace tsqadmin
