/*
 * Reads one configuration value or writes a batch through the process-wide store, opening the
 * configuration key under the local-machine hive anew on each call. A failed open or read gives
 * empty text, and a failed open or write gives false.
 */
#include "engine/admin/config_values.h"

#include "engine/core/store_keys.h"
#include "platform/store.h"

namespace tsq {

std::string ReadConfigValue(std::string_view name) {
  platform::Store& store = platform::ProcessStore();
  platform::StoreKey key;
  std::string text;
  if (!store.OpenKey(platform::Hive::LocalMachine, keys::kConfig, &key) ||
      !store.QueryValue(key, name, &text))
    return {};
  return text;
}

bool WriteConfigValues(const std::vector<std::pair<std::string, std::string>>& values) {
  platform::Store& store = platform::ProcessStore();
  platform::StoreKey key;
  if (!store.OpenKey(platform::Hive::LocalMachine, keys::kConfig, &key)) return false;
  std::vector<platform::Store::NamedValue> named;
  named.reserve(values.size());
  for (const auto& [name, text] : values) named.push_back({name, text});
  return store.SetValues(key, named);
}

}  // namespace tsq
