// MULTIPLE: every value of the query variable named by the chain, joined by a separator.
#ifndef TSQ_ENGINE_FUNCTIONS_MULTIPLE_FUNCTION_H
#define TSQ_ENGINE_FUNCTIONS_MULTIPLE_FUNCTION_H

namespace tsq {
class FunctionChain;
namespace functions {

int Multiple(FunctionChain& chain);

}  // namespace functions
}  // namespace tsq

#endif
