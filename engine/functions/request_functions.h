// Value functions that give facts about the request, the server and the engine's process.
#ifndef TSQ_ENGINE_FUNCTIONS_REQUEST_FUNCTIONS_H
#define TSQ_ENGINE_FUNCTIONS_REQUEST_FUNCTIONS_H

#include <cstdint>

namespace tsq {
class FunctionChain;
namespace functions {

int Version(FunctionChain& chain);
int Environ(FunctionChain& chain);
int Referer(FunctionChain& chain);
int HttpFrom(FunctionChain& chain);
int TessarinePath(FunctionChain& chain);
int RemoteUser(FunctionChain& chain);
int HostName(FunctionChain& chain);
int IpAddress(FunctionChain& chain);
int ServerIp(FunctionChain& chain);
int ServerHost(FunctionChain& chain);
int MachineType(FunctionChain& chain);
int AgentType(FunctionChain& chain);
int Cookie(FunctionChain& chain);
int UserName(FunctionChain& chain);
int UniqueId(FunctionChain& chain);

// The request identifier of a process id at a time (seconds since 1970): the
// process id's decimal digits without the first, at most nine of them, then
// the time's digits, read as one decimal number modulo 2^32.
uint32_t UniqueIdNumber(int processId, int64_t seconds);

}  // namespace functions
}  // namespace tsq

#endif
