#include "engine/functions/multiple_function.h"

#include <optional>
#include <string>

#include "engine/core/error_reporter.h"
#include "engine/core/text_util.h"
#include "engine/functions/function_chain.h"
#include "platform/environment.h"

namespace tsq::functions {

int Multiple(FunctionChain& chain) {
  const std::string* given = chain.Arg(1);
  const std::string separator = given ? *given : " ";
  std::string query = platform::GetEnvOr("QUERY_STRING");
  if (query.empty()) {
    ReportError(2, "Query String not found");
    return -1;
  }
  std::string result;
  bool first = true;
  std::optional<std::string_view> pairs(query);
  while (pairs) {
    std::string_view pair = NextToken(pairs, "&");
    size_t equals = pair.find('=');
    std::string_view pairName = pair.substr(0, equals);
    if (pairName != chain.Name || equals == std::string_view::npos) continue;
    std::string_view rest = pair.substr(equals + 1);
    // The first value ends at the next "=" of its pair; later ones are the
    // whole rest of theirs.
    if (first) rest = rest.substr(0, rest.find('='));
    std::string value(rest);
    UrlDecode(value);
    if (!first) result += separator;
    result += value;
    first = false;
  }
  chain.Value = std::move(result);
  return 0;
}

}  // namespace tsq::functions
