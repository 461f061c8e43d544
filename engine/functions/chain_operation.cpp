#include "engine/functions/chain_operation.h"

#include "engine/core/text_util.h"

namespace tsq {

ChainOperation OperationOfName(std::string_view name) {
  if (EqualsNoCase(name, "GETVAR")) return ChainOperation::GetVar;
  if (EqualsNoCase(name, "SETVAR")) return ChainOperation::SetVar;
  if (EqualsNoCase(name, "DELVAR")) return ChainOperation::DelVar;
  if (EqualsNoCase(name, "CONFIGVAR")) return ChainOperation::ConfigVar;
  return ChainOperation::None;
}

int ApplyChainOperation(FunctionChain& chain, ChainOperation operation, bool wasFunction,
                        int status) {
  // The template variables come with the variable store.
  return status;
}

}  // namespace tsq
