// Template variables.
//
// Global variables live in the store, in named groups under
// SOFTWARE\Tessarine\Variable\Global\<group>, until a template deletes the
// group; every call on a group reads or writes the store.
//
// A request's own variables live in this process's memory for the length of
// the request. Whatever else may look for them in the store while the
// request runs (a command, an Action App) finds them under
// SOFTWARE\Tessarine\Variable\<process id> between
// WriteThroughRequestVariables() and ReadBackRequestVariables(); outside such
// a call that key does not exist, and the end of the request leaves none.
//
// Names are taken as written and compare without regard to ASCII case, as
// the store's names do.
#ifndef TSQ_ENGINE_FUNCTIONS_VARIABLE_STORE_H
#define TSQ_ENGINE_FUNCTIONS_VARIABLE_STORE_H

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tsq {

// Where a variable lives: the request's own variables, or a global group.
struct VariableScope {
  std::optional<std::string> group;  // none: the request's own variables
};

// The variable's text; false when it is not there (or the store fails).
bool ReadVariable(const VariableScope& scope, std::string_view name, std::string* text);

// Stores `text` as the variable, creating its group. False on any failure;
// the request's own variables fail only when the store has no place for
// them (no SOFTWARE\Tessarine\Variable key).
bool WriteVariable(const VariableScope& scope, std::string_view name, std::string_view text);

// Atomic read-modify-write of one variable: `change` sees the current text
// (nullopt when missing) and returns the new text, or nullopt to keep it.
// No other request changes a global variable in between. False when the
// variable cannot be written or `change` declined.
bool UpdateVariable(const VariableScope& scope, std::string_view name,
                    const std::function<std::optional<std::string>(
                        const std::optional<std::string>&)>& change);

// Deletes a global group with all its variables. False when it is missing.
bool DeleteGroup(std::string_view group);

// Before running something that may read or change the request's variables
// in the store: writes them, in the order they were made, as the values of
// SOFTWARE\Tessarine\Variable\<process id>, replacing whatever that key
// held (a key left by an earlier process with the same id included). With
// no variables the key is removed instead. False when the store cannot be
// written; the variables then stay only in memory.
bool WriteThroughRequestVariables();

// After such a call: the values of that key become the request's variables
// (what the call changed, added or removed counts), and the key is removed.
// Does nothing and returns false when the write-through before it failed.
bool ReadBackRequestVariables();

// The end of the request: forgets the request's variables and, when the
// request made any, removes a key of its process id that is still in the
// store. Reported at level 2 when that fails.
void RemoveRequestVariables();

}  // namespace tsq

#endif
