/*
 * Copies a named text into chain.Value. Variable reads a template variable through ReadVariable:
 * from the request's own variables, or from the global group given as its second argument. Config
 * reads a value from the configuration key in the process store. A wrong argument count is
 * reported and returns -1, and so is a variable that is not found.
 */
#include "engine/functions/variable_functions.h"

#include "engine/core/error_reporter.h"
#include "engine/core/store_keys.h"
#include "engine/functions/function_chain.h"
#include "engine/functions/variable_store.h"
#include "platform/store.h"

namespace tsq::functions {

int Variable(FunctionChain& chain) {
  const std::string* name = chain.Arg(1);
  // Arguments holds one piece before Arg(1), so 2 pieces means a name alone and 3 means a name and
  // a group.
  const size_t pieces = chain.Arguments.size();
  if (pieces != 2 && pieces != 3) {
    ReportError(3, "Can't get variable %s -- Wrong number of arguments: needs 2 or 3",
                name ? name->c_str() : "");
    return -1;
  }
  VariableScope scope;
  // With no group set, the scope means the request's own variables.
  if (pieces == 3) scope.group = *chain.Arg(2);
  std::string text;
  if (!ReadVariable(scope, *name, &text)) {
    ReportError(2, "Couldn't find variable %s", name->c_str());
    return -1;
  }
  chain.Value = std::move(text);
  return 0;
}

int Config(FunctionChain& chain) {
  const std::string* name = chain.Arg(1);
  if (!name) {
    ReportError(3, "Wrong number of arguments for funciton CONFIG, needs 1");
    return -1;
  }
  // A value that cannot be read (missing, or longer than 255 characters)
  // leaves the value as it is, without a message.
  platform::Store& store = platform::ProcessStore();
  platform::StoreKey key;
  std::string text;
  if (store.OpenKey(platform::Hive::LocalMachine, keys::kConfig, &key) &&
      store.QueryValue(key, *name, &text, 256))
    chain.Value = std::move(text);
  return 0;
}

}  // namespace tsq::functions
