#include "engine/functions/function_chain.h"

#include <utility>

#include "engine/core/error_reporter.h"
#include "engine/core/macro.h"
#include "engine/core/text_search.h"
#include "engine/core/text_util.h"
#include "engine/functions/chain_operation.h"
#include "engine/functions/function_table.h"

namespace tsq {

FunctionChain::FunctionChain(Macro* owner, Field text, std::string_view value,
                             std::string_view name)
    : Text(std::move(text)), Value(value), Name(name), Owner(owner) {}

TemplateProcessor& FunctionChain::Processor() const { return *Owner->Processor; }

int FunctionChain::RefuseLongResult() const {
  std::string name = Arguments.empty() ? std::string() : Arguments[0].text();
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  ReportError(2, "Function %s result longer than %zu characters refused", name.c_str(),
              kMaxValueLength);
  return -1;
}

int FunctionChain::Run() {
  int status = 0;
  // Items end at a literal "|" only; a "|" inside delivered data is text.
  for (Field& item : Text.SplitLiteral('|')) {
    Item = std::move(item);
    status = Dispatch();
    // Once a CHECK has replaced the page, the page this chain belonged to is
    // gone: no later item runs (a second CHECK would replace the page
    // again), nothing is written and the run stops.
    if (status == -2) return -2;
  }
  if (Name != "SETVAR") {
    if (Owner->WriteOutput(Value) != 0) return -1;
  }
  return status == 0 ? 0 : -1;
}

int FunctionChain::SplitArguments() {
  Arguments.clear();
  const std::string& item = Item.text();
  if (item.empty() || (item[0] == '=' && !Item.IsData(0))) return 0;
  Field piece;
  auto finish = [&] {
    if (!piece.empty() && static_cast<int>(Arguments.size()) < kMaxItemPieces)
      Arguments.push_back(std::move(piece));
    piece = Field();
  };
  // Separators and the escape are literal characters only: data is copied
  // into the piece it stands in, "=" and "\=" included.
  for (size_t i = 0; i < item.size(); ++i) {
    const std::string_view c(&item[i], 1);
    if (Item.IsData(i)) {
      piece.AppendData(c);
    } else if (c[0] == '\\' && i + 1 < item.size() && item[i + 1] == '=' &&
               !Item.IsData(i + 1)) {
      piece.AppendLiteral("=");
      ++i;
    } else if (c[0] == '=') {
      finish();
    } else {
      piece.AppendLiteral(c);
    }
  }
  finish();
  return static_cast<int>(Arguments.size());
}

int FunctionChain::Dispatch() {
  if (SplitArguments() == 0) {
    ReportError(3, "Function arguments given without a function name attached");
    return -1;
  }
  ValueFunction function = FindValueFunction(Arguments[0].text());
  int status = function ? function(*this) : 0;
  if (status == kItemComplete) return 0;
  if (status != 0) return status;
  ChainOperation operation = OperationOfName(Name);
  if (operation == ChainOperation::None) return 0;
  return ApplyChainOperation(*this, operation);
}

int FunctionChain::ReplaceAll(std::string_view search, std::string_view replacement) {
  if (search.empty()) return 0;
  // Linear in the value's length, whatever the search text (see TextSearch).
  const TextSearch searcher(search);
  size_t found = searcher.FindIn(Value);
  if (found == std::string::npos) return 0;
  std::string result;
  size_t from = 0;
  while (found != std::string::npos) {
    result.append(Value, from, found - from);
    result.append(replacement);
    from = found + search.size();
    found = searcher.FindIn(Value, from);
    if (result.size() > kMaxValueLength) break;
  }
  if (result.size() + (Value.size() - from) > kMaxValueLength) return RefuseLongResult();
  result.append(Value, from, std::string::npos);
  Value = std::move(result);
  return 0;
}

}  // namespace tsq
