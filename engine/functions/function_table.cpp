#include "engine/functions/function_table.h"

#include "engine/core/text_util.h"
#include "engine/functions/crypt_function.h"
#include "engine/functions/date_functions.h"
#include "engine/functions/file_functions.h"
#include "engine/functions/multiple_function.h"
#include "engine/functions/request_functions.h"
#include "engine/functions/text_functions.h"
#include "engine/functions/variable_functions.h"

namespace tsq {

namespace {

struct FunctionEntry {
  const char* name;
  ValueFunction function;
};

using namespace functions;

// Tried in this order; the first equal name runs.
constexpr FunctionEntry kFunctions[] = {
    {"VERSION", Version},        {"CAPS", Caps},
    {"LOWER", Lower},            {"SQLCASE", SqlCase},
    {"TRUNC", Trunc},            {"REVERSE", Reverse},
    {"CONVERT", Convert},        {"BRACKETCONV", BracketConv},
    {"SPACECONV", SpaceConv},    {"PLUSCONV", PlusConv},
    {"BRLN", BrLn},              {"LNBR", LnBr},
    {"INCR", Incr},              {"DECR", Decr},
    {"CONTAINS", Contains},      {"ESCAPE", Escape},
    {"SUBSTR", Substr},          {"ENVIRON", Environ},
    {"REFERER", Referer},        {"HTTPFROM", HttpFrom},
    {"TESSARINEPATH", TessarinePath}, {"REMOTEUSER", RemoteUser},
    {"HOSTNAME", HostName},      {"IPADDRESS", IpAddress},
    {"SERVERIP", ServerIp},      {"SERVERHOST", ServerHost},
    {"MACHINETYPE", MachineType}, {"AGENTTYPE", AgentType},
    {"TIME", Time},              {"SYSDATESHORT", SysDateShort},
    {"SYSDATELONG", SysDateLong}, {"STRIPHTML", StripHtml},
    {"CENSOR", Censor},          {"PREPEND", Prepend},
    {"POSTPEND", Postpend},      {"CHECK", Check},
    {"FAILED", Failed},          {"RANDOM", Random},
    {"UNIQUEID", UniqueId},      {"USERNAME", UserName},
    {"CRYPT", Crypt},            {"DATE", Date},
    {"CONFIG", Config},          {"DECIMAL", Decimal},
    {"MINSIZE", MinSize},        {"UNPROTECT", Unprotect},
    {"COOKIE", Cookie},          {"LENGTH", Length},
    {"PAD", Pad},                {"REPEAT", Repeat},
    {"MULTIPLE", Multiple},      {"PARSE", Parse},
    {"VARIABLE", Variable},      {"VAR", Variable},
    {"SHELLQUOTE", ShellQuote},
};

}  // namespace

ValueFunction FindValueFunction(std::string_view name) {
  for (const FunctionEntry& entry : kFunctions)
    if (EqualsNoCase(name, entry.name)) return entry.function;
  return nullptr;
}

}  // namespace tsq
