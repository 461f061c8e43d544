#include "engine/functions/getdata_macro.h"

#include <optional>
#include <string>

#include "engine/core/error_reporter.h"
#include "engine/core/text_util.h"
#include "engine/functions/function_chain.h"
#include "platform/environment.h"

namespace tsq {

namespace {

struct QueryMatch {
  bool found = false;
  bool hasValue = false;
  std::string value;
  // The query's first decoded pair up to its first "=": what the query
  // looks like to the template author in the error message.
  std::string shown;
};

// Finds `name` among the "="-separated pieces of the decoded "&" pairs.
QueryMatch FindInQuery(const std::string& query, const std::string& name) {
  QueryMatch match;
  std::optional<std::string_view> pairs(query);
  bool first = true;
  while (pairs) {
    std::string pair(NextToken(pairs, "&"));
    UrlDecode(pair);
    std::optional<std::string_view> pieces(pair);
    if (first) {
      std::optional<std::string_view> copy(pair);
      match.shown = std::string(NextToken(copy, "="));
      first = false;
    }
    while (pieces) {
      std::string_view piece = NextToken(pieces, "=");
      if (name.empty() || piece != name) continue;
      match.found = true;
      if (pieces) {
        match.hasValue = true;
        match.value = std::string(NextToken(pieces, "="));
      }
      return match;
    }
  }
  return match;
}

}  // namespace

int GetDataMacro::Execute() {
  const std::string& name = Params[1];
  const std::string& functions = Params[2];
  QueryMatch match = FindInQuery(platform::GetEnvOr("QUERY_STRING"), name);
  if (match.found && functions.empty()) return WriteOutput(match.value);
  if (match.found && !match.hasValue) {
    ReportError(2, "Error with QueryString, check for '=' signs: %s", match.shown.c_str());
    return -1;
  }
  if (!match.found && functions.empty()) {
    ReportError(2, "GetData Variable %s, not found", name.c_str());
    return -1;
  }
  FunctionChain chain(this, Fields[2], match.value, name);
  return chain.Run() == -2 ? -2 : 0;
}

}  // namespace tsq
