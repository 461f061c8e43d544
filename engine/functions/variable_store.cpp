#include "engine/functions/variable_store.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/config.h"
#include "engine/core/error_reporter.h"
#include "engine/core/store_keys.h"
#include "platform/process.h"
#include "platform/store.h"

namespace tsq {

namespace {

constexpr const char* kVariableKey = keys::kVariable;
constexpr const char* kGlobalKey = keys::kGlobalVariables;

std::string RequestKeyPath() {
  return std::string(kVariableKey) + "\\" + std::to_string(platform::ProcessId());
}

std::string GroupKeyPath(std::string_view group) {
  return std::string(kGlobalKey) + "\\" + std::string(group);
}

// A group must name a key below Global: a name of nothing but separators
// would address Global itself.
bool IsGroupName(std::string_view group) {
  return group.find_first_not_of('\\') != std::string_view::npos;
}

// The request's own variables: in creation order (the order the store would
// enumerate them), with an index by name folded to lower case.
class RequestVariables {
 public:
  const std::string* Find(std::string_view name) const {
    auto at = index_.find(Fold(name));
    return at == index_.end() ? nullptr : &entries_[at->second].data;
  }

  // A name already there keeps its place and its first spelling.
  void Set(std::string_view name, std::string_view text) {
    auto [at, added] = index_.try_emplace(Fold(name), entries_.size());
    if (added)
      entries_.push_back({std::string(name), std::string(text)});
    else
      entries_[at->second].data.assign(text);
  }

  const std::vector<platform::Store::NamedValue>& All() const { return entries_; }

  void Clear() {
    entries_.clear();
    index_.clear();
  }

 private:
  static std::string Fold(std::string_view name) {
    std::string folded(name);
    for (char& c : folded)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
  }

  std::vector<platform::Store::NamedValue> entries_;
  std::unordered_map<std::string, size_t> index_;
};

struct RequestState {
  RequestVariables variables;
  // Whether the store has the key that holds requests' variables; looked up
  // on the first write, so a store without it refuses the variables as it
  // always did.
  std::optional<bool> storeHasPlace;
  bool writtenThrough = false;  // the key of this process is in the store
};

RequestState& Request() {
  static RequestState state;
  return state;
}

bool StoreHasPlace() {
  RequestState& request = Request();
  if (!request.storeHasPlace) {
    platform::StoreKey parent;
    request.storeHasPlace =
        platform::ProcessStore().OpenKey(platform::Hive::LocalMachine, kVariableKey, &parent);
  }
  return *request.storeHasPlace;
}

bool WriteRequestVariable(std::string_view name, std::string_view text) {
  if (!StoreHasPlace()) return false;
  Request().variables.Set(name, text);
  gConfig.VariablesCreated = true;
  return true;
}

// Opens a group's key for writing: its parent must exist (the store is
// installed); the key itself is created.
bool OpenGroupForWriting(std::string_view group, platform::StoreKey* key) {
  if (!IsGroupName(group)) return false;
  platform::Store& store = platform::ProcessStore();
  platform::StoreKey parent;
  if (!store.OpenKey(platform::Hive::LocalMachine, kGlobalKey, &parent)) return false;
  return store.CreateKey(platform::Hive::LocalMachine, GroupKeyPath(group), key);
}

}  // namespace

bool ReadVariable(const VariableScope& scope, std::string_view name, std::string* text) {
  if (!scope.group) {
    const std::string* found = Request().variables.Find(name);
    if (!found) return false;
    *text = *found;
    return true;
  }
  if (!IsGroupName(*scope.group)) return false;
  platform::Store& store = platform::ProcessStore();
  platform::StoreKey key;
  if (!store.OpenKey(platform::Hive::LocalMachine, GroupKeyPath(*scope.group), &key))
    return false;
  return store.QueryValue(key, name, text);
}

bool WriteVariable(const VariableScope& scope, std::string_view name, std::string_view text) {
  if (!scope.group) return WriteRequestVariable(name, text);
  platform::StoreKey key;
  if (!OpenGroupForWriting(*scope.group, &key)) return false;
  return platform::ProcessStore().SetValue(key, name, text);
}

bool UpdateVariable(const VariableScope& scope, std::string_view name,
                    const std::function<std::optional<std::string>(
                        const std::optional<std::string>&)>& change) {
  if (!scope.group) {
    if (!StoreHasPlace()) return false;
    std::optional<std::string> current;
    if (const std::string* found = Request().variables.Find(name)) current = *found;
    std::optional<std::string> next = change(current);
    return next && WriteRequestVariable(name, *next);
  }
  platform::StoreKey key;
  if (!OpenGroupForWriting(*scope.group, &key)) return false;
  return platform::ProcessStore().UpdateValue(key, name, change);
}

bool DeleteGroup(std::string_view group) {
  if (!IsGroupName(group)) return false;
  platform::Store& store = platform::ProcessStore();
  platform::StoreKey parent;
  if (!store.OpenKey(platform::Hive::LocalMachine, kGlobalKey, &parent)) return false;
  return store.DeleteKey(platform::Hive::LocalMachine, GroupKeyPath(group));
}

bool WriteThroughRequestVariables() {
  RequestState& request = Request();
  platform::Store& store = platform::ProcessStore();
  const std::string path = RequestKeyPath();
  request.writtenThrough = false;
  if (request.variables.All().empty()) {
    // Nothing to show; a key left by an earlier process with this id must
    // not pass for this request's variables either.
    platform::StoreKey stale;
    if (store.OpenKey(platform::Hive::LocalMachine, path, &stale) &&
        !store.DeleteKey(platform::Hive::LocalMachine, path))
      return false;
  } else {
    if (!StoreHasPlace()) return false;
    if (!store.ReplaceValues(platform::Hive::LocalMachine, path, request.variables.All()))
      return false;
  }
  request.writtenThrough = true;
  return true;
}

bool ReadBackRequestVariables() {
  RequestState& request = Request();
  if (!request.writtenThrough) return false;
  request.writtenThrough = false;
  platform::Store& store = platform::ProcessStore();
  const std::string path = RequestKeyPath();
  std::vector<platform::Store::NamedValue> values;
  // A missing key means the call removed the variables (or made none).
  bool present = store.ReadValues(platform::Hive::LocalMachine, path, &values);
  request.variables.Clear();
  for (const platform::Store::NamedValue& value : values)
    request.variables.Set(value.name, value.data);
  if (!values.empty()) gConfig.VariablesCreated = true;
  if (present && !store.DeleteKey(platform::Hive::LocalMachine, path)) {
    // Left in the store, the key would show this request's variables to a
    // later process with the same id; the end of the request tries again.
    request.writtenThrough = true;
  }
  return true;
}

void RemoveRequestVariables() {
  RequestState& request = Request();
  const bool lookInStore = gConfig.VariablesCreated || request.writtenThrough;
  request.variables.Clear();
  request.storeHasPlace.reset();
  request.writtenThrough = false;
  if (!lookInStore) return;
  // The key is normally gone already; one left by an earlier process with
  // the same id (one that ended before its clean-up) goes too.
  platform::Store& store = platform::ProcessStore();
  const std::string path = RequestKeyPath();
  platform::StoreKey key;
  if (store.OpenKey(platform::Hive::LocalMachine, path, &key) &&
      !store.DeleteKey(platform::Hive::LocalMachine, path))
    ReportError(2, "Unable to delete template variable");
}

}  // namespace tsq
