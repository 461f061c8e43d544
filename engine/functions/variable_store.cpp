#include "engine/functions/variable_store.h"

#include "engine/core/config.h"
#include "engine/core/error_reporter.h"
#include "engine/core/store_keys.h"
#include "platform/process.h"
#include "platform/store.h"

namespace tsq {

namespace {

constexpr const char* kVariableKey = keys::kVariable;
constexpr const char* kGlobalKey = keys::kGlobalVariables;

std::string RequestKeyName() { return std::to_string(platform::ProcessId()); }

// A group must name a key below Global: a name of nothing but separators
// would address Global itself.
bool IsGroupName(std::string_view group) {
  return group.find_first_not_of('\\') != std::string_view::npos;
}

std::string ParentPath(const VariableScope& scope) {
  return scope.group ? kGlobalKey : kVariableKey;
}

std::string KeyPath(const VariableScope& scope) {
  return ParentPath(scope) + "\\" + (scope.group ? *scope.group : RequestKeyName());
}

// Opens the variable's key for writing: its parent must exist (the store is
// installed); the key itself is created. A request's own key is started
// afresh on its first write, so variables left behind by an earlier process
// with the same id (one that ended on an error screen) never reach this one.
bool OpenForWriting(const VariableScope& scope, platform::StoreKey* key) {
  if (scope.group && !IsGroupName(*scope.group)) return false;
  platform::Store& store = platform::ProcessStore();
  platform::StoreKey parent;
  if (!store.OpenKey(platform::Hive::LocalMachine, ParentPath(scope), &parent)) return false;
  if (!scope.group && !gConfig.VariablesCreated) {
    store.DeleteKey(platform::Hive::LocalMachine, KeyPath(scope));
    gConfig.VariablesCreated = true;
  }
  return store.CreateKey(platform::Hive::LocalMachine, KeyPath(scope), key);
}

}  // namespace

bool ReadVariable(const VariableScope& scope, std::string_view name, std::string* text) {
  // Before its first write a request has no variables of its own.
  if (!scope.group && !gConfig.VariablesCreated) return false;
  if (scope.group && !IsGroupName(*scope.group)) return false;
  platform::Store& store = platform::ProcessStore();
  platform::StoreKey key;
  if (!store.OpenKey(platform::Hive::LocalMachine, KeyPath(scope), &key)) return false;
  return store.QueryValue(key, name, text);
}

bool WriteVariable(const VariableScope& scope, std::string_view name, std::string_view text) {
  platform::StoreKey key;
  if (!OpenForWriting(scope, &key)) return false;
  return platform::ProcessStore().SetValue(key, name, text);
}

bool UpdateVariable(const VariableScope& scope, std::string_view name,
                    const std::function<std::optional<std::string>(
                        const std::optional<std::string>&)>& change) {
  platform::StoreKey key;
  if (!OpenForWriting(scope, &key)) return false;
  return platform::ProcessStore().UpdateValue(key, name, change);
}

bool DeleteGroup(std::string_view group) {
  if (!IsGroupName(group)) return false;
  platform::Store& store = platform::ProcessStore();
  platform::StoreKey parent;
  if (!store.OpenKey(platform::Hive::LocalMachine, kGlobalKey, &parent)) return false;
  return store.DeleteKey(platform::Hive::LocalMachine,
                         std::string(kGlobalKey) + "\\" + std::string(group));
}

void RemoveRequestVariables() {
  if (!gConfig.VariablesCreated) return;
  if (!platform::ProcessStore().DeleteKey(platform::Hive::LocalMachine,
                                          KeyPath(VariableScope{})))
    ReportError(2, "Unable to delete template variable");
}

}  // namespace tsq
