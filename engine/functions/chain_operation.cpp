#include "engine/functions/chain_operation.h"

#include <algorithm>
#include <climits>

#include "engine/core/error_reporter.h"
#include "engine/core/settings_table.h"
#include "engine/core/store_keys.h"
#include "engine/core/text_util.h"
#include "engine/functions/function_chain.h"
#include "engine/functions/variable_store.h"
#include "platform/store.h"

namespace tsq {

namespace {

// Integers of variables are 32-bit: a text reads as atoi reads it, held to
// that range.
long long VariableInteger(std::string_view text) {
  return std::clamp<long long>(LeadingInteger(text), INT_MIN, INT_MAX);
}

enum class ArithmeticFault { None, DivisionByZero, Overflow };

int CompoundAssign(FunctionChain& chain) {
  const std::vector<Field>& pieces = chain.Arguments;
  const Field& target = pieces[0];
  // The name ends with the operator character; a name that holds "+"
  // anywhere adds, else "-" subtracts, else "*" multiplies, else it divides.
  // Only the template's own characters count: a "-" in a variable name that
  // a nested macro delivered does not turn an addition into a subtraction.
  const char op = target.FindLiteral('+') != std::string::npos   ? '+'
                  : target.FindLiteral('-') != std::string::npos ? '-'
                  : target.FindLiteral('*') != std::string::npos ? '*'
                                                                 : '/';
  const std::string name = target.text().substr(0, target.size() - 1);
  // From here on the chain stores (its later items are plain assignments)
  // and writes nothing to the page, whatever this item's outcome.
  chain.Name = "SETVAR";
  if (pieces.size() > 3) {
    ReportError(3, "Can't get variable %s -- Wrong number of arguments: needs 2 or 3",
                name.c_str());
    return -1;
  }
  const long long operand = pieces.size() >= 2 ? VariableInteger(pieces[1].text()) : 0;
  VariableScope scope;
  if (pieces.size() == 3) scope.group = pieces[2].text();

  // One read-modify-write in the store, so that concurrent requests adding
  // to one global variable lose no update.
  ArithmeticFault fault = ArithmeticFault::None;
  std::string result;
  bool stored = UpdateVariable(scope, name, [&](const std::optional<std::string>& current) {
    long long value = current ? VariableInteger(*current) : 0;
    switch (op) {
      case '+': value += operand; break;
      case '-': value -= operand; break;
      case '*': value *= operand; break;
      default:
        if (operand == 0) {
          fault = ArithmeticFault::DivisionByZero;
          return std::optional<std::string>();
        }
        value /= operand;
    }
    if (value < INT_MIN || value > INT_MAX) {
      fault = ArithmeticFault::Overflow;
      return std::optional<std::string>();
    }
    result = std::to_string(value);
    return std::optional<std::string>(result);
  });
  // A result that cannot be had leaves the stored value as it was.
  if (fault == ArithmeticFault::DivisionByZero) {
    ReportError(3, "Division by zero: variable %s keeps its value", name.c_str());
    return -1;
  }
  if (fault == ArithmeticFault::Overflow) {
    ReportError(3, "Integer overflow: variable %s keeps its value", name.c_str());
    return -1;
  }
  if (!stored) {
    ReportError(2, "Unable to set variable");
    return -1;
  }
  chain.Value = result;
  return 0;
}

int StoreVariable(const FunctionChain& chain) {
  // The pieces were cut at literal "=" only (function_chain.h): a value that
  // a nested macro delivered never adds a group or another variable.
  const std::vector<Field>& pieces = chain.Arguments;
  if (pieces.size() > 3) {
    ReportError(3, "Can't set variable %s -- Wrong number of arguments: needs 2 or 3",
                pieces[1].text().c_str());
    return -1;
  }
  VariableScope scope;
  if (pieces.size() == 3) scope.group = pieces[2].text();
  const std::string text = pieces.size() >= 2 ? pieces[1].text() : std::string();
  if (!WriteVariable(scope, pieces[0].text(), text)) {
    ReportError(2, "Unable to set variable");
    return -1;
  }
  return 0;
}

int DeleteVariableGroup(const FunctionChain& chain) {
  if (!DeleteGroup(chain.Arguments[0].text()))
    ReportError(2,
                "Unable to delete global variable, if you are running Windows NT, you must "
                "delete subkey explicitly");
  return 0;
}

int WriteConfigValue(const FunctionChain& chain) {
  platform::Store& store = platform::ProcessStore();
  platform::StoreKey key;
  if (!store.OpenKey(platform::Hive::LocalMachine, keys::kConfig, &key)) {
    ReportError(2, "Unable to open configuration registry");
    return -1;
  }
  // "Name" alone (or "Name=", whose empty piece is dropped) writes an empty
  // text: the one way a template can clear a stored value.
  const std::string& name = chain.Arguments[0].text();
  const std::string text =
      chain.Arguments.size() >= 2 ? chain.Arguments[1].text() : std::string();
  // Security: a name or text longer than the configuration loading reads
  // would end the loading at that value, so the settings stored after it
  // (a macro switched off among them) would silently stop applying.
  if (name.size() > kSettingNameLimit || text.size() > kSettingTextLimit) {
    ReportError(2, "Configuration value %.127s not stored: longer than %zu characters",
                name.c_str(), name.size() > kSettingNameLimit ? kSettingNameLimit
                                                              : kSettingTextLimit);
    return -1;
  }
  if (!store.SetValue(key, name, text)) {
    ReportError(2, "Unable to set %s to %s in the configuration registry", name.c_str(),
                text.c_str());
    return -1;
  }
  return 0;
}

}  // namespace

ChainOperation OperationOfName(std::string_view name) {
  if (EqualsNoCase(name, "GETVAR")) return ChainOperation::GetVar;
  if (EqualsNoCase(name, "SETVAR")) return ChainOperation::SetVar;
  if (EqualsNoCase(name, "DELVAR")) return ChainOperation::DelVar;
  if (EqualsNoCase(name, "CONFIGVAR")) return ChainOperation::ConfigVar;
  return ChainOperation::None;
}

int ApplyChainOperation(FunctionChain& chain, ChainOperation operation) {
  switch (operation) {
    case ChainOperation::GetVar: return CompoundAssign(chain);
    case ChainOperation::SetVar: return StoreVariable(chain);
    case ChainOperation::DelVar: return DeleteVariableGroup(chain);
    case ChainOperation::ConfigVar: return WriteConfigValue(chain);
    case ChainOperation::None: break;
  }
  return 0;
}

}  // namespace tsq
