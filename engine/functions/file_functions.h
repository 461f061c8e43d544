// Value functions that reach files and the running template: random choice, censoring, field checks.
#ifndef TSQ_ENGINE_FUNCTIONS_FILE_FUNCTIONS_H
#define TSQ_ENGINE_FUNCTIONS_FILE_FUNCTIONS_H

namespace tsq {
class FunctionChain;
namespace functions {

int Censor(FunctionChain& chain);
int Check(FunctionChain& chain);
int Failed(FunctionChain& chain);
int Random(FunctionChain& chain);

}  // namespace functions
}  // namespace tsq

#endif
