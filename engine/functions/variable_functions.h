// Value functions that read template variables and the stored configuration.
#ifndef TSQ_ENGINE_FUNCTIONS_VARIABLE_FUNCTIONS_H
#define TSQ_ENGINE_FUNCTIONS_VARIABLE_FUNCTIONS_H

namespace tsq {
class FunctionChain;
namespace functions {

int Config(FunctionChain& chain);
int Variable(FunctionChain& chain);

}  // namespace functions
}  // namespace tsq

#endif
