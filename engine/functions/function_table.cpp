#include "engine/functions/function_table.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>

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
};

constexpr size_t kFunctionCount = sizeof kFunctions / sizeof kFunctions[0];

// Orders names without regard to ASCII case.
int CompareNoCase(std::string_view a, std::string_view b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The table's rows sorted by name; rows of equal names keep the table's
// order, so the first of them is the one the table's order would find.
const std::array<uint8_t, kFunctionCount>& RowsByName() {
  static const std::array<uint8_t, kFunctionCount> rows = [] {
    std::array<uint8_t, kFunctionCount> sorted;
    std::iota(sorted.begin(), sorted.end(), uint8_t{0});
    std::stable_sort(sorted.begin(), sorted.end(), [](uint8_t a, uint8_t b) {
      return CompareNoCase(kFunctions[a].name, kFunctions[b].name) < 0;
    });
    return sorted;
  }();
  return rows;
}

}  // namespace

ValueFunction FindValueFunction(std::string_view name) {
  const auto& rows = RowsByName();
  auto at = std::lower_bound(rows.begin(), rows.end(), name, [](uint8_t row, std::string_view n) {
    return CompareNoCase(kFunctions[row].name, n) < 0;
  });
  if (at == rows.end() || CompareNoCase(kFunctions[*at].name, name) != 0) return nullptr;
  return kFunctions[*at].function;
}

}  // namespace tsq
