#include "engine/functions/request_functions.h"

#include <string>
#include <string_view>

#include "engine/core/config.h"
#include "engine/core/error_reporter.h"
#include "engine/core/text_util.h"
#include "engine/functions/function_chain.h"
#include "platform/environment.h"
#include "platform/network.h"
#include "platform/output.h"
#include "platform/process.h"

namespace tsq::functions {

namespace {

constexpr char kNotAvailable[] = "Environment Variable not Available";

// Request variables are read in full, whatever their length: a long referer
// or user agent is still the request's value, not a missing one.
std::string RequestVariable(const char* name) { return platform::GetEnvOr(name); }

// The functions that hand one CGI variable over: a missing or empty variable
// is a syntax-level failure and leaves the value as it was.
int CopyVariable(FunctionChain& chain, const char* name) {
  std::string text = RequestVariable(name);
  if (text.empty()) {
    ReportError(3, "%s", kNotAvailable);
    return -1;
  }
  chain.Value = std::move(text);
  return 0;
}

}  // namespace

int Version(FunctionChain&) {
  // Straight to the page, whatever the macro's own output target is.
  platform::WriteStdout("Tessarine Version 2.5 for Windows NT b1");
  return 0;
}

int Environ(FunctionChain& chain) {
  const std::string* variable = chain.Arg(1);
  if (!variable) {
    ReportError(3, "Not enough arguments");
    return -1;
  }
  std::string text = RequestVariable(variable->c_str());
  // Unlike the named-variable functions, a missing variable is a value here.
  chain.Value = text.empty() ? std::string(kNotAvailable) : std::move(text);
  return 0;
}

int Referer(FunctionChain& chain) { return CopyVariable(chain, "HTTP_REFERER"); }
int HttpFrom(FunctionChain& chain) { return CopyVariable(chain, "HTTP_FROM"); }
int TessarinePath(FunctionChain& chain) { return CopyVariable(chain, "SCRIPT_NAME"); }
int RemoteUser(FunctionChain& chain) { return CopyVariable(chain, "REMOTE_USER"); }
int HostName(FunctionChain& chain) { return CopyVariable(chain, "REMOTE_HOST"); }
int IpAddress(FunctionChain& chain) { return CopyVariable(chain, "REMOTE_ADDR"); }
int ServerHost(FunctionChain& chain) { return CopyVariable(chain, "HTTP_HOST"); }
int MachineType(FunctionChain& chain) { return CopyVariable(chain, "HTTP_UA_OS"); }
int AgentType(FunctionChain& chain) { return CopyVariable(chain, "HTTP_USER_AGENT"); }

int ServerIp(FunctionChain& chain) {
  // The resolver needs no start-up, so the only failure is a name that is
  // missing or does not resolve to an IPv4 address.
  unsigned char address[4];
  if (!platform::ResolveIPv4(RequestVariable("HTTP_HOST"), address)) {
    ReportError(2, "Can't get host name");
    return -1;
  }
  chain.Value = FormatText("%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
  return 0;
}

int Cookie(FunctionChain& chain) {
  std::string cookies = RequestVariable("HTTP_COOKIE");
  if (cookies.empty()) {
    ReportError(2, "No Cookie Variable to get");
    return -1;
  }
  const std::string* wanted = chain.Arg(1);
  if (!wanted) {
    chain.Value = std::move(cookies);
    return 0;
  }
  // "a=1; b=2": the name ends at the first "=" and loses its leading blanks;
  // the value is the rest, later "=" and trailing blanks included. Every
  // match replaces the value, so the last cookie of the name wins.
  std::string_view rest = cookies;
  while (true) {
    size_t end = rest.find(';');
    std::string_view piece = rest.substr(0, end);
    size_t equals = piece.find('=');
    std::string_view name = piece.substr(0, equals);
    size_t start = name.find_first_not_of(' ');
    name = start == std::string_view::npos ? std::string_view() : name.substr(start);
    if (name == *wanted)
      chain.Value = equals == std::string_view::npos ? std::string()
                                                      : std::string(piece.substr(equals + 1));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return 0;
}

int UserName(FunctionChain& chain) {
  // The account name as the system gives it, not cut to a fixed length.
  chain.Value = platform::UserName();
  return 0;
}

uint32_t UniqueIdNumber(int processId, int64_t seconds) {
  std::string pid = std::to_string(processId);
  std::string digits = pid.size() > 1 ? pid.substr(1, 9) : std::string();
  digits += std::to_string(seconds);
  uint32_t number = 0;
  for (char c : digits)
    if (c >= '0' && c <= '9') number = number * 10u + static_cast<uint32_t>(c - '0');
  return number;
}

int UniqueId(FunctionChain& chain) {
  // Once per process (one process serves one request); 0 means not yet made.
  if (gConfig.UniqueId == 0)
    gConfig.UniqueId = UniqueIdNumber(platform::ProcessId(), platform::Now().seconds);
  chain.Value = FormatText("%llx", static_cast<unsigned long long>(gConfig.UniqueId));
  return 0;
}

}  // namespace tsq::functions
