// Template variables in the store.
//
// Per-request variables live under SOFTWARE\Tessarine\Variable\<process id>
// and are removed at the end of the request; global variables live in named
// groups under SOFTWARE\Tessarine\Variable\Global\<group> until a template
// deletes the group. Names are taken as written and compare without regard
// to case. Nothing is cached: every call reads or writes the store.
#ifndef TSQ_ENGINE_FUNCTIONS_VARIABLE_STORE_H
#define TSQ_ENGINE_FUNCTIONS_VARIABLE_STORE_H

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tsq {

// Where a variable lives: the request's own key, or a global group.
struct VariableScope {
  std::optional<std::string> group;  // none: the request's own variables
};

// The variable's text; false when it is not there (or the store fails).
bool ReadVariable(const VariableScope& scope, std::string_view name, std::string* text);

// Stores `text` as the variable, creating its key. False on any failure.
bool WriteVariable(const VariableScope& scope, std::string_view name, std::string_view text);

// Atomic read-modify-write of one variable: `change` sees the current text
// (nullopt when missing) and returns the new text, or nullopt to keep it.
// No other request changes the variable in between. False when the store
// cannot be written or `change` declined.
bool UpdateVariable(const VariableScope& scope, std::string_view name,
                    const std::function<std::optional<std::string>(
                        const std::optional<std::string>&)>& change);

// Deletes a global group with all its variables. False when it is missing.
bool DeleteGroup(std::string_view group);

// The end of the request: removes the request's own variables when it made
// any. Reported at level 2 when that fails.
void RemoveRequestVariables();

}  // namespace tsq

#endif
