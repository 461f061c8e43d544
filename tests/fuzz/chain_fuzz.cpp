// Fuzz target: a function chain with its arguments. The first byte picks the
// chain's name (none, a query variable, or one of the variable operations);
// the bytes up to the first zero byte are the starting value, the rest the
// function text as a macro field (macro_fuzz_support.h). The chain runs as a
// nested macro's does, into a slot of a processor.
//
// Checked for every input: items are cut at the literal "|" only, and
// arguments at the literal "=" only, so every character that a nested macro
// delivered reaches exactly one argument, in order; the chain ends with a
// status of 0, -1 or -2; with fewer than two literal "=" nothing reaches a
// global variable group.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/macro.h"
#include "engine/core/template_processor.h"
#include "engine/functions/function_chain.h"
#include "macro_fuzz_support.h"
#include "platform/output.h"

namespace {

class OwnerMacro : public tsq::Macro {
 public:
  int Execute() override { return 0; }
};

// The error screen ends a request; here it ends only this input.
struct RequestEnded {};
void ThrowInsteadOfExiting(int) { throw RequestEnded{}; }

const char* const kNames[] = {"", "a", "b", "GETVAR", "SETVAR", "DELVAR", "CONFIGVAR", "setvar"};

std::string DataText(const tsq::Field& field) {
  std::string data;
  for (const auto& [begin, end] : field.DataRanges())
    data += field.text().substr(begin, end - begin);
  return data;
}

void CheckSplitting(const tsq::Field& text) {
  size_t bars = 0;
  for (size_t at = text.FindLiteral('|'); at != std::string::npos;
       at = text.FindLiteral('|', at + 1))
    ++bars;
  std::vector<tsq::Field> items = text.SplitLiteral('|');
  tsqfuzz::Require(items.size() == bars + 1, "items are cut at literal bars only");
  tsq::FunctionChain probe(nullptr, "", "", "");
  for (tsq::Field& item : items) {
    std::string itemData = DataText(item);
    probe.Item = std::move(item);
    int pieces = probe.SplitArguments();
    tsqfuzz::Require(pieces == static_cast<int>(probe.Arguments.size()), "piece count");
    if (pieces == tsq::kMaxItemPieces) continue;  // later pieces were dropped
    std::string argumentData;
    for (const tsq::Field& argument : probe.Arguments) {
      tsqfuzz::Require(!argument.empty(), "no argument is empty");
      argumentData += DataText(argument);
    }
    // An item that begins with a literal "=" has no pieces at all.
    if (pieces > 0) tsqfuzz::Require(argumentData == itemData, "data never separates");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const char* name = kNames[static_cast<unsigned char>(bytes[0]) % std::size(kNames)];
  bytes.remove_prefix(1);
  size_t zero = bytes.find('\0');
  std::string_view value =
      zero == std::string_view::npos ? std::string_view() : bytes.substr(0, zero);
  tsq::Field text =
      tsqfuzz::FieldFromBytes(zero == std::string_view::npos ? bytes : bytes.substr(zero + 1));
  CheckSplitting(text);

  tsqfuzz::StartRequest();
  const std::string& dir = tsqfuzz::WorkDir();
  platform::SetExitHookForTesting(&ThrowInsteadOfExiting);
  try {
    tsq::TemplateProcessor processor(dir + "/fuzz.tsq", dir + "/out.html");
    OwnerMacro owner;
    owner.Processor = &processor;
    owner.ParentDepth = 0;
    owner.ParentSlot = 1;
    tsq::FunctionChain chain(&owner, text, value, name);
    int status = chain.Run();
    tsqfuzz::Require(status == 0 || status == -1 || status == -2, "chain status");
    // A group is an item's third piece: two literal "=" at least.
    size_t equals = 0;
    for (size_t at = text.FindLiteral('='); at != std::string::npos;
         at = text.FindLiteral('=', at + 1))
      ++equals;
    if (equals < 2)
      tsqfuzz::Require(tsqfuzz::StoreSubkeys(tsqfuzz::kGlobalKey).empty(),
                       "no global group without two literal \"=\"");
  } catch (const RequestEnded&) {
  }
  return 0;
}
