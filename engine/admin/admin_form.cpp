/*
 * Parses a query string into decoded name and value pairs kept in request order, looked up
 * linearly so the first pair of a name wins. Masked rewrites a raw query for display, leaving
 * every pair but the masked ones byte for byte as sent.
 */
#include "engine/admin/admin_form.h"

#include "engine/core/text_util.h"
#include "platform/environment.h"

namespace tsq {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
               HexDigit(text[i + 2]) >= 0) {
      // Example: "a%2Bb+c" decodes to "a+b c"; "%zz" and a "%" without two following characters
      // stay as text.
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

AdminForm::AdminForm(std::string_view query) {
  std::optional<std::string_view> rest(query);
  while (rest) {
    std::string_view pair = NextToken(rest, "&");
    // Empty pairs, as between the two "&" of "a=1&&b=2", are skipped.
    if (pair.empty()) continue;
    size_t equals = pair.find('=');
    std::string_view value =
        equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
    fields_.emplace_back(Decode(pair.substr(0, equals)), Decode(value));
  }
}

AdminForm AdminForm::FromRequest() { return AdminForm(platform::GetEnvOr("QUERY_STRING")); }

std::optional<std::string> AdminForm::Get(std::string_view name) const {
  for (const auto& [fieldName, value] : fields_)
    if (fieldName == name) return value;
  return std::nullopt;
}

std::string AdminForm::Masked(std::string_view query, std::string_view name) {
  std::string out;
  std::optional<std::string_view> rest(query);
  bool first = true;
  while (rest) {
    std::string_view pair = NextToken(rest, "&");
    // A separator is written before every pair after the first, empty ones included, so the output
    // keeps the query's shape.
    if (!first) out += '&';
    first = false;
    size_t equals = pair.find('=');
    // Names are compared decoded, so "pass%77ord" is masked as "password"; the raw name text is
    // kept in the output.
    if (Decode(pair.substr(0, equals)) == name) {
      out.append(pair.substr(0, equals));
      out += "=***";
    } else {
      out.append(pair);
    }
  }
  return out;
}

}  // namespace tsq
