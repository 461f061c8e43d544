#include "engine/functions/request_functions.h"

#include "engine/functions/function_chain.h"

namespace tsq::functions {

int Version(FunctionChain& chain) { return 0; }
int Environ(FunctionChain& chain) { return 0; }
int Referer(FunctionChain& chain) { return 0; }
int HttpFrom(FunctionChain& chain) { return 0; }
int TessarinePath(FunctionChain& chain) { return 0; }
int RemoteUser(FunctionChain& chain) { return 0; }
int HostName(FunctionChain& chain) { return 0; }
int IpAddress(FunctionChain& chain) { return 0; }
int ServerIp(FunctionChain& chain) { return 0; }
int ServerHost(FunctionChain& chain) { return 0; }
int MachineType(FunctionChain& chain) { return 0; }
int AgentType(FunctionChain& chain) { return 0; }
int Cookie(FunctionChain& chain) { return 0; }
int UserName(FunctionChain& chain) { return 0; }
int UniqueId(FunctionChain& chain) { return 0; }

}  // namespace tsq::functions
