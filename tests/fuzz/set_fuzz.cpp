// Fuzz target: the SET macro's forms. The first byte picks the form word
// (COOKIE, VAR, DEL, CONFIG, a setting's name, or the next bytes up to a zero
// byte); the rest is the text, a macro field (macro_fuzz_support.h). The
// macro runs at the top level of a processor that renders into a file.
//
// Checked for every input: SET ends with 0, -1 or -2; a cookie is one header
// line; SET VAR without two literal "=" writes no global variable group;
// SET CONFIG without a literal "|" writes at most one configuration value.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/macro.h"
#include "engine/core/macro_factory.h"
#include "engine/core/template_processor.h"
#include "macro_fuzz_support.h"
#include "platform/files.h"
#include "platform/output.h"

#include <fstream>
#include <iterator>

namespace {

struct RequestEnded {};
void ThrowInsteadOfExiting(int) { throw RequestEnded{}; }

const char* const kForms[] = {
    "COOKIE",  "VAR",         "variable",      "DEL",        "DELETE",       "CONFIG",
    "MaxLoop", "DefaultType", "MacroEvalMath", "DebugLevel", "AbsolutePath",
};

size_t Count(const tsq::Field& field, char c) {
  size_t count = 0;
  for (size_t at = field.FindLiteral(c); at != std::string::npos; at = field.FindLiteral(c, at + 1))
    ++count;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const unsigned char pick = static_cast<unsigned char>(bytes[0]);
  bytes.remove_prefix(1);
  std::string form;
  if (pick < 2 * std::size(kForms)) {
    form = kForms[pick % std::size(kForms)];
  } else {
    size_t zero = bytes.find('\0');
    form = std::string(bytes.substr(0, zero));
    bytes = zero == std::string_view::npos ? std::string_view() : bytes.substr(zero + 1);
  }
  const tsq::Field text = tsqfuzz::FieldFromBytes(bytes);

  tsqfuzz::StartRequest();
  const std::string& dir = tsqfuzz::WorkDir();
  const std::string output = dir + "/out.html";
  platform::RemoveFile(output);
  platform::SetExitHookForTesting(&ThrowInsteadOfExiting);
  int status = 0;
  try {
    tsq::TemplateProcessor processor(dir + "/fuzz.tsq", output);
    std::unique_ptr<tsq::Macro> macro = tsq::CreateMacro(tsq::MacroKind::Set);
    macro->Processor = &processor;
    macro->SetParam(0, tsq::Field("SET"));
    macro->SetParam(1, tsq::Field(form));
    macro->SetParam(2, text);
    status = macro->Execute();
  } catch (const RequestEnded&) {
    return 0;
  }
  tsqfuzz::Require(status == 0 || status == -1 || status == -2, "SET status");

  const bool var = form == "VAR" || form == "variable";
  if (var && Count(text, '=') < 2)
    tsqfuzz::Require(tsqfuzz::StoreSubkeys(tsqfuzz::kGlobalKey).empty(),
                     "SET VAR writes a group only after two literal \"=\"");
  if (form == "CONFIG" && Count(text, '|') == 0)
    tsqfuzz::Require(tsqfuzz::StoreValueNames(tsqfuzz::kConfigKey).size() <= 1,
                     "SET CONFIG writes one value per literal item");
  if (form == "COOKIE" && status == 0) {
    std::ifstream file(output, std::ios::binary);
    std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    tsqfuzz::Require(line.find('\n') == line.size() - 1 && line.find('\r') == std::string::npos,
                     "a cookie is one header line");
  }
  return 0;
}
