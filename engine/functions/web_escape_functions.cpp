#include "engine/functions/web_escape_functions.h"

#include <string>

#include "engine/core/text_util.h"
#include "engine/functions/function_chain.h"

namespace tsq::functions {

// Escaping every markup character (quotes included) keeps request text from
// closing an element or an attribute and adding markup or script.
int HtmlEscape(FunctionChain& chain) {
  std::string escaped = EscapeHtml(chain.Value);
  if (escaped.size() > kMaxValueLength) return chain.RefuseLongResult();
  chain.Value = std::move(escaped);
  return 0;
}

// Only the unreserved characters stay as they are, so the result can never
// end a query value ("&", "=", "#") or a path step ("/", "?").
int UrlEncode(FunctionChain& chain) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(chain.Value.size());
  for (char c : chain.Value) {
    const unsigned char byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                       (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' ||
                       byte == '.' || byte == '~';
    if (plain) {
      encoded += c;
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 15];
    }
    if (encoded.size() > kMaxValueLength) return chain.RefuseLongResult();
  }
  chain.Value = std::move(encoded);
  return 0;
}

}  // namespace tsq::functions
