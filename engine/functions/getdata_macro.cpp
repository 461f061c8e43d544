/*
 * Runs the GETDATA macro: finds the query piece named by the first parameter, then writes its
 * value directly or passes it through a chain built from the second parameter's field, which keeps
 * its data marks.
 */
#include "engine/functions/getdata_macro.h"

#include <string>

#include "engine/core/error_reporter.h"
#include "engine/core/request_query.h"
#include "engine/functions/function_chain.h"

namespace tsq {

int GetDataMacro::Execute() {
  const std::string& name = Params[1];
  const std::string& functions = Params[2];
  const RequestQuery& query = RequestQuery::Current();
  const RequestQuery::Piece* match = query.FindPiece(name);
  if (match && functions.empty()) return WriteOutput(std::string(match->value));
  if (match && !match->hasValue) {
    ReportError(2, "Error with QueryString, check for '=' signs: %s",
                query.FirstPairShown().c_str());
    return -1;
  }
  if (!match && functions.empty()) {
    ReportError(2, "GetData Variable %s, not found", name.c_str());
    return -1;
  }
  FunctionChain chain(this, Fields[2], match ? std::string(match->value) : std::string(), name);
  // A chain failure was already reported and is not passed on; only -2 is, because the page run
  // must stop.
  return chain.Run() == -2 ? -2 : 0;
}

}  // namespace tsq
