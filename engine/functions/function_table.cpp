/*
 * Holds the table of value functions and looks names up in it. On first lookup, RowsByName sorts
 * the row indices once by name, ignoring ASCII case, and keeps them in a function-local static.
 * FindValueFunctionInfo binary-searches that index, FindValueFunction returns only the row's
 * function, and ValueFunctions hands out the rows in table order, not sorted order. Row indices
 * are uint8_t, so the table can hold at most 256 rows.
 */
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
#include "engine/functions/web_escape_functions.h"

namespace tsq {

namespace {

using namespace functions;

// Tried in this order; the first equal name runs. The argument counts are
// those a template author writes; tsqcomp --check compares with them.
constexpr ValueFunctionInfo kFunctions[] = {
    {"VERSION", Version, 0, 0},
    {"CAPS", Caps, 0, 0},
    {"LOWER", Lower, 0, 0},
    {"SQLCASE", SqlCase, 0, 0},
    {"TRUNC", Trunc, 1, 1},
    {"REVERSE", Reverse, 0, 0},
    {"CONVERT", Convert, 1, 2},
    {"BRACKETCONV", BracketConv, 0, 0},
    {"HTMLESCAPE", HtmlEscape, 0, 0},
    {"URLENCODE", UrlEncode, 0, 0},
    {"SPACECONV", SpaceConv, 0, 0},
    {"PLUSCONV", PlusConv, 0, 0},
    {"BRLN", BrLn, 0, 0},
    {"LNBR", LnBr, 0, 0},
    {"INCR", Incr, 0, 1},
    {"DECR", Decr, 0, 1},
    {"CONTAINS", Contains, 1, 2},
    {"ESCAPE", Escape, 1, 1},
    {"SUBSTR", Substr, 1, 2},
    {"ENVIRON", Environ, 1, 1},
    {"REFERER", Referer, 0, 0},
    {"HTTPFROM", HttpFrom, 0, 0},
    {"TESSARINEPATH", TessarinePath, 0, 0},
    {"REMOTEUSER", RemoteUser, 0, 0},
    {"HOSTNAME", HostName, 0, 0},
    {"IPADDRESS", IpAddress, 0, 0},
    {"SERVERIP", ServerIp, 0, 0},
    {"SERVERHOST", ServerHost, 0, 0},
    {"MACHINETYPE", MachineType, 0, 0},
    {"AGENTTYPE", AgentType, 0, 0},
    {"TIME", Time, 0, 0},
    {"SYSDATESHORT", SysDateShort, 0, 0},
    {"SYSDATELONG", SysDateLong, 0, 0},
    {"STRIPHTML", StripHtml, 0, 0},
    {"CENSOR", Censor, 1, 2},
    {"PREPEND", Prepend, 1, 1},
    {"POSTPEND", Postpend, 1, 1},
    {"CHECK", Check, 1, 2},
    {"FAILED", Failed, 0, 0},
    {"RANDOM", Random, 1, 1},
    {"UNIQUEID", UniqueId, 0, 0},
    {"USERNAME", UserName, 0, 0},
    {"CRYPT", Crypt, 1, 1},
    {"DATE", Date, 0, 2},
    {"CONFIG", Config, 1, 1},
    {"DECIMAL", Decimal, 1, 1},
    {"MINSIZE", MinSize, 1, 1},
    {"UNPROTECT", Unprotect, 0, 0},
    {"COOKIE", Cookie, 0, 1},
    {"LENGTH", Length, 0, 0},
    {"PAD", Pad, 1, 2},
    {"REPEAT", Repeat, 1, 1},
    {"MULTIPLE", Multiple, 0, 1},
    {"PARSE", Parse, 1, 2},
    {"VARIABLE", Variable, 1, 2},
    {"VAR", Variable, 1, 2},
    {"SHELLQUOTE", ShellQuote, 0, 0},
};

// Sizes the sorted index; derived from the array, so adding a row needs no other change.
constexpr size_t kFunctionCount = sizeof kFunctions / sizeof kFunctions[0];

// Orders names without regard to ASCII case.
int CompareNoCase(std::string_view a, std::string_view b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    // Only a to z are folded, so "v" and "V" compare equal while every other byte compares by its
    // unsigned value.
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
    if (x != y) return x < y ? -1 : 1;
  }
  // When one name is a prefix of the other, the shorter sorts first, so VAR comes before VARIABLE
  // and a search for VAR cannot land on VARIABLE.
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The table's rows sorted by name; rows of equal names keep the table's
// order, so the first of them is the one the table's order would find.
const std::array<uint8_t, kFunctionCount>& RowsByName() {
  // Built on the first call only; later calls reuse the sorted array, and the static's
  // initialization runs once even if lookups start on several threads.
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

const ValueFunctionInfo* FindValueFunctionInfo(std::string_view name) {
  const auto& rows = RowsByName();
  // The comparator takes a row and the wanted name and finds the first row whose name is not below
  // it; for example, "trunc" lands on the TRUNC row.
  auto at = std::lower_bound(rows.begin(), rows.end(), name, [](uint8_t row, std::string_view n) {
    return CompareNoCase(kFunctions[row].name, n) < 0;
  });
  // lower_bound gives an insertion point even for a name the table lacks, so equality is checked;
  // an unknown or empty name returns nullptr.
  if (at == rows.end() || CompareNoCase(kFunctions[*at].name, name) != 0) return nullptr;
  return &kFunctions[*at];
}

ValueFunction FindValueFunction(std::string_view name) {
  const ValueFunctionInfo* entry = FindValueFunctionInfo(name);
  // nullptr for an unknown name, which Dispatch treats as leaving the value as it is.
  return entry ? entry->function : nullptr;
}

std::span<const ValueFunctionInfo> ValueFunctions() { return kFunctions; }

}  // namespace tsq
