// The password hash function (traditional DES-based crypt).
#ifndef TSQ_ENGINE_FUNCTIONS_CRYPT_FUNCTION_H
#define TSQ_ENGINE_FUNCTIONS_CRYPT_FUNCTION_H

namespace tsq {
class FunctionChain;
namespace functions {

int Crypt(FunctionChain& chain);

}  // namespace functions
}  // namespace tsq

#endif
