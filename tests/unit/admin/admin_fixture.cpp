/*
 * Gives each test its own store file in its temporary directory, seeded by Reg with init, and
 * keeps one Store open on it as store. Put and Values each open a separate Store on the same file
 * for every call.
 */
#include "admin_fixture.h"

#include <cstdint>

namespace tsqtest {

// storePath is built from dir, which the header declares first, so dir already exists here.
AdminStoreTest::AdminStoreTest() : storePath(dir.path() + "/registry.db") {
  Reg(storePath, {"init"});
  store = std::make_unique<platform::Store>(storePath);
}

void AdminStoreTest::Put(const std::string& key, const ValueList& values) {
  platform::Store writer(storePath);
  platform::StoreKey handle;
  ASSERT_TRUE(writer.CreateKey(platform::Hive::LocalMachine, key, &handle));
  for (const auto& [name, data] : values) ASSERT_TRUE(writer.SetValue(handle, name, data));
}

ValueList AdminStoreTest::Values(const std::string& key) {
  platform::Store reader(storePath);
  std::vector<platform::Store::NamedValue> values;
  // The read's result is ignored, so a missing key gives an empty list.
  reader.ReadValues(platform::Hive::LocalMachine, key, &values);
  ValueList list;
  for (auto& value : values) list.emplace_back(value.name, value.data);
  return list;
}

std::optional<std::string> AdminStoreTest::Config(const std::string& name) {
  for (auto& [valueName, data] : ConfigValues())
    if (valueName == name) return data;
  return std::nullopt;
}

std::vector<std::string> AdminStoreTest::Names(const ValueList& values) {
  std::vector<std::string> names;
  for (auto& value : values) names.push_back(value.first);
  return names;
}

}  // namespace tsqtest
