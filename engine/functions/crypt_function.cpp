/*
 * Replaces the chain's value with its DES crypt hash, with the second argument as the salt.
 * Without that argument it reports an error and returns -1.
 */
#include "engine/functions/crypt_function.h"

#include "engine/core/error_reporter.h"
#include "engine/functions/des_crypt.h"
#include "engine/functions/function_chain.h"

namespace tsq::functions {

int Crypt(FunctionChain& chain) {
  const std::string* salt = chain.Arg(1);
  if (!salt) {
    ReportError(3, "Wrong number of arguments for function CRYPT, needs 2");
    return -1;
  }
  chain.Value = DesCrypt(chain.Value, *salt);
  return 0;
}

}  // namespace tsq::functions
