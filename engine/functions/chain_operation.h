// The variable operation of a chain whose name is GETVAR, SETVAR, DELVAR or
// CONFIGVAR (without regard to case): after each item, the item is also
// applied to the template variables or the stored configuration.
#ifndef TSQ_ENGINE_FUNCTIONS_CHAIN_OPERATION_H
#define TSQ_ENGINE_FUNCTIONS_CHAIN_OPERATION_H

#include <string_view>

namespace tsq {

class FunctionChain;

enum class ChainOperation { None, GetVar, SetVar, DelVar, ConfigVar };

ChainOperation OperationOfName(std::string_view name);

// Applies the chain's operation to its current item, whose pieces are
// (name, value, group), cut at the item's literal "=" only (a value that a
// nested macro delivered stays one piece, "=" and all): GETVAR adds,
// subtracts, multiplies or divides a variable in one atomic step and turns
// the chain into a SETVAR chain; SETVAR stores a variable; DELVAR deletes a
// global group; CONFIGVAR writes a stored configuration value. Returns the
// item's status.
int ApplyChainOperation(FunctionChain& chain, ChainOperation operation);

}  // namespace tsq

#endif
