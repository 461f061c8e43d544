#include "macro_fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/config.h"
#include "engine/core/error_reporter.h"
#include "platform/files.h"
#include "platform/store.h"

namespace tsqfuzz {

const char kConfigKey[] = "SOFTWARE\\Tessarine\\Config";
const char kGlobalKey[] = "SOFTWARE\\Tessarine\\Variable\\Global";

namespace {

constexpr char kVariableKey[] = "SOFTWARE\\Tessarine\\Variable";

platform::Store& FuzzStore() {
  static bool ready = [] {
    const std::string path = WorkDir() + "/registry.db";
    setenv("TESSARINE_REGISTRY", path.c_str(), 1);
    platform::Store& store = platform::ProcessStore();
    // The engine's store must be this one, whatever opened it first.
    Require(store.Path() == path, "the fuzz store is not the temporary one");
    Require(store.Create(), "the temporary store cannot be created");
    return true;
  }();
  (void)ready;
  return platform::ProcessStore();
}

void DeleteTree(platform::Store& store, const std::string& path) {
  for (const std::string& name : StoreSubkeys(path)) DeleteTree(store, path + "\\" + name);
  store.DeleteKey(platform::Hive::LocalMachine, path);
}

}  // namespace

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

tsq::Field FieldFromBytes(std::string_view bytes) {
  tsq::Field field;
  bool data = false;
  size_t start = 0;
  auto flush = [&](size_t end) {
    std::string_view run = bytes.substr(start, end - start);
    if (data)
      field.AppendData(run);
    else
      field.AppendLiteral(run);
  };
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != kDataSwitch) continue;
    flush(i);
    data = !data;
    start = i + 1;
  }
  flush(bytes.size());
  return field;
}

const std::string& WorkDir() {
  static const std::string dir = [] {
    // The store syncs every commit to its disk; a folder in memory keeps a
    // run of many inputs fast. TMPDIR, when set, is the caller's choice.
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp ? tmp : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string name = base + "/tsqmacrofuzz-XXXXXX";
    const char* made = mkdtemp(name.data());
    if (!made) {
      std::perror("mkdtemp");
      std::abort();
    }
    return std::string(made);
  }();
  // Registered after `dir` is built, so it runs while `dir` still lives.
  static const bool removedAtExit =
      std::atexit([] { std::filesystem::remove_all(WorkDir()); }) == 0;
  (void)removedAtExit;
  return dir;
}

std::vector<std::string> StoreSubkeys(const std::string& path) {
  platform::Store& store = FuzzStore();
  std::vector<std::string> names;
  platform::StoreKey key;
  if (!store.OpenKey(platform::Hive::LocalMachine, path, &key)) return names;
  std::string name;
  for (int i = 0; store.EnumKey(key, i, &name); ++i) names.push_back(name);
  return names;
}

std::vector<std::string> StoreValueNames(const std::string& path) {
  std::vector<platform::Store::NamedValue> values;
  std::vector<std::string> names;
  if (!FuzzStore().ReadValues(platform::Hive::LocalMachine, path, &values)) return names;
  for (const auto& value : values) names.push_back(value.name);
  return names;
}

void StartRequest() {
  const std::string& dir = WorkDir();
  platform::Store& store = FuzzStore();
  // Settings and switches as a new request finds them.
  tsq::gConfig = tsq::Config{};
  tsq::gMacroSwitches = 0;
  tsq::gConfig.LogDir = dir;
  tsq::gConfig.AbsolutePath = dir;
  tsq::gConfig.MaxLoop = 5;
  setenv("QUERY_STRING", "template=fuzz.tsq&a=1&b=x|y=z&c=", 1);
  setenv("HTTP_COOKIE", "c=1|CAPS=2; d=~", 1);
  setenv("HTTP_USER_AGENT", "agent|name=1=group", 1);
  // The store as installed: empty configuration, no variables, no groups.
  // Looking costs a read; only what the last input changed is written.
  const std::vector<std::string> variableKeys = StoreSubkeys(kVariableKey);
  if (variableKeys != std::vector<std::string>{"Global"} || !StoreSubkeys(kGlobalKey).empty())
    DeleteTree(store, kVariableKey);
  if (!StoreValueNames(kConfigKey).empty() || !StoreSubkeys(kConfigKey).empty())
    DeleteTree(store, kConfigKey);
  platform::StoreKey key;
  for (const char* path : {kGlobalKey, kConfigKey}) {
    if (store.OpenKey(platform::Hive::LocalMachine, path, &key)) continue;
    Require(store.CreateKey(platform::Hive::LocalMachine, path, &key),
            "the temporary store cannot be reset");
  }
  // The logs of the last input.
  platform::RemoveFile(dir + "/error_log.tsq");
  for (int level = 1; level <= 4; ++level) platform::RemoveFile(tsq::LastErrorPath(level));
}

}  // namespace tsqfuzz
