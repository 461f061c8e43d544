// Value functions that give the local date and time or format a given date.
#ifndef TSQ_ENGINE_FUNCTIONS_DATE_FUNCTIONS_H
#define TSQ_ENGINE_FUNCTIONS_DATE_FUNCTIONS_H

namespace tsq {
class FunctionChain;
namespace functions {

int Time(FunctionChain& chain);
int SysDateShort(FunctionChain& chain);
int SysDateLong(FunctionChain& chain);
int Date(FunctionChain& chain);

}  // namespace functions
}  // namespace tsq

#endif
