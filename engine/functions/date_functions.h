// Value functions that give the local date and time or format a given date.
#ifndef TSQ_ENGINE_FUNCTIONS_DATE_FUNCTIONS_H
#define TSQ_ENGINE_FUNCTIONS_DATE_FUNCTIONS_H

#include <ctime>

namespace tsq {
class FunctionChain;
namespace functions {

int Time(FunctionChain& chain);
int SysDateShort(FunctionChain& chain);
int SysDateLong(FunctionChain& chain);
int Date(FunctionChain& chain);

// DATE with `now` as the current moment: the moment without a date argument,
// and the day a month/day/year date starts from (its daylight-saving flag
// included). Reads the chain's arguments, sets its value, returns the status.
int DateAt(FunctionChain& chain, std::time_t now);

}  // namespace functions
}  // namespace tsq

#endif
