#include "engine/functions/multiple_function.h"

#include <string>

#include "engine/core/error_reporter.h"
#include "engine/core/text_util.h"
#include "engine/core/request_query.h"
#include "engine/functions/function_chain.h"

namespace tsq::functions {

int Multiple(FunctionChain& chain) {
  const std::string* given = chain.Arg(1);
  const std::string separator = given ? *given : " ";
  const RequestQuery& query = RequestQuery::Current();
  if (query.Text().empty()) {
    ReportError(2, "Query String not found");
    return -1;
  }
  std::string result;
  if (const std::vector<std::string_view>* values = query.ValuesNamed(chain.Name)) {
    bool first = true;
    for (std::string_view rest : *values) {
      // The first value ends at the next "=" of its pair; later ones are the
      // whole rest of theirs.
      if (first) rest = rest.substr(0, rest.find('='));
      std::string value(rest);
      UrlDecode(value);
      if (!first) result += separator;
      result += value;
      first = false;
    }
  }
  chain.Value = std::move(result);
  return 0;
}

}  // namespace tsq::functions
